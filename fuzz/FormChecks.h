// Checks shared by the binary and the text form targets.
#pragma once

#include <rtl/FormTree.h>

#include <optional>
#include <string>

namespace pmlfuzz {

// Converts a binary form to text, the text to binary, and that binary to
// text again: the two texts must be equal, since a text written from a
// binary already holds only what text can tell apart. Returns the binary
// the text gave, or nothing when the binary holds what text cannot
// express (an infinite float, a name that is no identifier: EWriteError).
std::optional<std::string> CheckBinaryTextRoundTrip(const std::string& Binary);

// Reads Form into live components of the registered classes (forms, data
// modules, the translator, the stream tests' gadgets). A form the reader
// rejects must be rejected with a read error; a form it accepts is written
// from the live components, read and written again, and the two writes
// must be equal. The translators' file names are pointed at a properties
// file in the scratch directory first, so that a form never names a file
// of this machine to read or to write.
void CheckLiveComponents(rtl::TFormObject Form);

} // namespace pmlfuzz
