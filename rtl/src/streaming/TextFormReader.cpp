// Reading the text form: a recursive parser into the form model, over the
// tokens of the lexer (TextFormLexer.cpp). The writer is in
// TextFormWriter.cpp.
#include <rtl/TextForm.h>

#include "streaming/FloatBytes.h"
#include "classes/Identifiers.h"
#include "streaming/TextFormLexer.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace rtl {

namespace {

// libstdc++ reads a long double through strtold and calls every subnormal
// result out of range, though the writer gives a subnormal extended its
// shortest text like any other value. strtold itself rounds them right; the
// C locale keeps the decimal point a '.'. Zero when Text is no subnormal
// (an underflow to zero, an overflow).
long double ParseSubnormalExtended(const std::string& Text)
{
    static const locale_t CLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const long double value = ::strtold_l(Text.c_str(), &end, CLocale);
    if (end != Text.c_str() + Text.size() || std::fpclassify(value) != FP_SUBNORMAL)
        return 0;
    return value;
}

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
        if constexpr (std::is_same_v<TFloat, long double>) {
            if (result.ec == std::errc::result_out_of_range && result.ptr == Text.data() + Text.size())
                if (const long double subnormal = ParseSubnormalExtended(Text); subnormal != 0)
                    return subnormal;
        }
        if (result.ec != std::errc() || result.ptr != Text.data() + Text.size())
            Fail("Invalid float " + Text);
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
