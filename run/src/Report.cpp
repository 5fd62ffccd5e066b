#include "Report.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace pmlrun {

void Report(const char* Part1, const char* Part2, const char* Part3, const char* Part4)
{
    char line[1024];
    std::size_t used = 0;
    for (const char* part : {"phrasemill: ", Part1, Part2, Part3, Part4}) {
        if (part == nullptr)
            continue;
        const std::size_t room = sizeof line - 1 - used;
        const std::size_t length = std::min(std::strlen(part), room);
        std::memcpy(line + used, part, length);
        used += length;
    }
    line[used++] = '\n';
    // A failed write to standard error has no one left to tell.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, used);
}

} // namespace pmlrun
