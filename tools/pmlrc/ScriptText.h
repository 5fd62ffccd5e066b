// The text encodings of resource scripts. Scripts saved by Windows tools are
// often UTF-16 with a byte-order mark; the rest of pmlrc works on bytes and
// keeps the text of strings as the script has it, which is UTF-8 for all
// scripts that carry a mark.
#pragma once

#include <cstdint>
#include <string>

namespace pmlrc {

// Bytes of a script file as the lexer reads them: a UTF-8 byte-order mark is
// dropped, UTF-16 (LE or BE, told by its mark) becomes UTF-8, anything else
// is returned as it is. A lone surrogate or an odd last byte becomes U+FFFD.
std::string DecodeScriptText(std::string Bytes);

// Appends the UTF-8 form of CodePoint (at most 0x10FFFF) to Out.
void AppendUtf8(std::string& Out, std::uint32_t CodePoint);

} // namespace pmlrc
