// Replacing a file atomically through a temporary file beside it, with a
// message that blames the right thing when the directory refuses that file.
#pragma once

#include <functional>
#include <string>

namespace phrasemill {

// Runs Write, which replaces FileName. When that fails because the
// directory lets nobody create the temporary file, throws
// rtl::EFCreateError saying so: the file itself may well be writable, and
// "Cannot create file" alone points at the wrong culprit. Other errors
// pass as they are.
void Writing(const std::string& FileName, const std::function<void()>& Write);

} // namespace phrasemill
