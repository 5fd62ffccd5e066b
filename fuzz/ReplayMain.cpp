// The replay program of a fuzz target: runs LLVMFuzzerTestOneInput on each
// file given, and on each file inside each directory given (in name order),
// without libFuzzer, so that a failing input can be debugged with any
// compiler and debugger. A failing input stops the program as it stops the
// fuzzer: with a check message and abort(), a sanitizer report, or an
// uncaught exception.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& Argument)
{
    std::vector<std::filesystem::path> inputs;
    if (!std::filesystem::is_directory(Argument)) {
        inputs.push_back(Argument);
        return inputs;
    }
    for (const auto& entry : std::filesystem::directory_iterator(Argument))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_DIRECTORY...\n", argv[0]);
        return 2;
    }
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (!std::filesystem::exists(argv[i], error)) {
            std::fprintf(stderr, "%s: no such file or directory\n", argv[i]);
            return 2;
        }
        for (const std::filesystem::path& input : InputsOf(argv[i])) {
            std::ifstream in(input, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
                return 2;
            }
            const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::fprintf(stderr, "running %s (%zu bytes)\n", input.c_str(), data.size());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
            ++count;
        }
    }
    std::fprintf(stderr, "%d inputs ran clean\n", count);
    return 0;
}
