// Conversions between the UTF-16 strings of the component stream and the
// byte strings (UTF-8) of the rest of the platform.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// Appends the UTF-16 form of UTF-8 Bytes; a byte that starts no valid
// sequence stands for the character of that code.
void AppendUtf8AsUtf16(std::u16string& Out, std::string_view Bytes);

// UTF-8 of Units; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Units);

} // namespace rtl
