// The text form: the readable twin of the binary form.
//
//   object Form1: TForm1
//     Tag = 3
//     Caption = 'Can''t save'#13#10'Retry?'
//     Strings = (
//       'one'
//       2)
//     object Phrasemill1: TPhrasemill
//     end
//   end
//
// Objects open with object, inherited or inline (name and colon optional, a
// child position in brackets after the class), hold their properties and
// then their children, and close with end. Values: integers (decimal, or
// hexadecimal after $), floats (with a suffix s, d or c for single, date
// and currency), strings as quoted runs ('' for a quote) and #nn codes,
// joined across lines with +, identifiers (dotted for component
// references), True, False, nil, Null, sets [a, b], lists ( ... ), binary
// data {0A1B}, collections <item ... end>.
#pragma once

#include <rtl/FormTree.h>
#include <rtl/Streams.h>

#include <string>

namespace rtl {

// Reads the form that fills the rest of Stream. Lines may end in LF, CR LF
// or CR; a UTF-8 byte-order mark at the start is skipped. Throws EReadError
// "form.txt:12: message" (SourceName, when given, and the line).
//
// A #nn code up to 255 stands for that byte and a string made of such
// bytes is a byte string (vaString, or vaLString beyond 255 bytes); a code
// above 255 makes the whole string a UTF-16 string (vaWString), whose
// quoted bytes are then read as UTF-8.
TFormObject ReadTextForm(TStream& Stream, const std::string& SourceName = {});

// Writes Root in the classic layout: two spaces of indentation per level,
// CR LF line ends, "Name = value"; a list's items on lines of their own
// with the closing parenthesis right after the last; strings longer than
// 64 characters begun on a new line and split every 64 characters with a
// "+" at the end of each line. Control characters are written as #nn
// codes, bytes 128 to 255 as they are inside the quotes, so UTF-8 texts
// stay readable (a split never cuts a UTF-8 sequence). Throws EWriteError
// for what text cannot express: a name that is not an identifier, an
// infinite or NaN float.
void WriteTextForm(TStream& Stream, const TFormObject& Root);

} // namespace rtl
