// A script in UTF-8 (#pragma code_page(65001)) gives the same strings to
// both resource compilers: windres, which converts them to the UTF-16 of
// Windows resources, and pmlrc, whose table keeps the script's bytes. The
// module's table (built from the script by pml_add_string_table) is
// compared with the string-table resources windres made of the same file.
#include <rtl/Modules.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Strict enough for a test: the table's bytes are UTF-8.
std::u16string FromUtf8(std::string_view Bytes)
{
    std::u16string text;
    for (std::size_t i = 0; i < Bytes.size();) {
        const auto lead = static_cast<unsigned char>(Bytes[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(Bytes.at(i + static_cast<std::size_t>(k))) & 0x3F);
        if (code >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(code);
        }
        i += static_cast<std::size_t>(length);
    }
    return text;
}

// The strings of a .res file: each RT_STRING resource holds a block of 16,
// block B identifiers (B - 1) * 16 to B * 16 - 1, each a 16-bit count and
// that many UTF-16 units.
std::map<unsigned, std::u16string> ResourceStrings(const char* Path)
{
    std::ifstream in(Path, std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto u16 = [&](std::size_t At) { return static_cast<unsigned>(file.at(At) | file.at(At + 1) << 8); };
    const auto u32 = [&](std::size_t At) { return u16(At) | u16(At + 2) << 16; };
    std::map<unsigned, std::u16string> strings;
    for (std::size_t entry = 0; entry + 8 <= file.size();) {
        const std::size_t dataSize = u32(entry);
        const std::size_t headerSize = u32(entry + 4);
        // Type and name: 0xFFFF and a number, or a name (not used for strings).
        const bool numbered = u16(entry + 8) == 0xFFFF && u16(entry + 12) == 0xFFFF;
        if (numbered && u16(entry + 10) == 6) {
            const unsigned block = u16(entry + 14);
            std::size_t at = entry + headerSize;
            for (unsigned i = 0; i < 16; ++i) {
                const unsigned length = u16(at);
                std::u16string text;
                for (unsigned k = 0; k < length; ++k)
                    text += static_cast<char16_t>(u16(at + 2 + 2 * k));
                if (length > 0)
                    strings[(block - 1) * 16 + i] = text;
                at += 2 + 2 * length;
            }
        }
        entry += (headerSize + dataSize + 3) & ~std::size_t{3};
    }
    return strings;
}

TEST(Utf8Script, WindresAndPmlrcGiveTheSameStrings)
{
    const std::map<unsigned, std::u16string> resources = ResourceStrings(WINDRES_OUTPUT);
    const rtl::TLibModule* module = rtl::FindModule(rtl::ModuleHInstance());
    ASSERT_NE(module, nullptr);
    ASSERT_NE(module->StringTable, nullptr);
    std::map<unsigned, std::u16string> table;
    for (std::size_t i = 0; i < module->StringTable->Count; ++i) {
        const rtl::TStringTableEntry& entry = module->StringTable->Entries[i];
        table[entry.Identifier] = FromUtf8(std::string_view(entry.Text, entry.Length));
    }
    EXPECT_EQ(table.size(), 10u);
    EXPECT_EQ(table, resources);
    EXPECT_EQ(table[4], u"😀 lächeln, ça va, Øresund");
}

} // namespace
