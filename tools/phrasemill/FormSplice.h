// Replacing one object of a form file in the file's own bytes, so that
// everything around it stays exactly as it was: the bytes of a binary form,
// the lines (layout, indentation, line ends) of a text form.
#pragma once

#include "ObjectPath.h"

#include <rtl/FormTree.h>

#include <optional>
#include <string>
#include <string_view>

namespace phrasemill {

// Bytes is a binary form file whose tree is Root. Returns the file with the
// object at Path stored as Changed instead, or nullopt when the object's
// bytes are not where and what its position says.
std::optional<std::string> SpliceBinaryObject(std::string_view Bytes, const rtl::TFormObject& Root,
                                              const TObjectPath& Path, const rtl::TFormObject& Changed);

// Text is a text form file whose tree is Root. Returns the text with the
// lines of the object at Path (from its object line to its end line)
// replaced by Changed in the standard layout, indented as the object line
// was and ended as it was. Nullopt when the object does not have lines of
// its own (another element shares its first or last line).
std::optional<std::string> SpliceTextObject(std::string_view Text, const rtl::TFormObject& Root,
                                            const TObjectPath& Path, const rtl::TFormObject& Changed);

// The line end the text uses first (CR LF, LF or CR); CR LF when it has none.
std::string_view LineEndOf(std::string_view Text);

} // namespace phrasemill
