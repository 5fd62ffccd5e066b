// Reading the text form: the object reader that follows the grammar over
// the tokens of the lexer (TextFormLexer.cpp), and the form tree built with
// it. The writer is in TextFormWriter.cpp.
#include <rtl/ObjectReader.h>
#include <rtl/TextForm.h>

#include "streaming/FloatBytes.h"
#include "classes/Identifiers.h"
#include "streaming/TextFormLexer.h"
#include "system/CNumbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace rtl {

namespace {

// The C library's strtold reads the 80-bit extended exactly, in the C
// locale, whatever the program's: libstdc++'s from_chars calls subnormal
// values out of range though the writer gives them their shortest text like
// any other, and MinGW's rounds through a double. False for a text it does
// not read whole, and for a value beyond the extended's range (an overflow,
// or an underflow to zero).
bool ReadExtended(const std::string& Text, long double& Value)
{
    // The call sets end to just past the last character it read.
    char* end = nullptr;
    // Cleared so that ERANGE can only come from this call.
    errno = 0;
    Value = StrToLongDoubleC(Text.c_str(), &end);
    // The whole text must be read. A range error passes only when the result is subnormal.
    return end == Text.c_str() + Text.size() && (errno != ERANGE || std::fpclassify(Value) == FP_SUBNORMAL);
}

class TTextObjectReader final : public TObjectReader {
public:
    // The lexer keeps views into Text and a reference to SourceName. Both must outlive the reader.
    TTextObjectReader(std::string_view Text, const std::string& SourceName)
        : FLexer(Text, SourceName), FSize(Text.size())
    {
    }

    // ----------------------------------------------------------- components

    void ReadRootComponent(TComponentHeader& Header) override { ReadHeader(Header, 1); }

    bool NextProperty(std::string& Name, TSourcePosition& Position) override
    {
        // Inside a collection item, 'end' closes the item, is consumed and pops the item scope.
        if (FScopes.back() == TScope::Item) {
            if (AtKeyword({"end"})) {
                Next();
                FScopes.pop_back();
                return false;
            }
        } else if (AtKeyword({"end", "object", "inherited", "inline"})) {
            return false;
        }
        Position = {};
        Position.Line = Token().Line;
        Name.clear();
        Name += ExpectSymbol("A property name");
        // Dotted names are joined with '.', so "Font.Style = [fsBold]" gives the name Font.Style.
        while (IsChar('.')) {
            Next();
            Name += '.';
            Name += ExpectSymbol("A property name");
        }
        ExpectChar('=');
        return true;
    }

    bool NextComponent(TComponentHeader& Header) override
    {
        // 'end' closes the current component: it is consumed, and both the scope and the level
        // drop by one.
        if (AtKeyword({"end"})) {
            Next();
            FScopes.pop_back();
            --FLevel;
            return false;
        }
        if (!AtKeyword({"object", "inherited", "inline"}))
            Expected("'end'");
        // A child is read one level deeper, so ReadHeader can check the nesting limit.
        ReadHeader(Header, FLevel + 1);
        return true;
    }

    std::uint64_t EndForm() override
    {
        // Only the end of the text may follow the root component's 'end'.
        if (Token().Kind != TTokenKind::EndOfText)
            FailHere("Text after the end of the form: " + Describe(Token()));
        return FSize;
    }

    // ----------------------------------------------------------- values

    TValueType NextValue() override
    {
        // While a value is pending, repeated calls return the same type and consume nothing. Take
        // clears the pending flag.
        if (FPending)
            return FType;
        const bool inList = FScopes.back() == TScope::List;
        if (inList) {
            // In a list, ')' gives vaNull without consuming it; EndList consumes it.
            if (IsChar(')'))
                return vaNull;
            if (Token().Kind == TTokenKind::EndOfText)
                Expected("')'");
        }
        // The line is saved before tokens are consumed, so ValuePosition gives the value's first
        // line.
        FLine = Token().Line;
        switch (Token().Kind) {
        case TTokenKind::Integer:
            // Scalar tokens are decoded and consumed here. Their value waits in FInt, FBytes,
            // FPieces or FIdent for the Read calls.
            FType = IntegerValue(FInt);
            Next();
            break;
        case TTokenKind::Float:
            FType = FloatValue();
            Next();
            break;
        case TTokenKind::String:
            // JoinString consumes the string and every "+" continuation.
            JoinString();
            break;
        case TTokenKind::Binary:
            FType = vaBinary;
            // Binary data keeps its text and is decoded only in ReadBytes.
            FPieces.assign(1, Token().Text);
            Next();
            break;
        case TTokenKind::Symbol:
            FIdent.assign(Token().Text);
            Next();
            // A dotted identifier such as Form1.Button1 is joined into one.
            while (IsChar('.')) {
                Next();
                FIdent += '.';
                FIdent += ExpectSymbol("An identifier");
            }
            FType = IdentType(FIdent, inList);
            break;
        case TTokenKind::Char:
            // Sets, lists and collections are consumed by the calls that
            // read them.
            if (IsChar('['))
                FType = vaSet;
            else if (IsChar('('))
                FType = vaList;
            else if (IsChar('<'))
                FType = vaCollection;
            else
                Expected("A value");
            break;
        case TTokenKind::EndOfText:
            Expected("A value");
        }
        // Set, list and collection values stay pending with their opening character still current.
        FPending = true;
        return FType;
    }

    TSourcePosition ValuePosition() override
    {
        TSourcePosition position;
        // A pending value reports its saved line; otherwise the line of the current token is
        // reported.
        position.Line = FPending ? FLine : Token().Line;
        return position;
    }

    std::int64_t ReadInteger() override
    {
        // The Read calls return what NextValue decoded. TReader::Take calls NextValue before each
        // read.
        Take();
        return FInt;
    }

    std::string_view ReadFloatBytes() override
    {
        Take();
        return FBytes;
    }

    std::string_view ReadBytes() override
    {
        const TValueType type = Take();
        if (type == vaIdent)
            return FIdent;
        FBytes.clear();
        if (type == vaBinary) {
            AppendBinaryBytes(FBytes, FPieces[0]);
            return FBytes;
        }
        // A string of one quoted run is its own bytes.
        if (FPlain)
            return FPieces[0].substr(1, FPieces[0].size() - 2);
        // The byte count measured during scanning sizes the buffer in advance.
        FBytes.reserve(FByteCount);
        for (const std::string_view piece : FPieces)
            AppendStringBytes(FBytes, piece);
        return FBytes;
    }

    std::u16string_view ReadWide() override
    {
        Take();
        FWide.clear();
        for (const std::string_view piece : FPieces)
            AppendStringUnits(FWide, piece);
        return FWide;
    }

    void ReadSet(std::vector<std::string>& Elements) override
    {
        Take();
        // Consumes '['. Elements follow, separated by commas, and the ']' is consumed at the end;
        // "[]" gives no elements.
        Next();
        if (!IsChar(']')) {
            for (;;) {
                Elements.emplace_back(ExpectSymbol("A set element"));
                if (IsChar(']'))
                    break;
                // A trailing comma then fails in ExpectSymbol.
                ExpectChar(',');
            }
        }
        Next();
    }

    void BeginList() override
    {
        Take();
        // The depth is checked before '(' is consumed.
        Nest();
        Next();
        FScopes.push_back(TScope::List);
    }

    void EndList() override
    {
        // Consumes the ')' at which NextValue returned vaNull.
        Next();
        --FDepth;
        FScopes.pop_back();
    }

    void BeginCollection() override
    {
        Take();
        Nest();
        // Consumes '<'.
        Next();
        FScopes.push_back(TScope::Collection);
    }

    bool NextItem(TItemHeader& Item) override
    {
        // '>' closes the collection and drops the depth that BeginCollection raised.
        if (IsChar('>')) {
            Next();
            --FDepth;
            FScopes.pop_back();
            return false;
        }
        Item = {};
        Item.Position.Line = Token().Line;
        // Each item starts with 'item', optionally followed by [order].
        if (!IsSymbol("item"))
            Expected("'item' or '>'");
        Next();
        if (IsChar('[')) {
            Next();
            Item.Order = ExpectInteger();
            Item.OrderType = SmallIntegerType(Item.Order);
            ExpectChar(']');
        }
        // The item scope is closed by 'end' in NextProperty.
        FScopes.push_back(TScope::Item);
        return true;
    }

    void SkipValue() override
    {
        // Lists, sets and collections are opened with the same calls that read them, so depth and
        // scopes stay in step while skipping.
        switch (NextValue()) {
        case vaSet:
            // Scratch storage for the skipped set's elements.
            FElements.clear();
            ReadSet(FElements);
            break;
        case vaList:
            BeginList();
            SkipListItems();
            break;
        case vaCollection:
            BeginCollection();
            SkipCollectionItems();
            break;
        default:
            // Read already, and not decoded: nothing more to do.
            Take();
        }
    }

    [[noreturn]] void Fail(const TSourcePosition& Position, const std::string& Message) const override
    {
        FLexer.Fail(Position.Line, Message);
    }

private:
    enum class TScope : std::uint8_t { Component, Item, List, Collection };

    const TToken& Token() const { return FLexer.Current(); }
    void Next() { FLexer.Next(); }
    [[noreturn]] void FailHere(const std::string& Message) const { FLexer.Fail(Token().Line, Message); }

    TValueType Take()
    {
        FPending = false;
        return FType;
    }

    static std::string Describe(const TToken& Token)
    {
        switch (Token.Kind) {
        case TTokenKind::EndOfText:
            return "the end of the text";
        case TTokenKind::Symbol:
            return "'" + std::string(Token.Text) + "'";
        case TTokenKind::Integer:
        case TTokenKind::Float:
            return "number " + NumberText(Token);
        case TTokenKind::String:
            return "a string";
        case TTokenKind::Binary:
            return "binary data";
        case TTokenKind::Char:
            break;
        }
        // A Char token's text is one character. Control and non-ASCII bytes are shown by number,
        // so a tab appears as character #9.
        const auto c = static_cast<unsigned char>(Token.Text[0]);
        if (c < 32 || c >= 127)
            return "character #" + std::to_string(c);
        return "'" + std::string(Token.Text) + "'";
    }

    [[noreturn]] void Expected(const std::string& What) const
    {
        FailHere(What + " expected but " + Describe(Token()) + " found");
    }

    bool IsChar(char C) const { return Token().Kind == TTokenKind::Char && Token().Text[0] == C; }
    bool IsSymbol(std::string_view Name) const
    {
        return Token().Kind == TTokenKind::Symbol && SameText(Token().Text, Name);
    }

    void ExpectChar(char C)
    {
        if (!IsChar(C))
            Expected(std::string("'") + C + "'");
        Next();
    }

    std::string_view ExpectSymbol(const std::string& What)
    {
        if (Token().Kind != TTokenKind::Symbol)
            Expected(What);
        // The view points into the text, which outlives the lexer's tokens.
        const std::string_view name = Token().Text;
        Next();
        return name;
    }

    // A keyword that closes a property list, unless a property of that name
    // follows ("End = 3").
    bool AtKeyword(std::initializer_list<std::string_view> Keywords)
    {
        if (Token().Kind != TTokenKind::Symbol)
            return false;
        bool keyword = false;
        for (std::string_view word : Keywords)
            keyword = keyword || SameText(Token().Text, word);
        if (!keyword)
            return false;
        // One token of lookahead: "End = 3" or "End.X = 1" is a property named End, not the
        // keyword.
        const TToken& next = FLexer.Peek();
        return !(next.Kind == TTokenKind::Char && (next.Text[0] == '=' || next.Text[0] == '.'));
    }

    void ReadHeader(TComponentHeader& Header, int Level)
    {
        // The root is level 1; each child adds one.
        if (Level > MaxFormNesting)
            FailHere("Components nested more than " + std::to_string(MaxFormNesting) + " levels deep");
        // Header may be reused, so every field is reset.
        Header.Flags = 0;
        Header.ChildPosType = vaNull;
        Header.ChildPos = 0;
        Header.Position = {};
        Header.Position.Line = Token().Line;
        if (IsSymbol("inherited"))
            Header.Flags = ffInherited;
        else if (IsSymbol("inline"))
            Header.Flags = ffInline;
        else if (!IsSymbol("object"))
            Expected("'object'");
        Next();
        // "object Button1: TButton" gives Name Button1 and ClassName TButton. "object TButton"
        // leaves the name empty.
        const std::string_view first = ExpectSymbol("A component name or class name");
        if (IsChar(':')) {
            Next();
            Header.Name.assign(first);
            Header.ClassName.assign(ExpectSymbol("A class name"));
        } else {
            Header.Name.clear();
            Header.ClassName.assign(first);
        }
        // An optional [n] after the class gives the child position and sets ffChildPos.
        if (IsChar('[')) {
            Next();
            Header.ChildPos = ExpectInteger();
            Header.ChildPosType = SmallIntegerType(Header.ChildPos);
            Header.Flags |= ffChildPos;
            ExpectChar(']');
        }
        FLevel = Level;
        FScopes.push_back(TScope::Component);
    }

    // The smallest integer type for a child position or collection order.
    TValueType SmallIntegerType(std::int64_t Value) const
    {
        const TFormValue value = TFormValue::FromInteger(Value);
        // FromInteger picks the smallest type, so vaInt64 means the value needs more than 32 bits.
        if (value.Type == vaInt64)
            FailHere("Number " + std::to_string(Value) + " does not fit 32 bits");
        return value.Type;
    }

    std::int64_t ExpectInteger()
    {
        if (Token().Kind != TTokenKind::Integer)
            Expected("An integer");
        std::int64_t value = 0;
        // vaQWord is rejected here. Callers reject values beyond 32 bits through SmallIntegerType.
        if (IntegerValue(value) == vaQWord)
            FailHere("Number " + NumberText(Token()) + " does not fit 32 bits");
        Next();
        return value;
    }

    // The current Integer token's value and the smallest type that holds
    // it; vaQWord (with the bit pattern) beyond int64's range.
    TValueType IntegerValue(std::int64_t& Value) const
    {
        // A hexadecimal token already holds its bit pattern.
        if (Token().IsHex) {
            Value = Token().HexValue;
            return TFormValue::FromInteger(Value).Type;
        }
        const std::string_view text = Token().Text;
        // The decimal text must parse whole as int64.
        const auto result = std::from_chars(text.data(), text.data() + text.size(), Value);
        if (result.ec == std::errc() && result.ptr == text.data() + text.size())
            return TFormValue::FromInteger(Value).Type;
        // Beyond int64 the text is parsed again as unsigned: 18446744073709551615 gives vaQWord
        // with Value -1. A negative text beyond int64 fails both parses.
        std::uint64_t unsignedValue = 0;
        const auto unsignedResult = std::from_chars(text.data(), text.data() + text.size(), unsignedValue);
        if (unsignedResult.ec != std::errc() || unsignedResult.ptr != text.data() + text.size())
            FailHere("Number " + std::string(text) + " is out of range");
        Value = static_cast<std::int64_t>(unsignedValue);
        return vaQWord;
    }

    template <class TFloat>
    TFloat ParseFloat(const std::string& Text) const
    {
        TFloat value = 0;
        // from_chars judges the syntax, and the whole text must be consumed.
        const auto result = std::from_chars(Text.data(), Text.data() + Text.size(), value);
        // from_chars judges the syntax for every type; an extended's value
        // comes from ReadExtended.
        if (result.ptr != Text.data() + Text.size())
            FailHere("Invalid float " + Text);
        if constexpr (std::is_same_v<TFloat, long double>) {
            if (!ReadExtended(Text, value))
                FailHere("Invalid float " + Text);
        } else if (result.ec != std::errc()) {
            // For float and double, a value out of range fails.
            FailHere("Invalid float " + Text);
        }
        return value;
    }

    // The current Float token's type, its bytes in FBytes (its count in
    // FInt for a currency).
    TValueType FloatValue()
    {
        const std::string text(Token().Text);
        switch (Token().FloatSuffix) {
        case 's':
            // 's' gives a single and 'd' a date stored as a double.
            FBytes = EncodeSingle(ParseFloat<float>(text));
            return vaSingle;
        case 'd':
            FBytes = EncodeDouble(ParseFloat<double>(text));
            return vaDate;
        case 'c': {
            // Currency counts ten-thousandths; an integral text gives the
            // count exactly, beyond the precision of any float.
            const auto result = std::from_chars(text.data(), text.data() + text.size(), FInt);
            // An integral text is itself the count, so 15000c gives 15000.
            if (result.ec == std::errc() && result.ptr == text.data() + text.size())
                return vaCurrency;
            const long double value = ParseFloat<long double>(text);
            // Bounded below 9.2e18 so that llround stays within int64.
            if (!(std::fabs(value) < 9.2e18L))
                FailHere("Currency " + text + " is out of range");
            // A fractional text is rounded to a count, so 15000.4c gives 15000.
            FInt = std::llround(value);
            return vaCurrency;
        }
        default:
            // A float with no suffix is stored as an extended.
            FBytes = EncodeExtended(ParseFloat<long double>(text));
            return vaExtended;
        }
    }

    // The string tokens of one value, joined with "+" across lines: their
    // type, measured and checked now, decoded when read.
    void JoinString()
    {
        FPieces.assign(1, Token().Text);
        FByteCount = Token().ByteCount;
        bool wide = Token().IsWide;
        FPlain = Token().IsPlain;
        Next();
        // "+" continues the string, e.g. 'abc' + 'def' is read as one value.
        while (IsChar('+')) {
            Next();
            if (Token().Kind != TTokenKind::String)
                Expected("A string");
            FPieces.push_back(Token().Text);
            FByteCount += Token().ByteCount;
            wide = wide || Token().IsWide;
            // A joined string is never plain, because ReadBytes must concatenate its pieces.
            FPlain = false;
            Next();
        }
        // One #code above 255 anywhere makes a wide string. Otherwise 300 bytes gives vaLString,
        // and 255 or fewer gives vaString.
        FType = wide ? vaWString : FByteCount <= 255 ? vaString : vaLString;
    }

    static TValueType IdentType(std::string_view Ident, bool InList)
    {
        if (SameText(Ident, "nil"))
            return vaNil;
        if (SameText(Ident, "False"))
            return vaFalse;
        if (SameText(Ident, "True"))
            return vaTrue;
        // A list ends at a null byte, so Null inside a list can only be the
        // identifier.
        if (SameText(Ident, "Null") && !InList)
            return vaNull;
        return vaIdent;
    }

    void Nest()
    {
        // FDepth counts open lists and collections. EndList and the '>' in NextItem lower it.
        if (++FDepth > MaxFormNesting)
            FailHere("Values nested more than " + std::to_string(MaxFormNesting) + " levels deep");
    }

    TTextLexer FLexer;
    std::size_t FSize;
    std::vector<TScope> FScopes;
    int FLevel = 0;
    int FDepth = 0;
    // The next value, once NextValue has read what it needs to tell its
    // type.
    bool FPending = false;
    TValueType FType = vaNull;
    std::uint32_t FLine = 0;
    std::int64_t FInt = 0;
    std::string FIdent;
    std::vector<std::string_view> FPieces; // string tokens, or the binary token
    std::size_t FByteCount = 0;
    bool FPlain = false;
    std::string FBytes;
    std::u16string FWide;
    std::vector<std::string> FElements;
};

} // namespace

std::unique_ptr<TObjectReader> MakeTextObjectReader(std::string_view Bytes, const std::string& SourceName)
{
    // The reader keeps views into Bytes and a reference to SourceName, so the caller must keep
    // both alive.
    return std::make_unique<TTextObjectReader>(Bytes, SourceName);
}

TFormObject ReadTextForm(TStream& Stream, const std::string& SourceName)
{
    // The reader views this text, which stays alive until the reader is gone.
    const std::string text = Stream.ReadRest();
    TTextObjectReader reader(text, SourceName);
    TFormObject root = ReadFormObject(reader);
    // Raises when anything but the end of the text follows the root component.
    reader.EndForm();
    return root;
}

} // namespace rtl
