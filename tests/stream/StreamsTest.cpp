/*
 * Checks the in-memory and file streams of rtl. The tests cover how a memory stream grows when
 * written past its end, how seeks from each origin work, and how short reads and seeks before the
 * start raise errors that give the offset. A file stream opened by name is shown to read but not
 * write, and a missing file gives an open error that carries the system's message.
 */
#include "StreamTestSupport.h"

#include <rtl/Streams.h>
#include <rtl/SysUtils.h>

#include "SystemErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Streams, MemoryStreamReadsWritesAndSeeks)
{
    rtl::TMemoryStream stream;
    stream.WriteBuffer("abcdef");
    EXPECT_EQ(stream.Size(), 6u);
    // The position is 8 while the size is 6, so the next write has to fill bytes 6 and 7 with
    // zeros, giving a size of 9.
    stream.SetPosition(8);
    stream.WriteBuffer("z");
    EXPECT_EQ(stream.DataString(), std::string("abcdef\0\0z", 9)) << "a write past the end fills the gap";
    // Four bytes back from the end of 9 bytes lands at 5.
    EXPECT_EQ(stream.Seek(-4, rtl::TSeekOrigin::soEnd), 5u);
    char buffer[3];
    stream.ReadBuffer(buffer, 3);
    // Bytes 5 to 7 are the last letter of the first write and the two filler zeros.
    EXPECT_EQ(std::string(buffer, 3), std::string("f\0\0", 3));
    EXPECT_EQ(stream.ReadRest(), "z");
    // At the end, Read returns 0 instead of throwing as ReadBuffer does.
    EXPECT_EQ(stream.Read(buffer, 3), 0u);
}

TEST(Streams, ShortReadsAndBadSeeksThrowWithTheOffset)
{
    rtl::TMemoryStream stream(std::string("abcde"));
    stream.SetPosition(3);
    char buffer[5];
    try {
        // From offset 3 of 5 bytes only 2 are left, so asking for 5 fails.
        stream.ReadBuffer(buffer, 5);
        FAIL() << "no exception";
    } catch (const rtl::EReadError& error) {
        EXPECT_STREQ(error.what(), "Stream read error at offset 3: 5 bytes wanted, 2 left");
    }
    try {
        stream.Seek(-6, rtl::TSeekOrigin::soCurrent); // the failed read moved to the end
        FAIL() << "no exception";
    } catch (const rtl::EStreamError& error) {
        // The position is 5 after the failed read, and 5 - 6 gives -1.
        EXPECT_STREQ(error.what(), "Seek to -1 before the start of the stream");
    }
}

TEST(Streams, FileStreamReadsAndRefusesToWrite)
{
    streamtest::TTempDir temp;
    const std::string name = temp.File("data.bin");
    streamtest::WriteBytes(name, "0123456789");
    rtl::TFileStream stream(name);
    EXPECT_EQ(stream.Size(), 10u);
    stream.SetPosition(4);
    EXPECT_EQ(stream.ReadRest(), "456789");
    // A stream opened by name alone refuses to be written.
    EXPECT_THROW(stream.WriteBuffer("x"), rtl::EWriteError);

    try {
        rtl::TFileStream missing(temp.File("missing.bin"));
        FAIL() << "no exception";
    } catch (const rtl::EFOpenError& error) {
        // The message ends with the system's own text for a file that is not found.
        EXPECT_EQ(error.Message(), "Cannot open file \"" + temp.File("missing.bin") + "\". " +
                                       rtl::SysErrorMessage(pmltest::ErrorFileNotFound));
    }
}

} // namespace
