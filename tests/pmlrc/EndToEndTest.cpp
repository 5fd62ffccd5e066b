// A module built with pml_add_string_table from EndToEnd/strings.rc and
// EndToEnd/more.rc: the generated table registers the module, and its
// strings come back byte for byte through LoadStringA and LoadResString.
#include "strings_res.h"

#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Record is the generated record for a named string. For an unnamed string there is no record to
// load through LoadResString.
struct TExpectedString {
    unsigned Identifier;
    const rtl::TResStringRec* Record; // null for a string the scripts do not name
    std::string Text;
};

// Every byte value 0 to 255 in order, including the zero byte, for the all-bytes string.
std::string AllBytes()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// The module's table count is checked against this array, so the array must list every string in
// the table. The s suffix keeps the embedded "\0" in the bytes row.
const TExpectedString ExpectedStrings[] = {
    {0, &ResStr_IDS_FIRST, "first"},
    {1, &ResStr_IDS_HELLO, "Hello, world"},
    {2, &ResStr_IDS_QUOTED, "Say \"cheese\" \\o/"},
    {3, &ResStr_IDS_BYTES, "nul:\0:high:\377\200:utf8:Gr\303\274\303\237e"s},
    {4, &ResStr_IDS_EMPTY, ""},
    {5, &ResStr_IDS_ALL_BYTES, AllBytes()},
    {107, nullptr, "unnamed"},
    {65535, &ResStr_IDS_LAST, "last"},
};

// The string is built from the returned length, not by scanning for a zero, so embedded zero bytes
// survive. The 1024-byte buffer exceeds the longest expected string (256 bytes).
std::string LoadStringOf(unsigned Identifier)
{
    char buffer[1024];
    const int length = LoadStringA(rtl::ModuleHInstance(), Identifier, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(length));
}

TEST(EndToEndTest, TheModuleRegistersItsTable)
{
    const rtl::TLibModule* module = rtl::FindModule(rtl::ModuleHInstance());
    ASSERT_NE(module, nullptr);
    ASSERT_NE(module->StringTable, nullptr);
    EXPECT_EQ(module->StringTable->Count, std::size(ExpectedStrings));
}

TEST(EndToEndTest, LoadsEveryString)
{
    for (const TExpectedString& row : ExpectedStrings) {
        SCOPED_TRACE(row.Identifier);
        EXPECT_EQ(LoadStringOf(row.Identifier), row.Text);
        if (row.Record) {
            EXPECT_EQ(*row.Record->Module, rtl::ModuleHInstance());
            EXPECT_EQ(row.Record->Identifier, row.Identifier);
            EXPECT_EQ(LoadResString(row.Record), row.Text);
        }
    }
    // Identifiers absent from the table must load as an empty string.
    for (const unsigned missing : {6u, 100u, 65534u}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(LoadStringOf(missing), "");
    }
}

} // namespace
