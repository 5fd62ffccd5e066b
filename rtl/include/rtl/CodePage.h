// Texts in a code page to UTF-16 and back, by the system's own tables:
// iconv on POSIX systems, MultiByteToWideChar and WideCharToMultiByte on
// Windows. Texts are bytes in the ANSI code page (GetACP); what shows them
// to the user needs their characters.
#pragma once

#include <rtl/Types.h>

#include <string>
#include <string_view>

namespace rtl {

// Texts in the process's ANSI code page (GetACP) to UTF-16 and back, for
// string loads on any thread: exact or not at all, and without allocating.
// Each writes at most Capacity units to Out (not terminated) and returns how
// many it wrote; NotExact when Text holds what the other side cannot hold
// exactly (bytes that are no character of the code page, a character
// outside it, a lone surrogate); NoRoom when Text is exact but does not fit.
// Out may be written to when they fail. A text never needs more UTF-16 units
// than it has bytes, nor more bytes than three per unit. On POSIX systems the code page is the environment's when the
// process first converts, as Windows fixes it when the process starts.
constexpr int NotExact = -1;
constexpr int NoRoom = -2;
int AnsiToUtf16(std::string_view Text, WCHAR* Out, int Capacity);
int Utf16ToAnsi(std::basic_string_view<WCHAR> Text, char* Out, int Capacity);

class TCodePageConverter {
public:
    // CodePage as GetACP gives it: 125x, 2859x, 65001 ... The user's own code
    // page converts as the user's locale does (on a POSIX system an Arabic
    // locale in ISO-8859-6 reports 1256, whose letters lie elsewhere).
    explicit TCodePageConverter(unsigned CodePage);
    ~TCodePageConverter();
    TCodePageConverter(const TCodePageConverter&) = delete;
    TCodePageConverter& operator=(const TCodePageConverter&) = delete;

    // False when the system cannot convert that code page; Decode and
    // Encode then give empty texts.
    bool Available() const;
    // Bytes that are not valid in the code page become U+FFFD.
    std::u16string Decode(std::string_view Bytes) const;
    // Characters the code page cannot hold become '?'.
    std::string Encode(std::u16string_view Text) const;

private:
    // Windows converts by the code page's number; iconv by the converters
    // opened for it.
    [[maybe_unused]] unsigned FCodePage;
    [[maybe_unused]] void* FDecoder = nullptr;
    [[maybe_unused]] void* FEncoder = nullptr;
};

} // namespace rtl
