/*
 * Reads a loaded 64-bit PE module in place, starting from its base address. ReadImports checks the
 * DOS and NT headers and takes SizeOfImage as the bound for later reads. It then walks the import
 * and delay-load descriptor tables, and for each descriptor ReadThunks walks its name table and
 * address table side by side, appending one TPeImport per entry. Every descriptor, thunk and name
 * is reached through At or NameAt, which return null for anything outside that bound. Contains
 * uses the same size, so it means something only after ReadImports has set it.
 */
#include "PeModule.h"

#include <rtl/WinApi.h>

#include <cstring>

namespace Pml {

template <typename T>
const T* TPeModule::At(std::uint32_t Rva, std::size_t Count) const
{
    // The count is compared by division, so Rva + Count * sizeof(T) is never computed and cannot
    // overflow. With FSize 0x1000 and an 8-byte T at Rva 0xFF8, (0x1000 - 0xFF8) / 8 is 1: a Count
    // of 1 passes and 2 fails. A misaligned address also gives null.
    if (Rva > FSize || Count > (FSize - Rva) / sizeof(T) ||
        (reinterpret_cast<std::uintptr_t>(FBase) + Rva) % alignof(T))
        return nullptr;
    return reinterpret_cast<const T*>(FBase + Rva);
}

const char* TPeModule::NameAt(std::uint32_t Rva) const
{
    // An RVA of 0 names nothing. memchr searches only up to the image's end, so a name with no
    // terminator inside the image gives null.
    if (Rva == 0 || Rva >= FSize)
        return nullptr;
    const void* end = std::memchr(FBase + Rva, '\0', FSize - Rva);
    return end != nullptr ? reinterpret_cast<const char*>(FBase + Rva) : nullptr;
}

bool TPeModule::Contains(const void* Address, std::size_t Size) const
{
    const auto start = reinterpret_cast<std::uintptr_t>(Address);
    const auto base = reinterpret_cast<std::uintptr_t>(FBase);
    // Comparing offsets instead of computing start + Size avoids overflow. A start at or past base
    // + FSize is outside even when Size is 0.
    return start >= base && start - base < FSize && FSize - (start - base) >= Size;
}

// The name table (OriginalFirstThunk) says what each slot of the address
// table (FirstThunk) imports; binding overwrites only the address table.
// A module without a name table has its names in the address table until
// it is bound, and nothing to tell afterwards.
std::string TPeModule::ReadThunks(const char* Library, std::uint32_t NamesRva, std::uint32_t SlotsRva, bool Delayed,
                                  const std::string& Path, std::vector<TPeImport>& Imports) const
{
    for (std::uint32_t i = 0;; ++i) {
        // Thunks are 8 bytes, because ReadImports accepts only PE32+ images.
        const std::uint32_t offset = i * sizeof(IMAGE_THUNK_DATA64);
        const IMAGE_THUNK_DATA64* name = At<IMAGE_THUNK_DATA64>(NamesRva + offset);
        const IMAGE_THUNK_DATA64* slot = At<IMAGE_THUNK_DATA64>(SlotsRva + offset);
        // Both entries are checked before the terminator test, so a table whose address table ends
        // early fails even at its zero entry.
        if (name == nullptr || slot == nullptr)
            return "cannot read the imports of " + Path + ": the import table of " + Library + " runs out of the image";
        // A zero name-table entry ends the library's list.
        if (name->u1.AddressOfData == 0)
            return {};
        TPeImport import;
        import.Library = Library;
        import.Slot = reinterpret_cast<void**>(const_cast<IMAGE_THUNK_DATA64*>(slot));
        import.Delayed = Delayed;
        // The high bit marks an import by ordinal, whose low 16 bits are the ordinal.
        if (IMAGE_SNAP_BY_ORDINAL64(name->u1.Ordinal)) {
            import.Ordinal = static_cast<unsigned>(IMAGE_ORDINAL64(name->u1.Ordinal));
        } else {
            // IMAGE_IMPORT_BY_NAME: a 16-bit hint, then the name.
            const std::uint64_t byName = name->u1.AddressOfData;
            import.Name = byName < FSize - 2 ? NameAt(static_cast<std::uint32_t>(byName) + 2) : nullptr;
            if (import.Name == nullptr)
                return "cannot read the imports of " + Path + ": an import name of " + Library +
                       " lies outside the image";
        }
        Imports.push_back(import);
    }
}

std::string TPeModule::ReadImports(const std::string& Path, std::vector<TPeImport>& Imports)
{
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(FBase);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return "cannot read the imports of " + Path + ": it has no DOS header";
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(FBase + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return "cannot read the imports of " + Path + ": it is no 64-bit PE image";
    // FSize is 0 until here, so At and NameAt reject everything before the headers are read.
    FSize = nt->OptionalHeader.SizeOfImage;
    const IMAGE_DATA_DIRECTORY* directories = nt->OptionalHeader.DataDirectory;
    const DWORD directoryCount = nt->OptionalHeader.NumberOfRvaAndSizes;

    // Each table ends with an empty descriptor or with its directory's size,
    // whichever comes first.
    const auto entries = [&](DWORD Index, std::size_t EntrySize) -> std::uint32_t {
        // A directory past NumberOfRvaAndSizes counts as empty. A Size of 100 with 20-byte
        // descriptors gives 5 descriptors.
        return directoryCount > Index ? directories[Index].Size / static_cast<DWORD>(EntrySize) : 0;
    };
    const std::uint32_t importCount = entries(IMAGE_DIRECTORY_ENTRY_IMPORT, sizeof(IMAGE_IMPORT_DESCRIPTOR));
    for (std::uint32_t i = 0; i < importCount; ++i) {
        const auto* descriptor = At<IMAGE_IMPORT_DESCRIPTOR>(directories[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress +
                                                             i * sizeof(IMAGE_IMPORT_DESCRIPTOR));
        if (descriptor == nullptr)
            return "cannot read the imports of " + Path + ": its import table runs out of the image";
        if (descriptor->Name == 0)
            break;
        const char* library = NameAt(descriptor->Name);
        if (library == nullptr)
            return "cannot read the imports of " + Path + ": a library name lies outside the image";
        // Without a name table, the names are read from the address table, which holds them only
        // until it is bound.
        const std::uint32_t names =
            descriptor->OriginalFirstThunk != 0 ? descriptor->OriginalFirstThunk : descriptor->FirstThunk;
        if (std::string error = ReadThunks(library, names, descriptor->FirstThunk, false, Path, Imports);
            !error.empty())
            return error;
    }

    // A 64-bit image gives RVAs in the delay-load descriptors too (the
    // addresses of old 32-bit linkers would not fit).
    const std::uint32_t delayCount = entries(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT, sizeof(IMAGE_DELAYLOAD_DESCRIPTOR));
    for (std::uint32_t i = 0; i < delayCount; ++i) {
        const auto* descriptor = At<IMAGE_DELAYLOAD_DESCRIPTOR>(
            directories[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress + i * sizeof(IMAGE_DELAYLOAD_DESCRIPTOR));
        if (descriptor == nullptr)
            return "cannot read the imports of " + Path + ": its delay-load import table runs out of the image";
        if (descriptor->DllNameRVA == 0)
            break;
        const char* library = NameAt(descriptor->DllNameRVA);
        if (library == nullptr)
            return "cannot read the imports of " + Path + ": a delay-loaded library name lies outside the image";
        // Passing true marks each entry as Delayed, since its slot leads to a loading stub until
        // the first call.
        if (std::string error = ReadThunks(library, descriptor->ImportNameTableRVA, descriptor->ImportAddressTableRVA,
                                           true, Path, Imports);
            !error.empty())
            return error;
    }
    return {};
}

} // namespace Pml
