// The binary form reader (the lossless form tree), ObjectBinaryToText and
// ObjectTextToBinary, and the reader of live components, on any bytes.
#include "Checks.h"
#include "FormChecks.h"

#include <rtl/BinaryForm.h>
#include <rtl/Streams.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string input(reinterpret_cast<const char*>(Data), Size);
    rtl::TFormObject form;
    std::size_t consumed = 0;
    try {
        rtl::TMemoryStream stream(input);
        form = rtl::ReadBinaryForm(stream);
        consumed = static_cast<std::size_t>(stream.Position());
    } catch (const rtl::EReadError&) {
        return 0;
    }

    // The tree keeps every value as stored: written and read again it is
    // the same tree.
    rtl::TMemoryStream written;
    rtl::WriteBinaryForm(written, form);
    rtl::TMemoryStream again(written.DataString());
    pmlfuzz::Require(rtl::ReadBinaryForm(again) == form, "a binary form written from its tree reads as the same tree");

    pmlfuzz::CheckBinaryTextRoundTrip(input.substr(0, consumed));
    pmlfuzz::CheckLiveComponents(std::move(form));
    return 0;
}
