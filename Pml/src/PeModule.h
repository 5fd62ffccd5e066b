// Reading a loaded PE module: its headers and the imports its import table
// and its delay-load import table name. Nothing here writes.
#pragma once

#include <Pml/Visibility.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Pml {

// One imported function and the slot of the module's import address table
// that the module's calls of it go through.
struct PML_HIDDEN TPeImport {
    const char* Library = "";   // the DLL's name as the module names it ("USER32.dll")
    const char* Name = nullptr; // null for an import by ordinal
    unsigned Ordinal = 0;       // the ordinal of an import by ordinal
    void** Slot = nullptr;
    bool Delayed = false; // from the delay-load table: the slot leads to a loading stub until the first call
};

// A loaded module read from its base address (its HMODULE).
class PML_HIDDEN TPeModule {
public:
    explicit TPeModule(const void* Base) : FBase(static_cast<const unsigned char*>(Base)) {}

    // Checks the headers and reads both import tables into Imports. Returns
    // an empty string, or what is wrong with them, naming Path.
    std::string ReadImports(const std::string& Path, std::vector<TPeImport>& Imports);

    // True when [Address, Address + Size) lies inside the loaded image (once
    // ReadImports has read its size).
    bool Contains(const void* Address, std::size_t Size = 1) const;

private:
    // Count objects of type T at RVA, or null when they lie outside the
    // image or are misaligned.
    template <typename T>
    const T* At(std::uint32_t Rva, std::size_t Count = 1) const;
    // The zero-terminated name at RVA, or null when it runs out of the image.
    const char* NameAt(std::uint32_t Rva) const;
    std::string ReadThunks(const char* Library, std::uint32_t NamesRva, std::uint32_t SlotsRva, bool Delayed,
                           const std::string& Path, std::vector<TPeImport>& Imports) const;

    const unsigned char* FBase;
    std::size_t FSize = 0;
};

} // namespace Pml
