// Reading and writing test files byte for byte, without the code under test.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace rtltest {

inline std::string ReadBytes(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& FileName, const std::string& Data)
{
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
}

} // namespace rtltest
