// Reading the import tables of a PE image: PE32 (32-bit Windows) and PE32+
// (64-bit), the import directory and the delay-load import directory.
//
// The image is laid out as the loader maps it, each section at its relative
// virtual address (RVA): a loaded module at its base address, or a file that
// a test has laid out the same way. Fields are read by their offsets in the
// format, little-endian, with every offset checked against the image's size,
// so the reader compiles and runs on any system and reads images of either
// width on either. Nothing here writes.
#pragma once

#include <Pml/ImportSlots.h>
#include <Pml/Visibility.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Pml {

// One imported function and the entry of the image's import address table
// that calls of it go through.
struct PML_HIDDEN TPeImport {
    const char* Library = "";   // the DLL's name as the image names it ("USER32.dll")
    const char* Name = nullptr; // null for an import by ordinal
    unsigned Ordinal = 0;       // the ordinal of an import by ordinal
    std::uint32_t SlotRva = 0;  // the address table entry, relative to the image's base
    bool Delayed = false;       // from the delay-load table: the entry leads to a loading stub until the first call
};

class PML_HIDDEN TPeImage {
public:
    // Image: the first byte of the image. HeaderSize: how many bytes the
    // headers may be read from (a loaded module's first page holds them);
    // once read, the image's own size (SizeOfImage) bounds every read.
    TPeImage(const void* Image, std::size_t HeaderSize)
        : FBase(static_cast<const unsigned char*>(Image)), FSize(HeaderSize)
    {
    }

    // Checks the headers and reads both import tables, in table order, into
    // Imports. Path names the image in messages.
    TSlotError ReadImports(const std::string& Path, std::vector<TPeImport>& Imports);

    // After ReadImports: true for PE32+ (8-byte entries), false for PE32.
    bool Is64Bit() const { return FIs64Bit; }
    // After ReadImports: the size of the image (SizeOfImage).
    std::size_t Size() const { return FSize; }

private:
    // The little-endian value at Offset; Ok turns false when it lies
    // outside the image.
    std::uint64_t Read(std::uint64_t Offset, unsigned Bytes, bool& Ok) const;
    // The zero-terminated name at Rva, or null when it runs out of the image.
    const char* NameAt(std::uint64_t Rva) const;
    TSlotError ReadThunks(const char* Library, std::uint32_t NamesRva, std::uint32_t SlotsRva, bool Delayed,
                          const std::string& Path, std::vector<TPeImport>& Imports) const;

    const unsigned char* FBase;
    std::size_t FSize;
    bool FIs64Bit = false;
};

} // namespace Pml
