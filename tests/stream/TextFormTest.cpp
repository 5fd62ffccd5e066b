/*
 * Tests the reader and writer of the text form format against the TFormObject tree. Read and Write
 * wrap a memory stream around ReadTextForm and WriteTextForm. ValueOf places one value text into a
 * one-property form and returns the parsed value. The tables cover how each value text maps to a
 * value type, object headers and properties named by keywords, every line-end convention, and
 * error messages that give the source name and line. They also cover how the writer splits long
 * strings and which values it refuses.
 */
#include "StreamTestSupport.h"

#include <rtl/TextForm.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using streamtest::Printable;
using streamtest::SameBytes;

rtl::TFormObject Read(const std::string& Text, const std::string& SourceName = {})
{
    rtl::TMemoryStream stream(Text);
    return rtl::ReadTextForm(stream, SourceName);
}

std::string Write(const rtl::TFormObject& Form)
{
    rtl::TMemoryStream stream;
    rtl::WriteTextForm(stream, Form);
    return stream.DataString();
}

// The value the text form holds for property P of a one-property form.
rtl::TFormValue ValueOf(const std::string& ValueText)
{
    // Wraps the value as property P of object X, so each table row only has to give the value
    // text.
    const rtl::TFormObject form = Read("object X: TX\n  P = " + ValueText + "\nend\n");
    // Guards against a value text that the reader took as more than one property.
    if (form.Properties.size() != 1)
        throw std::runtime_error("not one property");
    return form.Properties[0].Value;
}

rtl::TFormValue Of(rtl::TValueType Type)
{
    return rtl::TFormValue::OfType(Type);
}

// Builds the expected value of an integer type with the number held in Int.
rtl::TFormValue Int(rtl::TValueType Type, std::int64_t Value)
{
    rtl::TFormValue value = Of(Type);
    value.Int = Value;
    return value;
}

rtl::TFormValue Bytes(rtl::TValueType Type, const std::string& Payload)
{
    rtl::TFormValue value = Of(Type);
    value.Bytes = Payload;
    return value;
}

rtl::TFormValue Wide(const std::u16string& Units)
{
    rtl::TFormValue value = Of(rtl::vaWString);
    value.Wide = Units;
    return value;
}

TEST(TextForm, ValuesReadAsTheyAreWritten)
{
    rtl::TFormValue list = Of(rtl::vaList);
    list.Items = {Int(rtl::vaInt8, 1), Bytes(rtl::vaString, "a"), Bytes(rtl::vaIdent, "Null"), Of(rtl::vaList)};
    rtl::TFormValue set = Of(rtl::vaSet);
    set.Elements = {"akLeft", "akTop"};
    rtl::TFormValue collection = Of(rtl::vaCollection);
    collection.Collection.resize(2);
    collection.Collection[0].Properties.push_back({"Caption", Bytes(rtl::vaString, "one"), {}});
    collection.Collection[1].OrderType = rtl::vaInt16;
    collection.Collection[1].Order = 1000;

    // Integers take the smallest type that holds them: 12 and -128 are Int8, 300 is Int16, -70000
    // is Int32 and 2^40 is Int64. 2^64 - 1 is a QWord whose bits give -1. Hex text is read as a
    // 64-bit pattern, so $FF (255) needs Int16 while $FFFFFFFFFFFFFFFF is -1 and fits Int8.
    // Strings of single-byte codes stay byte strings ('caf'#233), 256 characters become vaLString,
    // and any code above 255 turns the whole string into a wide string.
    const struct {
        std::string Text;
        rtl::TFormValue Expected;
    } cases[] = {
        {"12", Int(rtl::vaInt8, 12)},
        {"-128", Int(rtl::vaInt8, -128)},
        {"300", Int(rtl::vaInt16, 300)},
        {"-70000", Int(rtl::vaInt32, -70000)},
        {"1099511627776", Int(rtl::vaInt64, std::int64_t{1} << 40)},
        {"18446744073709551615", Int(rtl::vaQWord, -1)},
        {"$FF", Int(rtl::vaInt16, 255)},
        {"$FFFFFFFFFFFFFFFF", Int(rtl::vaInt8, -1)},
        {"1.5", rtl::TFormValue::FromExtended(1.5L)},
        {" 1.50000000000000000000E+0000", rtl::TFormValue::FromExtended(1.5L)},
        {"-2.5e-3", rtl::TFormValue::FromExtended(-2.5e-3L)},
        {"0.1s", rtl::TFormValue::FromSingle(0.1f)},
        {"2S", rtl::TFormValue::FromSingle(2.0f)},
        {"45000.25d", rtl::TFormValue::FromDate(45000.25)},
        {"15000c", rtl::TFormValue::FromCurrency(15000)},
        {"1.5c", rtl::TFormValue::FromCurrency(2)},
        {"''", Bytes(rtl::vaString, "")},
        {"'It''s'", Bytes(rtl::vaString, "It's")},
        {"#13#10", Bytes(rtl::vaString, "\r\n")},
        {"'a'#9'b'#0", Bytes(rtl::vaString, "a\tb\0"s)},
        {"'x' +\n    'y' + #33", Bytes(rtl::vaString, "xy!")},
        {"'Gr'#195#188'e'", Bytes(rtl::vaString, "Gr\xC3\xBC"
                                                 "e")},
        {"'caf'#233", Bytes(rtl::vaString, "caf\xE9")},
        {"'\xE2\x82\xAC #'", Bytes(rtl::vaString, "\xE2\x82\xAC #")},
        {"'" + std::string(256, 'a') + "'", Bytes(rtl::vaLString, std::string(256, 'a'))},
        {"'Euro '#8364", Wide(u"Euro \u20AC")},
        {"'\xC3\xA9 '#8364", Wide(u"\u00E9 \u20AC")},
        {"#55357#56832", Wide(u"\U0001F600")},
        {"clRed", Bytes(rtl::vaIdent, "clRed")},
        {"Form1.Button1", Bytes(rtl::vaIdent, "Form1.Button1")},
        {"True", Of(rtl::vaTrue)},
        {"false", Of(rtl::vaFalse)},
        {"NIL", Of(rtl::vaNil)},
        {"Null", Of(rtl::vaNull)},
        {"[]", Of(rtl::vaSet)},
        {"[akLeft,akTop]", set},
        {"()", Of(rtl::vaList)},
        {"(\n 1 'a'\n Null ())", list},
        {"{}", Of(rtl::vaBinary)},
        {"{0A 1b\n  FF}", Bytes(rtl::vaBinary, "\x0a\x1b\xff")},
        {"<>", Of(rtl::vaCollection)},
        {"<item Caption = 'one' end item [1000] end>", collection},
    };
    // Each row runs separately, so one row that throws is reported and the rest still run.
    for (const auto& row : cases) {
        SCOPED_TRACE("text: " + Printable(row.Text));
        try {
            EXPECT_EQ(ValueOf(row.Text), row.Expected);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST(TextForm, HeadersAndKeywordNamedProperties)
{
    // End and Object.Inline are followed by '=', so they read as property names and not as
    // keywords. The inherited child with [3] gets ffInherited and ffChildPos, and an object header
    // without a name gives an empty Name.
    const rtl::TFormObject root = Read("object Form1: TForm1\n"
                                       "  End = 1\n"
                                       "  Object.Inline = 2\n"
                                       "  inherited Panel1: TPanel [3]\n"
                                       "    object TLabel\n"
                                       "    end\n"
                                       "  end\n"
                                       "  inline Frame1: TFrame\n"
                                       "  end\n"
                                       "end\n");
    EXPECT_EQ(root.Name, "Form1");
    EXPECT_EQ(root.ClassName, "TForm1");
    ASSERT_EQ(root.Properties.size(), 2u);
    EXPECT_EQ(root.Properties[0].Name, "End");
    EXPECT_EQ(root.Properties[1].Name, "Object.Inline");
    ASSERT_EQ(root.Children.size(), 2u);
    EXPECT_EQ(root.Children[0].Flags, rtl::ffInherited | rtl::ffChildPos);
    EXPECT_EQ(root.Children[0].ChildPos, 3);
    // Lines are numbered from 1, and the inherited header is the fourth line.
    EXPECT_EQ(root.Children[0].Position.Line, 4u);
    ASSERT_EQ(root.Children[0].Children.size(), 1u);
    EXPECT_EQ(root.Children[0].Children[0].Name, "");
    EXPECT_EQ(root.Children[0].Children[0].ClassName, "TLabel");
    EXPECT_EQ(root.Children[1].Flags, rtl::ffInline);
}

TEST(TextForm, AnyLineEndReadsTheSameAndCountsLines)
{
    const std::string lf = "object X: TX\n  A = 'one' +\n    'two'\n  B = (\n    1)\nend\n";
    std::string crlf, cr;
    // Builds a CRLF copy and a CR-only copy from the LF text.
    for (char c : lf) {
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    const rtl::TFormObject expected = Read(lf);
    // Each variant, including the LF text with a byte-order mark in front, has to parse to the
    // same tree as the plain LF text.
    for (const std::string& text : {crlf, cr, "\xEF\xBB\xBF" + lf}) {
        SCOPED_TRACE(Printable(text));
        const rtl::TFormObject form = Read(text);
        EXPECT_EQ(form, expected);
        ASSERT_EQ(form.Properties.size(), 2u);
        EXPECT_EQ(form.Properties[1].Position.Line, 4u);
    }
}

// Every error starts with the source name and the line where the reader stopped.
TEST(TextForm, BadTextNamesTheLine)
{
    const struct {
        std::string Text;
        std::string Message;
    } cases[] = {
        {"", "form.txt:1: 'object' expected but the end of the text found"},
        {"objekt X: TX\nend\n", "form.txt:1: 'object' expected but 'objekt' found"},
        {"object X: TX\n  P 1\nend\n", "form.txt:2: '=' expected but number 1 found"},
        {"object X: TX\n  P = 'abc\nend\n", "form.txt:2: Unterminated string"},
        {"object X: TX\r\n\r\n  P = #\r\nend\r\n", "form.txt:3: '#' without a character code"},
        {"object X: TX\n  P = #70000\nend\n", "form.txt:2: Character code #70000... is above 65535"},
        {"object X: TX\n  P = {0G}\nend\n", "form.txt:2: Invalid binary data: pairs of hexadecimal digits expected"},
        {"object X: TX\n  P = {ABC}\nend\n", "form.txt:2: Invalid binary data: pairs of hexadecimal digits expected"},
        {"object X: TX\n  P = {AB\n", "form.txt:2: Unterminated binary data: '}' expected"},
        {"object X: TX\n  P = 12ab\nend\n", "form.txt:2: Invalid number '12a'"},
        {"object X: TX\n  P = 99999999999999999999\nend\n", "form.txt:2: Number 99999999999999999999 is out of range"},
        {"object X: TX\n  P = @\nend\n", "form.txt:2: A value expected but '@' found"},
        {"object X: TX\n  P = 'a' + 1\nend\n", "form.txt:2: A string expected but number 1 found"},
        {"object X: TX\n  P = [a b]\nend\n", "form.txt:2: ',' expected but 'b' found"},
        {"object X: TX\n  P = (1\n", "form.txt:2: ')' expected but the end of the text found"},
        {"object X: TX\n  P = <thing end>\nend\n", "form.txt:2: 'item' or '>' expected but 'thing' found"},
        {"object X: TX [99999999999]\nend\n", "form.txt:1: Number 99999999999 does not fit 32 bits"},
        {"object X: TX\n  object Y: TY\nend\n", "form.txt:3: 'end' expected but the end of the text found"},
        {"object X: TX\nend\nend\n", "form.txt:3: Text after the end of the form: 'end'"},
    };
    // The only exception caught is EReadError, so any other exception type makes the test fail.
    for (const auto& row : cases) {
        SCOPED_TRACE("text: " + Printable(row.Text));
        try {
            Read(row.Text, "form.txt");
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EReadError& error) {
            EXPECT_EQ(error.Message(), row.Message);
        }
    }
}

// One string property P of a form at the root.
std::string WrittenString(const std::string& Value)
{
    // The root has no name, so the writer's header is "object TX".
    rtl::TFormObject form;
    form.ClassName = "TX";
    form.Properties.push_back({"P", rtl::TFormValue::FromString(Value), {}});
    const std::string text = Write(form);
    const std::string head = "object TX\r\n  P = ";
    const std::string tail = "\r\nend\r\n";
    // Removes the CRLF-ended header line with its two-space indent and the closing lines, leaving
    // only the value text.
    return text.substr(head.size(), text.size() - head.size() - tail.size());
}

// A piece holds at most 64 characters. A longer value starts on a new line with four spaces of
// indent, and its pieces are joined with " +". For example, 64 a's fit on one line, but 65 put the
// last c on its own line. A doubled quote counts as one character, so 63 b's plus one quote fill a
// piece and the second quote starts the next.
TEST(TextForm, LongStringsSplitEverySixtyFourCharacters)
{
    const std::string a64(64, 'a');
    const std::string b62(62, 'b');
    const std::string b63(63, 'b');
    const struct {
        std::string Value;
        std::string Expected;
    } cases[] = {
        {"", "''"},
        {a64, "'" + a64 + "'"},
        {a64 + "c", "\r\n    '" + a64 + "' +\r\n    'c'"},
        // Control characters count as one character each.
        {b62 + "\r\n", "'" + b62 + "'#13#10"},
        {b63 + "\r\n" + "c", "\r\n    '" + b63 + "'#13 +\r\n    #10'c'"},
        // A split never cuts a UTF-8 sequence: the e-acute moves to the next line.
        {b63 + "\xC3\xA9" + "c", "\r\n    '" + b63 +
                                     "' +\r\n    '\xC3\xA9"
                                     "c'"},
        {b63 + "''", "\r\n    '" + b63 + "''' +\r\n    ''''"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("value: " + Printable(row.Value));
        const std::string text = WrittenString(row.Value);
        EXPECT_EQ(Printable(text), Printable(row.Expected));
        // Reading the written text back must give the original value in every row.
        EXPECT_EQ(ValueOf(text), rtl::TFormValue::FromString(row.Value));
    }
}

TEST(TextForm, WriterRefusesWhatTextCannotSay)
{
    // Builds object X of class TX with one property, by default named P.
    const auto form = [](rtl::TFormValue Value, const std::string& Name = "P") {
        rtl::TFormObject object;
        object.ClassName = "TX";
        object.Name = "X";
        object.Properties.push_back({Name, std::move(Value), {}});
        return object;
    };
    // The first two rows show that identifier values and property names both have to be
    // identifiers. The third shows that an infinite float has no text form.
    const struct {
        rtl::TFormObject Form;
        std::string Message;
    } cases[] = {
        {form(Bytes(rtl::vaIdent, "two words")),
         "Cannot write property P of component X as text: 'two words' is not an identifier"},
        {form(Of(rtl::vaTrue), "1st"), "Cannot write property 1st of component X as text: '1st' is not an identifier"},
        {form(rtl::TFormValue::FromExtended(std::numeric_limits<long double>::infinity())),
         "Cannot write property P of component X as text: an infinite or NaN float"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Message);
        try {
            Write(row.Form);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EWriteError& error) {
            EXPECT_EQ(error.Message(), row.Message);
        }
    }
}

} // namespace
