// Class and component names are identifiers, which compare without case,
// the same under every locale.
#pragma once

#include <rtl/Ascii.h>

namespace phrasemill {

using rtl::SameText;

} // namespace phrasemill
