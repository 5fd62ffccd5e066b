// Checks shared by the binary and the text form targets.
#pragma once

#include <rtl/FormTree.h>

#include <optional>
#include <string>

namespace pmlfuzz {

// Converts a binary form to text and back, which stores every value as the
// writer does (FormFiles.h lists what text cannot tell apart), and does it
// once more: the second round must give the binary of the first. Returns
// that binary, or nothing when Binary holds what text cannot express (an
// infinite float, a name that is no identifier: EWriteError).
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
