// Every contender is checked once before it is timed: a lookup that
// silently gives the original back would make any figure meaningless.
#pragma once

#include <string>
#include <string_view>

namespace PmlBench {

// Empty when Actual is Expected, else a message that shows both.
inline std::string Mismatch(std::string_view What, std::string_view Expected, std::string_view Actual)
{
    if (Expected == Actual)
        return {};
    return std::string(What).append(": expected \"").append(Expected).append("\", got \"").append(Actual).append("\"");
}

} // namespace PmlBench
