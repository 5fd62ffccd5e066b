// Forms that the fuzz targets (fuzz/) found mishandled, kept under
// tests/data/stream/fuzz/ as they were found or cut down to the fault.
#include "StreamTestSupport.h"

#include <rtl/BinaryForm.h>
#include <rtl/Filer.h>
#include <rtl/FormTree.h>
#include <rtl/Streams.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace std::string_literals;
using streamtest::ReadBytes;
using streamtest::SameBytes;

const std::string DataDir = std::string(STREAM_TEST_DATA_DIR) + "/fuzz";

// The length byte of a class name cannot stand alone where a component
// begins when it is 0 (the end of the parent's children) or $F0 and more (a
// prefix), so the reader finds such a class name after a prefix byte, $F0
// without flags here, and the writer must put one before it. Without it the
// child was lost, or the writer refused a form the reader had accepted.
TEST(FuzzFindings, ClassNamesThatNeedAPrefixAreWrittenWithOne)
{
    const struct {
        const char* File;
        std::string Written;
    } cases[] = {
        {"empty-class-name.bin", "TPF0\xf0\x00\x00\x00\xf0\x00\x00\x00\x00\x00"s},
        {"long-class-name.bin", ReadBytes(DataDir + "/long-class-name.bin")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.File);
        rtl::TMemoryStream stream(ReadBytes(DataDir + "/" + row.File));
        const rtl::TFormObject root = rtl::ReadBinaryForm(stream);
        ASSERT_EQ(root.Children.size(), 1u);

        rtl::TMemoryStream written;
        rtl::WriteBinaryForm(written, root);
        EXPECT_TRUE(SameBytes(row.Written, written.DataString()));
        rtl::TMemoryStream again(written.DataString());
        EXPECT_EQ(rtl::ReadBinaryForm(again), root);
    }
}

// Extendeds below the smallest normal one (the smallest and the largest
// subnormal, and a negative one) are written as their shortest texts, which
// must read back to the same ten bytes.
TEST(FuzzFindings, SubnormalExtendedsConvertBothWays)
{
    const std::string binary = ReadBytes(DataDir + "/subnormal-extended.bin");
    const std::string text = ReadBytes(DataDir + "/subnormal-extended.txt");
    EXPECT_TRUE(SameBytes(text, streamtest::BinaryToText(binary)));
    EXPECT_TRUE(SameBytes(binary, streamtest::TextToBinary(text)));
}

// Gadget1.Items = Gadget2: the reference names a component, but Items holds
// a collection. The setter refused the gadget once the references were
// resolved, and its conversion error left the reader as it was, naming
// no place in the form.
TEST(FuzzFindings, AReferenceToAComponentOfAnotherClassIsAReadError)
{
    rtl::TMemoryStream stream(ReadBytes(DataDir + "/reference-of-another-class.bin"));
    try {
        std::unique_ptr<rtl::TComponent> root(rtl::TReader(stream, "form.bin").ReadRootComponent());
        FAIL() << "no exception";
    } catch (const rtl::EReadError& error) {
        EXPECT_EQ(error.Message(), "form.bin: offset 43: Error reading Form1.Gadget1.Items: "
                                   "Cannot assign a TGadget to a property of class TCollection");
    }
}

} // namespace
