// Helpers of the stream tests: byte-exact comparisons with readable
// failures, files, a temporary directory, and forms of live components.
#pragma once

#include <rtl/Component.h>
#include <rtl/Filer.h>
#include <rtl/FormFiles.h>
#include <rtl/FormTree.h>
#include <rtl/Streams.h>

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace streamtest {

// Control characters and bytes from 127 as \xNN, CR and LF as \r and \n.
inline std::string Printable(const std::string& Bytes)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : Bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 32 || c >= 127)
            out += std::string("\\x") + Hex[c >> 4] + Hex[c & 15];
        else
            out += static_cast<char>(c);
    }
    return out;
}

// Success when the two byte strings are equal; otherwise says where they
// first differ and shows the bytes around that place.
inline ::testing::AssertionResult SameBytes(const std::string& Expected, const std::string& Actual)
{
    if (Expected == Actual)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < Expected.size() && at < Actual.size() && Expected[at] == Actual[at])
        ++at;
    const std::size_t from = at < 24 ? 0 : at - 24;
    return ::testing::AssertionFailure() << "sizes " << Expected.size() << " and " << Actual.size()
                                         << ", first difference at offset " << at << "\n  expected: ..."
                                         << Printable(Expected.substr(from, 64)) << "\n  actual:   ..."
                                         << Printable(Actual.substr(from, 64));
}

inline std::string ReadBytes(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + FileName);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& FileName, const std::string& Data)
{
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
}

using pmltest::TTempDir;

// Root written by TWriter, as the bytes of a form file of that kind.
inline std::string WriteForm(rtl::TComponent* Root, rtl::TFormFormat Format)
{
    rtl::TMemoryStream stream;
    rtl::TWriter writer(stream, Format);
    writer.WriteRootComponent(Root);
    return stream.DataString();
}

// A form file's bytes converted to the other kind.
inline std::string BinaryToText(const std::string& Binary)
{
    rtl::TMemoryStream input(Binary), output;
    rtl::ObjectBinaryToText(input, output);
    return output.DataString();
}

inline std::string TextToBinary(const std::string& Text)
{
    rtl::TMemoryStream input(Text), output;
    rtl::ObjectTextToBinary(input, output);
    return output.DataString();
}

} // namespace streamtest
