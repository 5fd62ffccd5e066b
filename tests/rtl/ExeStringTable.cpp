/*
 * Builds the test executable's string table and module record, and registers that module when the
 * program starts. Each entry pairs an identifier from ExeStringTable.h with an explicit byte
 * length, so the embedded NUL and the 5000-byte text are stored exactly.
 */
#include "ExeStringTable.h"

#include <array>
#include <iterator>

namespace rtltest {

namespace {

constexpr std::size_t LongLength = 5000;

// Cycles a to z, so byte i is 'a' + i % 26. The extra final element stays zero.
constexpr std::array<char, LongLength + 1> MakeLongText()
{
    std::array<char, LongLength + 1> text{};
    for (std::size_t i = 0; i < LongLength; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}
constexpr auto LongTextBytes = MakeLongText();

const rtl::TStringTableEntry Entries[] = {
    {ExeStringZero, 4, "zero"},
    {ExeStringOne, 7, "exe one"},
    {ExeStringEight, 8, "abcdefgh"},
    {ExeStringNul, 8, "nul\0byte"},
    {ExeStringLong, LongLength, LongTextBytes.data()},
    {ExeStringLast, 4, "last"},
};

} // namespace

std::string LongText()
{
    return std::string(LongTextBytes.data(), LongLength);
}

const rtl::TStringTable ExeTable{Entries, std::size(Entries)};
rtl::TLibModule ExeModule{nullptr, rtl::ModuleHInstance(), nullptr, &ExeTable};

namespace {

// Defined after the record: statics of one file start in order.
rtl::TModuleRegistration Registration(&ExeModule);

} // namespace

} // namespace rtltest
