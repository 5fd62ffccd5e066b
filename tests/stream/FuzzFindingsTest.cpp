// Forms that the fuzz targets (fuzz/) found mishandled, kept under
// tests/data/stream/fuzz/ as they were found or cut down to the fault.
#include "StreamTestSupport.h"

#include <rtl/BinaryForm.h>
#include <rtl/FormTree.h>
#include <rtl/Streams.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using streamtest::ReadBytes;
using streamtest::SameBytes;

const std::string DataDir = std::string(STREAM_TEST_DATA_DIR) + "/fuzz";

// The child comes with the prefix byte $F0 and an empty class name. Written
// without the prefix, the class name's length byte 0 would read as the end
// of the root's children, and the child would be lost.
TEST(FuzzFindings, AComponentWithoutAClassNameKeepsItsPlace) {
    rtl::TMemoryStream stream(ReadBytes(DataDir + "/empty-class-name.bin"));
    const rtl::TFormObject root = rtl::ReadBinaryForm(stream);
    ASSERT_EQ(root.Children.size(), 1u);

    rtl::TMemoryStream written;
    rtl::WriteBinaryForm(written, root);
    EXPECT_TRUE(SameBytes("TPF0\xf0\x00\x00\x00\xf0\x00\x00\x00\x00\x00"s, written.DataString()));
    rtl::TMemoryStream again(written.DataString());
    EXPECT_EQ(rtl::ReadBinaryForm(again), root);
}

// Extendeds below the smallest normal one (the smallest and the largest
// subnormal, and a negative one) are written as their shortest texts, which
// must read back to the same ten bytes.
TEST(FuzzFindings, SubnormalExtendedsConvertBothWays) {
    const std::string binary = ReadBytes(DataDir + "/subnormal-extended.bin");
    const std::string text = ReadBytes(DataDir + "/subnormal-extended.txt");
    EXPECT_TRUE(SameBytes(text, streamtest::BinaryToText(binary)));
    EXPECT_TRUE(SameBytes(binary, streamtest::TextToBinary(text)));
}

} // namespace
