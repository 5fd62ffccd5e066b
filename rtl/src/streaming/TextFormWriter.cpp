// Writing the text form in the classic layout. The reader is in
// TextFormReader.cpp.
#include <rtl/TextForm.h>

#include "streaming/FloatBytes.h"
#include "classes/Identifiers.h"
#include "streaming/WriteNesting.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace rtl {

namespace {

// Turns a TFormObject tree into the text form and hands the bytes to a stream. WriteTextForm
// builds a fresh TTextFormWriter, whose Write walks the tree depth first. WriteObject emits each
// component's header, its properties through WriteProperty and WriteValue, its children, then end.
// All text accumulates in FOut, and every line ends with the CR LF pair below. FNesting is shared
// across the walk: it checks components by their level and list or collection values by a running
// depth, and every refusal throws through Fail as an EWriteError.
constexpr std::string_view LineBreak = "\r\n";
// Characters of a string per line before the writer splits it.
constexpr std::size_t LineLength = 64;

// Identifiers joined by dots: Form1.Button1.
bool IsValidDottedIdent(std::string_view Text)
{
    // Checks each dot-separated segment in turn; for Form1.Button1 the first pass tests Form1 and
    // drops Form1., the second finds no dot, tests Button1 through substr(0, npos) and returns
    // true.
    for (;;) {
        const std::size_t dot = Text.find('.');
        if (!IsValidIdent(Text.substr(0, dot)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        Text.remove_prefix(dot + 1);
    }
}

bool IsUtf8Continuation(char C)
{
    // A UTF-8 continuation byte has the bit pattern 10xxxxxx; ASCII and lead bytes do not.
    return (static_cast<unsigned char>(C) & 0xC0) == 0x80;
}

class TTextFormWriter {
public:
    std::string Write(const TFormObject& Root)
    {
        WriteObject(Root, 0, "");
        // Moves the text out rather than copying it; WriteTextForm uses each writer for this
        // single call.
        return std::move(FOut);
    }

private:
    // Static so that its address fits TWriteNesting's plain function pointer, which gives nesting
    // errors the same message shape as the writer's own.
    [[noreturn]] static void Fail(const std::string& Where, const std::string& Message)
    {
        throw EWriteError("Cannot write " + Where + " as text: " + Message);
    }

    // Two spaces per level, so level 3 indents six columns.
    void Indent(int Level) { FOut.append(static_cast<std::size_t>(Level) * 2, ' '); }
    void NewLine(int Level)
    {
        FOut += LineBreak;
        Indent(Level);
    }

    void Ident(std::string_view Text, const std::string& Where, bool Dotted = false)
    {
        // Property names and identifier values may be dotted paths such as Font.Name; component
        // names, class names and set elements must be single identifiers.
        if (!(Dotted ? IsValidDottedIdent(Text) : IsValidIdent(Text)))
            Fail(Where, "'" + std::string(Text) + "' is not an identifier");
        FOut += Text;
    }

    void WriteObject(const TFormObject& Object, int Level, const std::string& Parent)
    {
        // The dotted path of names serves only error messages; an unnamed component falls back to
        // its class name there.
        const std::string path = Parent.empty() ? Object.Name : Parent + "." + Object.Name;
        const std::string where = "component " + (path.empty() ? Object.ClassName : path);
        // Level counts indentation, from 0 at the root.
        FNesting.CheckComponent(Level + 1, where);
        Indent(Level);
        // Inherited takes precedence over inline when both flags are set; otherwise the plain
        // object keyword is written.
        if ((Object.Flags & ffInherited) != 0)
            FOut += "inherited ";
        else if ((Object.Flags & ffInline) != 0)
            FOut += "inline ";
        else
            FOut += "object ";
        // An unnamed component is written with just its class name, e.g. object TButton.
        if (!Object.Name.empty()) {
            Ident(Object.Name, where);
            FOut += ": ";
        }
        Ident(Object.ClassName, where);
        // The child position follows the class name when flagged, e.g. object Button1: TButton
        // [2].
        if ((Object.Flags & ffChildPos) != 0)
            FOut += " [" + std::to_string(Object.ChildPos) + "]";
        FOut += LineBreak;
        // Properties come before children, each one level deeper; children receive the path so far
        // for their own error messages.
        for (const TFormProperty& property : Object.Properties)
            WriteProperty(property, Level + 1, where);
        for (const TFormObject& child : Object.Children)
            WriteObject(child, Level + 1, path);
        Indent(Level);
        FOut += "end";
        FOut += LineBreak;
    }

    void WriteProperty(const TFormProperty& Property, int Level, const std::string& Where)
    {
        const std::string where = "property " + Property.Name + " of " + Where;
        Indent(Level);
        Ident(Property.Name, where, true);
        FOut += " = ";
        WriteValue(Property.Value, Level, where);
        FOut += LineBreak;
    }

    void WriteValue(const TFormValue& Value, int Level, const std::string& Where)
    {
        switch (Value.Type) {
        case vaNull:
            FOut += "Null";
            break;
        case vaNil:
            FOut += "nil";
            break;
        case vaFalse:
            FOut += "False";
            break;
        case vaTrue:
            FOut += "True";
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            FOut += std::to_string(Value.Int);
            break;
        case vaQWord:
            // The stored signed value is reinterpreted, so a QWord above the int64 range prints as
            // its unsigned value rather than a negative number.
            FOut += std::to_string(static_cast<std::uint64_t>(Value.Int));
            break;
        case vaCurrency:
            FOut += std::to_string(Value.Int) + "c";
            break;
        case vaExtended:
            // A byte count other than the type's size yields empty text, which FloatText refuses;
            // single and date values get an s or d suffix that sets them apart from extended ones.
            FOut += FloatText(Value.Bytes.size() == 10 ? ShortestText(DecodeExtended(Value.Bytes)) : "", Where);
            break;
        case vaSingle:
            FOut += FloatText(Value.Bytes.size() == 4 ? ShortestText(DecodeSingle(Value.Bytes)) : "", Where) + "s";
            break;
        case vaDate:
            FOut += FloatText(Value.Bytes.size() == 8 ? ShortestText(DecodeDouble(Value.Bytes)) : "", Where) + "d";
            break;
        case vaString:
        case vaLString:
        case vaUTF8String:
            WriteByteString(Value.Bytes, Level);
            break;
        case vaWString:
        case vaUString:
            WriteWideString(Value.Wide, Level);
            break;
        case vaIdent:
            Ident(Value.Bytes, Where, true);
            break;
        case vaBinary:
            WriteBinary(Value.Bytes, Level);
            break;
        case vaSet:
            FOut += '[';
            for (std::size_t i = 0; i < Value.Elements.size(); ++i) {
                if (i > 0)
                    FOut += ", ";
                Ident(Value.Elements[i], Where);
            }
            FOut += ']';
            break;
        case vaList:
            FNesting.EnterValue(Where);
            FOut += '(';
            for (const TFormValue& item : Value.Items) {
                // A null item is refused here; the TWriter side turns Null inside a list into an
                // identifier for the same reason, since a null byte ends a list.
                if (item.Type == vaNull)
                    Fail(Where, "a null value inside a list");
                // Each item starts a new line one level deeper, and the closing parenthesis
                // follows the last item directly on its line.
                NewLine(Level + 1);
                WriteValue(item, Level + 1, Where);
            }
            FOut += ')';
            FNesting.LeaveValue();
            break;
        case vaCollection:
            FNesting.EnterValue(Where);
            FOut += '<';
            // Each item becomes item, with [n] when an order type was stored, then its properties
            // two levels deeper and end; the closing angle bracket follows the last end on the
            // same line.
            for (const TFormCollectionItem& item : Value.Collection) {
                NewLine(Level + 1);
                FOut += "item";
                if (item.OrderType != vaNull)
                    FOut += " [" + std::to_string(item.Order) + "]";
                FOut += LineBreak;
                for (const TFormProperty& property : item.Properties)
                    WriteProperty(property, Level + 2, "an item of " + Where);
                Indent(Level + 1);
                FOut += "end";
            }
            FOut += '>';
            FNesting.LeaveValue();
            break;
        default:
            // Any value type not handled above is refused rather than written as nothing.
            Fail(Where, "unknown value type " + std::to_string(static_cast<unsigned>(Value.Type)));
        }
    }

    static std::string FloatText(std::string Text, const std::string& Where)
    {
        // Empty text is the only failure signal the callers above send; any other text passes
        // through unchanged.
        if (Text.empty())
            Fail(Where, "an infinite or NaN float");
        return Text;
    }

    // Quoted runs for characters from 32 up (quotes doubled, bytes 128 to
    // 255 as they are), #nn for control characters; a line never ends
    // inside a UTF-8 sequence.
    void WriteByteString(std::string_view S, int Level)
    {
        // Bytes from 128 up are quoted as they are, and a line never breaks before a continuation
        // byte, so a UTF-8 sequence stays whole on one line.
        WriteString(
            S, Level, [](char C) { return static_cast<unsigned char>(C) >= ' '; },
            [](char C) { return !IsUtf8Continuation(C); });
    }

    // As WriteByteString, but every unit outside 32 .. 127 as a #nn code.
    void WriteWideString(std::u16string_view S, int Level)
    {
        // Units above 127 cannot pass through the single-byte output, hence the # codes; every
        // unit may start a line, so no back-off happens.
        WriteString(
            S, Level, [](char16_t C) { return C >= u' ' && C <= 127; }, [](char16_t) { return true; });
    }

    // Quoted runs of the characters that Quoted takes, #nn codes for the
    // others. A string longer than a line starts on a line of its own;
    // every LineLength characters the writer ends the line with " +", but
    // moves the end back over characters that StartsCharacter refuses.
    template <class TChar, class TQuoted, class TStartsCharacter>
    void WriteString(std::basic_string_view<TChar> S, int Level, TQuoted Quoted, TStartsCharacter StartsCharacter)
    {
        // An empty string is written as two quotes.
        if (S.empty()) {
            FOut += "''";
            return;
        }
        const std::size_t length = S.size();
        // Longer strings start on their own indented line; e.g. 100 quoted letters become a
        // 64-letter run, then ' +', a new line and the remaining 36.
        if (length > LineLength)
            NewLine(Level + 1);
        std::size_t i = 0;
        std::size_t lineStart = 0;
        while (i < length) {
            bool lineBreak = false;
            if (Quoted(S[i])) {
                const std::size_t runStart = i;
                // The run stops at the first character Quoted refuses, at the end of the string,
                // or once the current line holds LineLength characters.
                do
                    ++i;
                while (i < length && Quoted(S[i]) && i - lineStart < LineLength);
                // On a full line the end moves back while it sits on a character StartsCharacter
                // refuses, but never below one character of the run, so every run advances; a full
                // line at the very end of the string sets lineBreak with no effect.
                if (i - lineStart >= LineLength) {
                    lineBreak = true;
                    while (i < length && i - runStart > 1 && !StartsCharacter(S[i]))
                        --i;
                }
                FOut += '\'';
                for (std::size_t k = runStart; k < i; ++k) {
                    // Apostrophes are doubled inside quotes: it's becomes 'it''s'.
                    if (S[k] == TChar('\''))
                        FOut += '\'';
                    FOut += static_cast<char>(S[k]);
                }
                FOut += '\'';
            } else {
                FOut += '#';
                // The code goes through the unsigned type of the same width, so a line feed gives
                // #10 and no value prints as negative.
                FOut += std::to_string(static_cast<unsigned>(static_cast<std::make_unsigned_t<TChar>>(S[i])));
                ++i;
                // A # code counts as one character toward the line limit, whatever its printed
                // width.
                lineBreak = i - lineStart >= LineLength;
            }
            // The + continuation is added only when more characters follow; lineStart resets so
            // the next line counts from here.
            if (lineBreak && i < length) {
                FOut += " +";
                NewLine(Level + 1);
                lineStart = i;
            }
        }
    }

    // Hexadecimal, 32 bytes per line on lines of their own when there are
    // 32 bytes or more, with the closing brace right after the last.
    void WriteBinary(std::string_view Data, int Level)
    {
        constexpr std::size_t BytesPerLine = 32;
        FOut += '{';
        // Under 32 bytes the hex stays on the property's line, e.g. three bytes give {0A1B2C};
        // from 32 bytes on, each group of 32 starts its own indented line.
        const bool multiLine = Data.size() >= BytesPerLine;
        for (std::size_t i = 0; i < Data.size(); ++i) {
            if (multiLine && i % BytesPerLine == 0)
                NewLine(Level + 1);
            const auto byte = static_cast<unsigned char>(Data[i]);
            // High nibble first, two uppercase digits per byte.
            FOut += UpperHexDigits[byte >> 4];
            FOut += UpperHexDigits[byte & 15];
        }
        FOut += '}';
    }

    std::string FOut;
    TWriteNesting FNesting{Fail};
};

} // namespace

void WriteTextForm(TStream& Stream, const TFormObject& Root)
{
    // The whole text is built in memory first, so a tree that fails to write leaves the stream
    // untouched.
    Stream.WriteBuffer(TTextFormWriter().Write(Root));
}

} // namespace rtl
