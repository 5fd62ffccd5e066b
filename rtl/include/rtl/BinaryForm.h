// The binary form: the classic component stream. The signature "TPF0",
// then the root object: an optional prefix byte ($F0 or'ed with the filer
// flags, followed by the child position when ffChildPos is set), the class
// name and the name as short strings (one length byte), the properties
// (each a short-string name and a value: a type byte and its payload) up to
// a zero byte, the children up to a zero byte.
#pragma once

#include <rtl/FormTree.h>
#include <rtl/Streams.h>

#include <string>
#include <string_view>

namespace rtl {

inline constexpr std::string_view FilerSignature = "TPF0";

// Reads one form from Stream's position and leaves the position right after
// it. Throws EReadError naming the byte offset (and SourceName, when
// given): "form.bin: offset 57: Unexpected end of stream".
TFormObject ReadBinaryForm(TStream& Stream, const std::string& SourceName = {});

// Writes the signature and Root. Throws EWriteError naming the element for
// what the binary form cannot hold: a name or short string over 255 bytes,
// an integer outside its type, a null value inside a list.
void WriteBinaryForm(TStream& Stream, const TFormObject& Root);

} // namespace rtl
