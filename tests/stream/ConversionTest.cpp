/*
 * Checks that binary and text forms convert into each other without losing a byte, using the
 * all_values sample pair. Each direction must reproduce the other file exactly, and both files
 * must read into the same tree. ReadFormFile detects the format, and WriteFormFile writes a form
 * back in the format it was read in, so an unchanged round trip must give identical bytes. Further
 * cases check that bytes after a binary form are reported with their offset, that a fault in the
 * rename step of a write leaves the existing file untouched, and that values the text cannot
 * distinguish return in the type the text gives.
 */
#include "StreamTestSupport.h"

#include <rtl/BinaryForm.h>
#include <rtl/Files.h>
#include <rtl/FormFiles.h>
#include <rtl/TextForm.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using namespace std::string_literals;
using streamtest::Printable;
using streamtest::ReadBytes;
using streamtest::SameBytes;

// Every sample path below is built from STREAM_TEST_DATA_DIR rather than from the working
// directory.
const std::string DataDir = STREAM_TEST_DATA_DIR;

// all_values holds every value type, filer flags, nesting, and classes and
// properties that nothing here knows, as a binary form and as the text our
// writer gives for it.
TEST(Conversion, EveryValueTypeConvertsBothWaysByteForByte)
{
    const std::string binary = ReadBytes(DataDir + "/all_values/form.bin");
    const std::string text = ReadBytes(DataDir + "/all_values/form.txt");
    // Both directions are compared as raw bytes, so a converter that reorders, pads or re-encodes
    // anything fails here even where the values agree.
    EXPECT_TRUE(SameBytes(text, streamtest::BinaryToText(binary)));
    EXPECT_TRUE(SameBytes(binary, streamtest::TextToBinary(text)));
    // Each file, read through the format-detecting reader, must give an equal tree; this checks
    // each format's reader on its own and not only the converters.
    EXPECT_EQ(rtl::ReadFormFile(DataDir + "/all_values/form.bin").Root,
              rtl::ReadFormFile(DataDir + "/all_values/form.txt").Root);
}

TEST(Conversion, FormFilesOfUnknownClassesAreWrittenBackUnchanged)
{
    streamtest::TTempDir temp;
    const struct {
        const char* Name;
        rtl::TFormFormat Format;
    } files[] = {{"form.bin", rtl::TFormFormat::Binary}, {"form.txt", rtl::TFormFormat::Text}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.Name);
        const rtl::TFormFile form = rtl::ReadFormFile(DataDir + "/all_values/" + file.Name);
        EXPECT_EQ(form.Format, file.Format);
        rtl::WriteFormFile(temp.File(file.Name), form);
        EXPECT_TRUE(SameBytes(ReadBytes(DataDir + "/all_values/" + file.Name), ReadBytes(temp.File(file.Name))));
    }
}

TEST(Conversion, DataAfterABinaryFormIsAnError)
{
    streamtest::TTempDir temp;
    const std::string name = temp.File("form.bin");
    // One byte is appended, so the form itself ends cleanly but the stream does not.
    streamtest::WriteBytes(name, ReadBytes(DataDir + "/all_values/form.bin") + "x");
    try {
        rtl::ReadFormFile(name);
        FAIL() << "no exception";
    } catch (const rtl::EReadError& error) {
        // The offset in the message must be where the extra byte sits, which is the size of the
        // untouched form: a form of N bytes gives "offset N".
        const std::string size = std::to_string(ReadBytes(DataDir + "/all_values/form.bin").size());
        EXPECT_EQ(error.Message(), name + ": offset " + size + ": Data after the end of the form");
    }
}

// Fault hook that returns EIO for the step named "rename" and 0 for every other step, so that only
// the final replacement of the file fails.
int FailRename(const char* Step)
{
    return std::strcmp(Step, "rename") == 0 ? EIO : 0;
}

TEST(Conversion, AFailedWriteLeavesTheOldFormFileWhole)
{
    streamtest::TTempDir temp;
    const std::string name = temp.File("form.txt");
    streamtest::WriteBytes(name, "old");
    const rtl::TFormFile form = rtl::ReadFormFile(DataDir + "/all_values/form.txt");
    // The hook is global, so it is cleared right after the write; EXPECT_THROW catches whatever is
    // thrown, so the reset is always reached.
    rtl::SetFileFaultHook(FailRename);
    EXPECT_THROW(rtl::WriteFormFile(name, form), rtl::EFCreateError);
    rtl::SetFileFaultHook(nullptr);
    // With the rename failing, the target must still hold exactly the bytes it held before.
    EXPECT_EQ(ReadBytes(name), "old");
}

// What the text cannot tell apart comes back in the type the text gives.
TEST(Conversion, ValuesTheTextCannotTellApartComeBackInTheCanonicalType)
{
    // Before is a value as another writer may store it, and After is the bytes it must come back
    // as after a trip through text, which keeps the value but not its stored type.
    const struct {
        std::string Before; // the value's bytes in a binary form
        std::string After;
    } cases[] = {
        {"\x04\x05\x00\x00\x00"s, "\x02\x05"s},                 // vaInt32 5: the smallest type
        {"\x13\xff\xff\xff\xff\xff\xff\xff\xff"s, "\x02\xff"s}, // vaInt64 -1
        {"\x0c\x02\x00\x00\x00"
         "ab"s,
         "\x06\x02"
         "ab"s},                                                            // vaLString of 2 bytes
        {"\x14\x02\x00\x00\x00\xc3\xa9"s, "\x06\x02\xc3\xa9"s},             // vaUTF8String: a byte string
        {"\x12\x01\x00\x00\x00\xe9\x00"s, "\x06\x01\xe9"s},                 // vaWString below 256: #233, a byte
        {"\x15\x01\x00\x00\x00\xac\x20"s, "\x12\x01\x00\x00\x00\xac\x20"s}, // vaUString: vaWString
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("value: " + Printable(row.Before));
        // The same prefix and suffix wrap each value into a whole form, so only the value's bytes
        // can differ between the two sides.
        const std::string form = "TPF0\x02TX\x00\x01P"s;
        const std::string end = "\x00\x00"s;
        EXPECT_TRUE(SameBytes(form + row.After + end,
                              streamtest::TextToBinary(streamtest::BinaryToText(form + row.Before + end))));
    }
}

} // namespace
