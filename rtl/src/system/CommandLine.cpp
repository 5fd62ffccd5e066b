// Splitting a command line into arguments, the same on every system.
#include <rtl/CommandLine.h>

namespace rtl {

// Splits on spaces and tabs outside quotes; a quote toggles quoting and is dropped, so "" alone
// still gives one empty argument. Blank input gives no arguments.
std::vector<std::string> CommandLineToArgv(std::string_view CommandLine)
{
    std::vector<std::string> arguments;
    std::size_t i = 0;
    const std::size_t n = CommandLine.size();
    for (;;) {
        while (i < n && (CommandLine[i] == ' ' || CommandLine[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        std::string argument;
        bool quoted = false;
        while (i < n && (quoted || (CommandLine[i] != ' ' && CommandLine[i] != '\t'))) {
            const char c = CommandLine[i];
            if (c == '\\') {
                std::size_t backslashes = 0;
                while (i < n && CommandLine[i] == '\\') {
                    ++backslashes;
                    ++i;
                }
                // Backslashes count only before a quote: 2n of them give n and the quote toggles;
                // 2n+1 give n and a literal quote, so three backslashes then a quote give one
                // backslash and a quote.
                if (i < n && CommandLine[i] == '"') {
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(backslashes, '\\');
                }
            } else if (c == '"') {
                quoted = !quoted;
                ++i;
            } else {
                argument += c;
                ++i;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

} // namespace rtl
