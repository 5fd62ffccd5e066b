// Texts in a code page to UTF-16 and back, by the system's own tables:
// iconv on POSIX systems, MultiByteToWideChar and WideCharToMultiByte on
// Windows. Texts are bytes in the ANSI code page (GetACP); what shows them
// to the user needs their characters.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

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
