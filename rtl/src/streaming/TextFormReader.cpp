// Reading the text form: a lexer and a recursive parser into the form
// model. The writer is in TextFormWriter.cpp.
#include <rtl/TextForm.h>

#include "streaming/FloatBytes.h"
#include "classes/Identifiers.h"
#include "streaming/Utf16.h"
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
    char* end = nullptr;
    errno = 0;
    Value = StrToLongDoubleC(Text.c_str(), &end);
    return end == Text.c_str() + Text.size() && (errno != ERANGE || std::fpclassify(Value) == FP_SUBNORMAL);
}

// ------------------------------------------------------------------ reading

enum class TTokenKind { EndOfText, Symbol, Integer, Float, String, Binary, Char };

struct TToken {
    TTokenKind Kind = TTokenKind::EndOfText;
    std::string Text;     // Symbol: the name; Integer, Float: the digits as written; Char: the character
    char FloatSuffix = 0; // Float: s, d, c or 0 (lower case)
    std::string Bytes;    // String: the bytes; Binary: the data
    std::u16string Wide;  // String: the same text as UTF-16
    bool IsWide = false;  // String: a #code above 255 occurred
    std::uint32_t Line = 0;
};

class TTextLexer {
public:
    TTextLexer(std::string_view Text, const std::string& SourceName) : FText(Text), FSourceName(SourceName)
    {
        if (FText.substr(0, 3) == "\xEF\xBB\xBF")
            FPosition = 3;
        FCurrent = Scan();
    }

    const TToken& Current() const { return FCurrent; }
    void Next()
    {
        if (FHasPeeked) {
            FCurrent = std::move(FPeeked);
            FHasPeeked = false;
        } else {
            FCurrent = Scan();
        }
    }
    const TToken& Peek()
    {
        if (!FHasPeeked) {
            FPeeked = Scan();
            FHasPeeked = true;
        }
        return FPeeked;
    }

    [[noreturn]] void Fail(std::uint32_t Line, const std::string& Message) const
    {
        TSourcePosition position;
        position.Line = Line;
        throw EReadError(DescribePosition(FSourceName, position) + ": " + Message);
    }

private:
    bool AtEnd() const { return FPosition >= FText.size(); }
    char Char(std::size_t Ahead = 0) const
    {
        return FPosition + Ahead < FText.size() ? FText[FPosition + Ahead] : '\0';
    }
    static bool IsDigit(char C) { return IsAsciiDigit(C); }
    static unsigned HexValue(char C) { return static_cast<unsigned>(HexDigitValue(C)); }

    // Skips blanks and line ends; LF, CR LF and a lone CR each end a line.
    void SkipWhitespace()
    {
        while (!AtEnd()) {
            const char c = Char();
            if (c == ' ' || c == '\t') {
                ++FPosition;
            } else if (c == '\n') {
                ++FPosition;
                ++FLine;
            } else if (c == '\r') {
                ++FPosition;
                if (Char() == '\n')
                    ++FPosition;
                ++FLine;
            } else {
                return;
            }
        }
    }

    TToken Scan()
    {
        SkipWhitespace();
        TToken token;
        // The end of the text is reported on the last line that has text.
        token.Line = AtEnd() ? FLastTextLine : FLine;
        if (AtEnd())
            return token;
        FLastTextLine = FLine;
        const char c = Char();
        if (IsIdentStart(c)) {
            token.Kind = TTokenKind::Symbol;
            const std::size_t start = FPosition;
            while (IsIdentChar(Char()))
                ++FPosition;
            token.Text = FText.substr(start, FPosition - start);
        } else if (IsDigit(c) || (c == '-' && IsDigit(Char(1)))) {
            ScanNumber(token);
        } else if (c == '$') {
            ScanHexNumber(token);
        } else if (c == '\'' || c == '#') {
            ScanString(token);
        } else if (c == '{') {
            ScanBinary(token);
        } else {
            token.Kind = TTokenKind::Char;
            token.Text = std::string(1, c);
            ++FPosition;
        }
        return token;
    }

    void ScanNumber(TToken& Token)
    {
        const std::size_t start = FPosition;
        if (Char() == '-')
            ++FPosition;
        while (IsDigit(Char()))
            ++FPosition;
        Token.Kind = TTokenKind::Integer;
        if (Char() == '.' && IsDigit(Char(1))) {
            Token.Kind = TTokenKind::Float;
            ++FPosition;
            while (IsDigit(Char()))
                ++FPosition;
        }
        if ((Char() == 'e' || Char() == 'E') &&
            (IsDigit(Char(1)) || ((Char(1) == '+' || Char(1) == '-') && IsDigit(Char(2))))) {
            Token.Kind = TTokenKind::Float;
            FPosition += 2;
            while (IsDigit(Char()))
                ++FPosition;
        }
        Token.Text = FText.substr(start, FPosition - start);
        const char suffix = static_cast<char>(Char() | 0x20);
        if ((suffix == 's' || suffix == 'd' || suffix == 'c') && !IsIdentChar(Char(1))) {
            Token.Kind = TTokenKind::Float;
            Token.FloatSuffix = suffix;
            ++FPosition;
        }
        if (IsIdentChar(Char()) || Char() == '.')
            Fail(Token.Line, "Invalid number '" + Token.Text + Char() + "'");
    }

    void ScanHexNumber(TToken& Token)
    {
        const std::size_t start = ++FPosition;
        while (IsHexDigit(Char()))
            ++FPosition;
        if (FPosition == start || FPosition - start > 16 || IsIdentChar(Char()))
            Fail(FLine, "Invalid hexadecimal number '$" + std::string(FText.substr(start, FPosition - start)) + "'");
        std::uint64_t value = 0;
        for (std::size_t i = start; i < FPosition; ++i)
            value = value << 4 | HexValue(FText[i]);
        Token.Kind = TTokenKind::Integer;
        // Hexadecimal numbers give the bit pattern of a 64-bit integer.
        Token.Text = std::to_string(static_cast<std::int64_t>(value));
    }

    void ScanString(TToken& Token)
    {
        Token.Kind = TTokenKind::String;
        for (;;) {
            if (Char() == '\'') {
                ++FPosition;
                std::string run;
                for (;;) {
                    if (AtEnd() || Char() == '\r' || Char() == '\n')
                        Fail(Token.Line, "Unterminated string");
                    if (Char() == '\'') {
                        if (Char(1) != '\'')
                            break;
                        ++FPosition;
                    }
                    run.push_back(Char());
                    ++FPosition;
                }
                ++FPosition;
                Token.Bytes += run;
                AppendUtf8AsUtf16(Token.Wide, run);
            } else if (Char() == '#') {
                ++FPosition;
                const std::size_t start = FPosition;
                std::uint32_t code = 0;
                while (IsDigit(Char()) && code <= 0xFFFF) {
                    code = code * 10 + static_cast<std::uint32_t>(Char() - '0');
                    ++FPosition;
                }
                if (FPosition == start)
                    Fail(Token.Line, "'#' without a character code");
                if (code > 0xFFFF || IsDigit(Char()))
                    Fail(Token.Line, "Character code #" + std::string(FText.substr(start, FPosition - start)) +
                                         "... is above 65535");
                if (code > 255)
                    Token.IsWide = true;
                else
                    Token.Bytes.push_back(static_cast<char>(code));
                Token.Wide.push_back(static_cast<char16_t>(code));
            } else {
                return;
            }
        }
    }

    void ScanBinary(TToken& Token)
    {
        Token.Kind = TTokenKind::Binary;
        ++FPosition;
        for (;;) {
            SkipWhitespace();
            if (AtEnd())
                Fail(Token.Line, "Unterminated binary data: '}' expected");
            if (Char() == '}') {
                ++FPosition;
                return;
            }
            if (!IsHexDigit(Char()) || !IsHexDigit(Char(1)))
                Fail(FLine, "Invalid binary data: pairs of hexadecimal digits expected");
            Token.Bytes.push_back(static_cast<char>(HexValue(Char()) << 4 | HexValue(Char(1))));
            FPosition += 2;
        }
    }

    std::string_view FText;
    const std::string& FSourceName;
    std::size_t FPosition = 0;
    std::uint32_t FLine = 1;
    std::uint32_t FLastTextLine = 1;
    TToken FCurrent;
    TToken FPeeked;
    bool FHasPeeked = false;
};

class TTextFormParser {
public:
    TTextFormParser(std::string_view Text, const std::string& SourceName) : FLexer(Text, SourceName) {}

    TFormObject ReadForm()
    {
        TFormObject root = ReadObject(1);
        if (Token().Kind != TTokenKind::EndOfText)
            Fail("Text after the end of the form: " + Describe(Token()));
        return root;
    }

private:
    const TToken& Token() const { return FLexer.Current(); }
    void Next() { FLexer.Next(); }
    [[noreturn]] void Fail(const std::string& Message) const { FLexer.Fail(Token().Line, Message); }

    static std::string Describe(const TToken& Token)
    {
        switch (Token.Kind) {
        case TTokenKind::EndOfText:
            return "the end of the text";
        case TTokenKind::Symbol:
            return "'" + Token.Text + "'";
        case TTokenKind::Integer:
        case TTokenKind::Float:
            return "number " + Token.Text;
        case TTokenKind::String:
            return "a string";
        case TTokenKind::Binary:
            return "binary data";
        case TTokenKind::Char:
            break;
        }
        const auto c = static_cast<unsigned char>(Token.Text[0]);
        if (c < 32 || c >= 127)
            return "character #" + std::to_string(c);
        return "'" + Token.Text + "'";
    }

    [[noreturn]] void Expected(const std::string& What) const
    {
        Fail(What + " expected but " + Describe(Token()) + " found");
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

    std::string ExpectSymbol(const std::string& What)
    {
        if (Token().Kind != TTokenKind::Symbol)
            Expected(What);
        std::string name = Token().Text;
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
        const TToken& next = FLexer.Peek();
        return !(next.Kind == TTokenKind::Char && (next.Text[0] == '=' || next.Text[0] == '.'));
    }

    // The smallest integer type for a child position or collection order.
    TValueType SmallIntegerType(std::int64_t Value)
    {
        const TFormValue value = TFormValue::FromInteger(Value);
        if (value.Type == vaInt64)
            Fail("Number " + std::to_string(Value) + " does not fit 32 bits");
        return value.Type;
    }

    std::int64_t ExpectInteger()
    {
        if (Token().Kind != TTokenKind::Integer)
            Expected("An integer");
        const TFormValue value = IntegerValue();
        if (value.Type == vaQWord)
            Fail("Number " + Token().Text + " does not fit 32 bits");
        Next();
        return value.Int;
    }

    TFormObject ReadObject(int Level)
    {
        if (Level > MaxFormNesting)
            Fail("Components nested more than " + std::to_string(MaxFormNesting) + " levels deep");
        TFormObject object;
        object.Position.Line = Token().Line;
        if (IsSymbol("inherited"))
            object.Flags = ffInherited;
        else if (IsSymbol("inline"))
            object.Flags = ffInline;
        else if (!IsSymbol("object"))
            Expected("'object'");
        Next();
        const std::string first = ExpectSymbol("A component name or class name");
        if (IsChar(':')) {
            Next();
            object.Name = first;
            object.ClassName = ExpectSymbol("A class name");
        } else {
            object.ClassName = first;
        }
        if (IsChar('[')) {
            Next();
            object.ChildPos = ExpectInteger();
            object.ChildPosType = SmallIntegerType(object.ChildPos);
            object.Flags |= ffChildPos;
            ExpectChar(']');
        }
        while (!AtKeyword({"end", "object", "inherited", "inline"}))
            object.Properties.push_back(ReadProperty());
        while (!AtKeyword({"end"})) {
            if (!AtKeyword({"object", "inherited", "inline"}))
                Expected("'end'");
            object.Children.push_back(ReadObject(Level + 1));
        }
        Next();
        return object;
    }

    TFormProperty ReadProperty()
    {
        TFormProperty property;
        property.Position.Line = Token().Line;
        property.Name = ExpectSymbol("A property name");
        while (IsChar('.')) {
            Next();
            property.Name += "." + ExpectSymbol("A property name");
        }
        ExpectChar('=');
        property.Value = ReadValue(false);
        return property;
    }

    TFormValue IntegerValue() const
    {
        const std::string& text = Token().Text;
        std::int64_t value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec == std::errc() && result.ptr == text.data() + text.size())
            return TFormValue::FromInteger(value);
        std::uint64_t unsignedValue = 0;
        const auto unsignedResult = std::from_chars(text.data(), text.data() + text.size(), unsignedValue);
        if (unsignedResult.ec != std::errc() || unsignedResult.ptr != text.data() + text.size())
            Fail("Number " + text + " is out of range");
        TFormValue qword = TFormValue::OfType(vaQWord);
        qword.Int = static_cast<std::int64_t>(unsignedValue);
        return qword;
    }

    template <class TFloat>
    TFloat ParseFloat(const std::string& Text) const
    {
        TFloat value = 0;
        const auto result = std::from_chars(Text.data(), Text.data() + Text.size(), value);
        // from_chars judges the syntax for every type; an extended's value
        // comes from ReadExtended.
        if (result.ptr != Text.data() + Text.size())
            Fail("Invalid float " + Text);
        if constexpr (std::is_same_v<TFloat, long double>) {
            if (!ReadExtended(Text, value))
                Fail("Invalid float " + Text);
        } else if (result.ec != std::errc()) {
            Fail("Invalid float " + Text);
        }
        return value;
    }

    TFormValue FloatValue() const
    {
        const std::string& text = Token().Text;
        switch (Token().FloatSuffix) {
        case 's':
            return TFormValue::FromSingle(ParseFloat<float>(text));
        case 'd':
            return TFormValue::FromDate(ParseFloat<double>(text));
        case 'c': {
            // Currency counts ten-thousandths; an integral text gives the
            // count exactly, beyond the precision of any float.
            std::int64_t count = 0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
            if (result.ec == std::errc() && result.ptr == text.data() + text.size())
                return TFormValue::FromCurrency(count);
            const long double value = ParseFloat<long double>(text);
            if (!(std::fabs(value) < 9.2e18L))
                Fail("Currency " + text + " is out of range");
            return TFormValue::FromCurrency(std::llround(value));
        }
        default:
            return TFormValue::FromExtended(ParseFloat<long double>(text));
        }
    }

    TFormValue ReadValue(bool InList)
    {
        TFormValue value;
        const std::uint32_t line = Token().Line;
        switch (Token().Kind) {
        case TTokenKind::Integer:
            value = IntegerValue();
            Next();
            break;
        case TTokenKind::Float:
            value = FloatValue();
            Next();
            break;
        case TTokenKind::String:
            value = ReadString();
            break;
        case TTokenKind::Binary:
            value = TFormValue::FromBinary(Token().Bytes);
            Next();
            break;
        case TTokenKind::Symbol: {
            std::string ident = Token().Text;
            Next();
            while (IsChar('.')) {
                Next();
                ident += "." + ExpectSymbol("An identifier");
            }
            value = TFormValue::FromIdent(ident);
            // A list ends at a null byte, so Null inside a list can only be
            // the identifier.
            if (value.Type == vaNull && InList) {
                value.Type = vaIdent;
                value.Bytes = ident;
            }
            break;
        }
        case TTokenKind::Char:
            if (IsChar('['))
                value = ReadSet();
            else if (IsChar('('))
                value = ReadList();
            else if (IsChar('<'))
                value = ReadCollection();
            else
                Expected("A value");
            break;
        case TTokenKind::EndOfText:
            Expected("A value");
        }
        value.Position.Line = line;
        return value;
    }

    TFormValue ReadString()
    {
        TToken joined = Token();
        Next();
        while (IsChar('+')) {
            Next();
            if (Token().Kind != TTokenKind::String)
                Expected("A string");
            joined.Bytes += Token().Bytes;
            joined.Wide += Token().Wide;
            joined.IsWide = joined.IsWide || Token().IsWide;
            Next();
        }
        if (!joined.IsWide)
            return TFormValue::FromString(joined.Bytes);
        TFormValue value = TFormValue::OfType(vaWString);
        value.Wide = std::move(joined.Wide);
        return value;
    }

    TFormValue ReadSet()
    {
        TFormValue value = TFormValue::OfType(vaSet);
        Next();
        if (!IsChar(']')) {
            for (;;) {
                value.Elements.push_back(ExpectSymbol("A set element"));
                if (IsChar(']'))
                    break;
                ExpectChar(',');
            }
        }
        Next();
        return value;
    }

    void Nest()
    {
        if (++FDepth > MaxFormNesting)
            Fail("Values nested more than " + std::to_string(MaxFormNesting) + " levels deep");
    }

    TFormValue ReadList()
    {
        TFormValue value = TFormValue::OfType(vaList);
        Nest();
        Next();
        while (!IsChar(')')) {
            if (Token().Kind == TTokenKind::EndOfText)
                Expected("')'");
            value.Items.push_back(ReadValue(true));
        }
        Next();
        --FDepth;
        return value;
    }

    TFormValue ReadCollection()
    {
        TFormValue value = TFormValue::OfType(vaCollection);
        Nest();
        Next();
        while (!IsChar('>')) {
            TFormCollectionItem& item = value.Collection.emplace_back();
            item.Position.Line = Token().Line;
            if (!IsSymbol("item"))
                Expected("'item' or '>'");
            Next();
            if (IsChar('[')) {
                Next();
                item.Order = ExpectInteger();
                item.OrderType = SmallIntegerType(item.Order);
                ExpectChar(']');
            }
            while (!AtKeyword({"end"}))
                item.Properties.push_back(ReadProperty());
            Next();
        }
        Next();
        --FDepth;
        return value;
    }

    TTextLexer FLexer;
    int FDepth = 0;
};

} // namespace

TFormObject ReadTextForm(TStream& Stream, const std::string& SourceName)
{
    const std::string text = Stream.ReadRest();
    return TTextFormParser(text, SourceName).ReadForm();
}

} // namespace rtl
