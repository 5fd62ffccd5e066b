/*
 * Tests for reading and writing binary forms through rtl::ReadBinaryForm and rtl::WriteBinaryForm
 * on in-memory streams. Small builders make expected TFormValue trees, each filling only the field
 * its value type uses, and FormWithValue wraps raw value bytes in a one-property form. The
 * round-trip tests read bytes, compare the resulting tree, then write the tree back and require
 * identical bytes. Other tests cover object headers, where reading stops, EReadError messages with
 * their offsets, truncated input, and the EWriteError raised for values the format cannot hold.
 */
#include "StreamTestSupport.h"

#include <rtl/BinaryForm.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using streamtest::Printable;
using streamtest::SameBytes;

// A form "object TX" whose one property P holds the value of ValueBytes.
std::string FormWithValue(const std::string& ValueBytes)
{
    // The prefix ("TPF0", the length-prefixed class name TX, an empty object name, then property
    // P) is 10 bytes long, so the value's type byte always sits at offset 10. The offsets in
    // BadInputNamesTheOffset count from here.
    return "TPF0\x02TX\x00\x01P"s + ValueBytes + "\x00\x00"s;
}

// SourceName becomes the leading "form.bin:" part of the error messages checked below.
rtl::TFormObject Read(const std::string& Bytes, const std::string& SourceName = {})
{
    rtl::TMemoryStream stream(Bytes);
    return rtl::ReadBinaryForm(stream, SourceName);
}

std::string Write(const rtl::TFormObject& Form)
{
    rtl::TMemoryStream stream;
    rtl::WriteBinaryForm(stream, Form);
    // DataString returns every byte the writer produced.
    return stream.DataString();
}

rtl::TFormValue Of(rtl::TValueType Type)
{
    return rtl::TFormValue::OfType(Type);
}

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

rtl::TFormValue Wide(rtl::TValueType Type, const std::u16string& Units)
{
    rtl::TFormValue value = Of(Type);
    value.Wide = Units;
    return value;
}

rtl::TFormValue List(std::vector<rtl::TFormValue> Items)
{
    rtl::TFormValue value = Of(rtl::vaList);
    value.Items = std::move(Items);
    return value;
}

rtl::TFormValue Set(std::vector<std::string> Elements)
{
    rtl::TFormValue value = Of(rtl::vaSet);
    value.Elements = std::move(Elements);
    return value;
}

rtl::TFormValue Collection(std::vector<rtl::TFormCollectionItem> Items)
{
    rtl::TFormValue value = Of(rtl::vaCollection);
    value.Collection = std::move(Items);
    return value;
}

// The collection case pairs OrderType vaNull with Order 0 for an item written without an order
// value, and vaInt8 with 2 for one that has it.
rtl::TFormCollectionItem Item(rtl::TValueType OrderType, std::int64_t Order, std::vector<rtl::TFormProperty> Properties)
{
    rtl::TFormCollectionItem item;
    item.OrderType = OrderType;
    item.Order = Order;
    item.Properties = std::move(Properties);
    return item;
}

rtl::TFormProperty Property(const std::string& Name, rtl::TFormValue Value)
{
    rtl::TFormProperty property;
    property.Name = Name;
    property.Value = std::move(Value);
    return property;
}

// One table serves both directions: the reader must turn each byte string into the expected value,
// and the writer must turn that value back into the same bytes.
TEST(BinaryForm, EveryValueTypeReadsAndWritesItsBytes)
{
    const struct {
        std::string Bytes; // type byte and payload
        rtl::TFormValue Expected;
    } cases[] = {
        {"\x00"s, Of(rtl::vaNull)},
        {"\x02\x80"s, Int(rtl::vaInt8, -128)},
        {"\x03\x2c\x01"s, Int(rtl::vaInt16, 300)},
        {"\x04\x90\xee\xfe\xff"s, Int(rtl::vaInt32, -70000)},
        {"\x13\x00\x00\x00\x00\x00\x01\x00\x00"s, Int(rtl::vaInt64, std::int64_t{1} << 40)},
        {"\x13\x05\x00\x00\x00\x00\x00\x00\x00"s, Int(rtl::vaInt64, 5)},
        {"\x16\xff\xff\xff\xff\xff\xff\xff\xff"s, Int(rtl::vaQWord, -1)},
        {"\x05\x00\x00\x00\x00\x00\x00\x00\xc0\xff\x3f"s,
         Bytes(rtl::vaExtended, "\x00\x00\x00\x00\x00\x00\x00\xc0\xff\x3f"s)},
        {"\x0f\xcd\xcc\xcc\x3d"s, Bytes(rtl::vaSingle, "\xcd\xcc\xcc\x3d")},
        {"\x11\x00\x00\x00\x00\x08\xf9\xe5\x40"s, Bytes(rtl::vaDate, "\x00\x00\x00\x00\x08\xf9\xe5\x40"s)},
        {"\x10\x98\x3a\x00\x00\x00\x00\x00\x00"s, Int(rtl::vaCurrency, 15000)},
        {"\x06\x00"s, Bytes(rtl::vaString, "")},
        {"\x06\x04It's"s, Bytes(rtl::vaString, "It's")},
        {"\x0c\x03\x00\x00\x00"
         "abc"s,
         Bytes(rtl::vaLString, "abc")},
        {"\x14\x02\x00\x00\x00\xc3\xa9"s, Bytes(rtl::vaUTF8String, "\xc3\xa9")},
        {"\x12\x02\x00\x00\x00\xe9\x00\xac\x20"s, Wide(rtl::vaWString, u"\u00e9\u20ac")},
        {"\x15\x01\x00\x00\x00\x41\x00"s, Wide(rtl::vaUString, u"A")},
        {"\x07\x05"
         "clRed"s,
         Bytes(rtl::vaIdent, "clRed")},
        {"\x08"s, Of(rtl::vaFalse)},
        {"\x09"s, Of(rtl::vaTrue)},
        {"\x0d"s, Of(rtl::vaNil)},
        {"\x0a\x03\x00\x00\x00\x00\x01\xff"s, Bytes(rtl::vaBinary, "\x00\x01\xff"s)},
        {"\x0b\x06"
         "akLeft\x05"
         "akTop\x00"s,
         Set({"akLeft", "akTop"})},
        {"\x0b\x00"s, Set({})},
        {"\x01\x02\x01\x01\x02\x02\x06\x01x\x00\x00"s,
         List({Int(rtl::vaInt8, 1), List({Int(rtl::vaInt8, 2), Bytes(rtl::vaString, "x")})})},
        {"\x01\x00"s, List({})},
        {"\x0e\x01\x01W\x02\x07\x00\x02\x02\x01\x00\x00"s,
         Collection({Item(rtl::vaNull, 0, {Property("W", Int(rtl::vaInt8, 7))}), Item(rtl::vaInt8, 2, {})})},
        {"\x0e\x00"s, Collection({})},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("bytes: " + Printable(row.Bytes));
        const std::string form = FormWithValue(row.Bytes);
        const rtl::TFormObject object = Read(form);
        // ASSERT ends the whole test rather than just this row, because the next line would
        // otherwise index past an empty property list.
        ASSERT_EQ(object.Properties.size(), 1u);
        EXPECT_EQ(object.Properties[0].Value, row.Expected);
        // Byte-exact rewriting means the writer keeps the declared type. The case holding 5 as
        // vaInt64 must come back as nine bytes, not as a narrower integer.
        EXPECT_TRUE(SameBytes(form, Write(object)));
    }
}

TEST(BinaryForm, HeadersKeepFlagsAndChildPositions)
{
    // Root with a child: inherited with child position 3 (vaInt8), inline
    // with child position 300 (vaInt16), and a plain nameless one.
    const std::string form = "TPF0\x05TRoot\x05"
                             "Form1\x00"
                             "\xf3\x02\x03\x06TPanel\x06Panel1\x00\x00"
                             "\xf6\x03\x2c\x01\x06TFrame\x06"
                             "Frame1\x00\x00"
                             "\x06TLabel\x00\x00\x00"
                             "\x00"s;
    const rtl::TFormObject root = Read(form);
    EXPECT_EQ(root.Name, "Form1");
    ASSERT_EQ(root.Children.size(), 3u);
    EXPECT_EQ(root.Children[0].Flags, rtl::ffInherited | rtl::ffChildPos);
    EXPECT_EQ(root.Children[0].ChildPos, 3);
    EXPECT_EQ(root.Children[1].Flags, rtl::ffInline | rtl::ffChildPos);
    EXPECT_EQ(root.Children[1].ChildPosType, rtl::vaInt16);
    EXPECT_EQ(root.Children[1].ChildPos, 300);
    EXPECT_EQ(root.Children[2].Flags, 0u);
    EXPECT_EQ(root.Children[2].Name, "");
    // The third child starts at 56: the root's header and the zero that ends its properties take
    // 17 bytes, the first child 19 bytes, and the second child 20.
    EXPECT_EQ(root.Children[2].Position.Offset, 56u);
    EXPECT_TRUE(SameBytes(form, Write(root)));
}

TEST(BinaryForm, ReadingStopsRightAfterTheForm)
{
    rtl::TMemoryStream stream("xx" + FormWithValue("\x09"s) + "rest");
    // The reader starts at the stream's current position, here past "xx". It must then consume
    // exactly the form, leaving "rest" unread.
    stream.SetPosition(2);
    rtl::ReadBinaryForm(stream);
    EXPECT_EQ(stream.ReadRest(), "rest");
}

TEST(BinaryForm, BadInputNamesTheOffset)
{
    const struct {
        std::string Bytes;
        std::string Message;
    } cases[] = {
        {"TPF1\x02TX\x00\x00\x00"s, "form.bin: offset 0: Invalid stream format: the signature TPF0 is missing"},
        {"object X: TX end"s, "form.bin: offset 0: Invalid stream format: the signature TPF0 is missing"},
        {FormWithValue("\x63"s), "form.bin: offset 10: Invalid value type 99"},
        {FormWithValue("\x01\x02\x01\x17\x00"s), "form.bin: offset 13: Invalid value type 23"},
        {FormWithValue("\x0e\x06\x00"s),
         "form.bin: offset 11: Invalid collection item: vaString where vaList was expected"},
        {"TPF0\xf2\x06\x01x\x02TX\x00\x00\x00"s, "form.bin: offset 5: Invalid child position: vaString"},
        {FormWithValue(std::string(300, '\x01') + std::string(300, '\x00')),
         "form.bin: offset 266: Values nested more than 256 levels deep"},
    };
    // Offsets point at the offending byte. Offset 13 is the fourth value byte, after the list at
    // 10 and the vaInt8 item at 11 and 12. Offset 266 is the 257th nested list opener (10 + 256).
    for (const auto& row : cases) {
        SCOPED_TRACE("bytes: " + Printable(row.Bytes));
        try {
            Read(row.Bytes, "form.bin");
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EReadError& error) {
            EXPECT_EQ(error.Message(), row.Message);
        }
    }
}

TEST(BinaryForm, EveryTruncationIsAnUnexpectedEnd)
{
    const std::string form = streamtest::ReadBytes(std::string(STREAM_TEST_DATA_DIR) + "/all_values/form.bin");
    // Lengths start at 4, so every prefix holds the complete signature and can fail only by
    // running out of data.
    for (std::size_t length = 4; length < form.size(); ++length) {
        try {
            Read(form.substr(0, length));
            ADD_FAILURE() << "no exception for the first " << length << " bytes";
        } catch (const rtl::EReadError& error) {
            const std::string message = error.Message();
            EXPECT_NE(message.find(": Unexpected end of stream: "), std::string::npos)
                << length << " bytes: " << message;
        }
    }
}

TEST(BinaryForm, WriterRefusesWhatTheFormatCannotHold)
{
    // Wraps one property in a minimal named component "X", which appears in the writer's error
    // messages.
    const auto form = [](rtl::TFormValue Value, const std::string& Name = "P") {
        rtl::TFormObject object;
        object.ClassName = "TX";
        object.Name = "X";
        object.Properties.push_back(Property(Name, std::move(Value)));
        return object;
    };
    const struct {
        rtl::TFormObject Form;
        std::string Message;
    } cases[] = {
        {form(Bytes(rtl::vaString, std::string(256, 'a'))),
         "Cannot write property P of component X: 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...' is longer than 255 bytes"},
        {form(Int(rtl::vaInt8, 128)), "Cannot write property P of component X: 128 does not fit vaInt8"},
        {form(List({Of(rtl::vaNull)})), "Cannot write property P of component X: a null value inside a list"},
        {form(Set({""})), "Cannot write property P of component X: an empty set element"},
        {form(Bytes(rtl::vaExtended, "short")), "Cannot write property P of component X: vaExtended needs 10 bytes"},
        {form(Of(rtl::vaTrue), ""), "Cannot write component X: a property without a name"},
    };
    // The writer must reject each row with exactly this message. Where a value is quoted, as with
    // the overlong string, only its first 32 characters are shown, followed by "...".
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
