# Writes the bytes of INPUT as a C++ array named NAME into OUTPUT (a header).
file(READ "${INPUT}" hex HEX)
file(SIZE "${INPUT}" size)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by EmbedResource.cmake; do not edit.
#pragma once
#include <cstddef>
namespace PmlPackage {
inline constexpr unsigned char ${NAME}[] = {
    ${bytes}
};
inline constexpr std::size_t ${NAME}Size = ${size};
} // namespace PmlPackage
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
