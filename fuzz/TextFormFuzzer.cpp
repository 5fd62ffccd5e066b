// The text form reader (the lossless form tree), ObjectTextToBinary and
// ObjectBinaryToText, and the reader of live components, on any bytes.
#include "Checks.h"
#include "FormChecks.h"

#include <rtl/FormFiles.h>
#include <rtl/Streams.h>
#include <rtl/TextForm.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string input(reinterpret_cast<const char*>(Data), Size);
    rtl::TFormObject form;
    try {
        rtl::TMemoryStream stream(input);
        form = rtl::ReadTextForm(stream);
    } catch (const rtl::EReadError&) {
        return 0;
    }

    // The binary the text gives already holds every value as the writer
    // stores it, so binary -> text -> binary gives it back byte for byte.
    std::string binary;
    try {
        rtl::TMemoryStream in(input);
        rtl::TMemoryStream out;
        rtl::ObjectTextToBinary(in, out);
        binary = out.DataString();
    } catch (const rtl::EWriteError&) {
        // Text can say what the binary form cannot hold: a name over 255 bytes.
    }
    if (!binary.empty()) {
        if (const auto again = pmlfuzz::CheckBinaryTextRoundTrip(binary))
            pmlfuzz::RequireSame(binary, *again, "binary -> text -> binary gives the same binary");
    }
    pmlfuzz::CheckLiveComponents(std::move(form));
    return 0;
}
