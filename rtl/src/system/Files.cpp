// Whole-file reading, the same on every system: through TFileStream, whose
// peers open and read the system's files.
#include <rtl/Files.h>

#include <rtl/Streams.h>

namespace rtl {

std::string ReadWholeFile(const std::string& FileName)
{
    TFileStream file(FileName);
    std::string contents;
    char block[65536];
    while (const std::size_t got = file.Read(block, sizeof block))
        contents.append(block, got);
    return contents;
}

} // namespace rtl
