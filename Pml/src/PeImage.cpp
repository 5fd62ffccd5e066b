#include "PeImage.h"

#include <cstring>

namespace Pml {

namespace {

// Where the format keeps what the reader needs, as offsets.
constexpr std::uint16_t DosSignature = 0x5A4D;    // "MZ"
constexpr unsigned DosNewHeaderOffset = 0x3C;     // e_lfanew
constexpr std::uint32_t NtSignature = 0x00004550; // "PE\0\0"
constexpr unsigned FileHeaderSize = 20;           // after the signature
constexpr std::uint16_t Pe32Magic = 0x10B;
constexpr std::uint16_t Pe32PlusMagic = 0x20B;
// In the optional header, which follows the file header:
constexpr unsigned SizeOfImageOffset = 56;
constexpr unsigned ImageBaseOffset32 = 28;
constexpr unsigned ImageBaseOffset64 = 24;
constexpr unsigned DirectoryCountOffset32 = 92;
constexpr unsigned DirectoryCountOffset64 = 108;
// Data directories: 8 bytes each, RVA then size.
constexpr unsigned ImportDirectory = 1;
constexpr unsigned DelayImportDirectory = 13;
// An import descriptor: OriginalFirstThunk, TimeDateStamp, ForwarderChain,
// Name, FirstThunk; 4 bytes each.
constexpr unsigned ImportDescriptorSize = 20;
// A delay-load descriptor: Attributes, DllNameRVA, ModuleHandleRVA,
// ImportAddressTableRVA, ImportNameTableRVA, then three more; 4 bytes each.
constexpr unsigned DelayDescriptorSize = 32;
// Bit 0 of Attributes: the descriptor holds RVAs. Without it (linkers of
// the 1990s, 32-bit images only) it holds addresses based on ImageBase.
constexpr std::uint32_t DelayRvaBased = 1;

} // namespace

std::uint64_t TPeImage::Read(std::uint64_t Offset, unsigned Bytes, bool& Ok) const
{
    if (Offset > FSize || Bytes > FSize - Offset) {
        Ok = false;
        return 0;
    }
    std::uint64_t value = 0;
    for (unsigned i = 0; i < Bytes; ++i)
        value |= std::uint64_t{FBase[Offset + i]} << (8 * i);
    return value;
}

const char* TPeImage::NameAt(std::uint64_t Rva) const
{
    if (Rva == 0 || Rva >= FSize)
        return nullptr;
    const void* end = std::memchr(FBase + Rva, '\0', FSize - Rva);
    return end != nullptr ? reinterpret_cast<const char*>(FBase + Rva) : nullptr;
}

// The name table (OriginalFirstThunk) says what each entry of the address
// table (FirstThunk) imports; binding overwrites only the address table. An
// image without a name table has its names in the address table until it is
// bound, and nothing to tell afterwards.
TSlotError TPeImage::ReadThunks(const char* Library, std::uint32_t NamesRva, std::uint32_t SlotsRva, bool Delayed,
                                const std::string& Path, std::vector<TPeImport>& Imports) const
{
    const unsigned width = FIs64Bit ? 8 : 4;
    const std::uint64_t byOrdinal = FIs64Bit ? std::uint64_t{1} << 63 : std::uint64_t{1} << 31;
    for (std::uint64_t i = 0;; ++i) {
        bool ok = true;
        const std::uint64_t name = Read(NamesRva + i * width, width, ok);
        Read(SlotsRva + i * width, width, ok);
        if (!ok)
            return {TSlotErrorCode::UnreadableModule, "cannot read the imports of " + Path + ": the import table of " +
                                                          Library + " runs out of the image"};
        if (name == 0)
            return {};
        TPeImport import;
        import.Library = Library;
        import.SlotRva = static_cast<std::uint32_t>(SlotsRva + i * width);
        import.Delayed = Delayed;
        if ((name & byOrdinal) != 0) {
            import.Ordinal = static_cast<unsigned>(name & 0xFFFF);
        } else {
            // An import by name: a 16-bit hint, then the name.
            import.Name = NameAt((name & 0x7FFFFFFF) + 2);
            if (import.Name == nullptr)
                return {TSlotErrorCode::UnreadableModule, "cannot read the imports of " + Path +
                                                              ": an import name of " + Library +
                                                              " lies outside the image"};
        }
        Imports.push_back(import);
    }
}

TSlotError TPeImage::ReadImports(const std::string& Path, std::vector<TPeImport>& Imports)
{
    const auto unreadable = [&](const char* Why) {
        return TSlotError{TSlotErrorCode::UnreadableModule, "cannot read the imports of " + Path + ": " + Why};
    };
    bool ok = true;
    if (Read(0, 2, ok) != DosSignature || !ok)
        return unreadable("it has no DOS header");
    const std::uint64_t nt = Read(DosNewHeaderOffset, 4, ok);
    if (Read(nt, 4, ok) != NtSignature || !ok)
        return unreadable("it is no PE image");
    const std::uint64_t optional = nt + 4 + FileHeaderSize;
    const auto magic = Read(optional, 2, ok);
    if (magic != Pe32Magic && magic != Pe32PlusMagic)
        return unreadable("its optional header is neither PE32 nor PE32+");
    FIs64Bit = magic == Pe32PlusMagic;
    const std::uint64_t imageSize = Read(optional + SizeOfImageOffset, 4, ok);
    const std::uint64_t imageBase =
        FIs64Bit ? Read(optional + ImageBaseOffset64, 8, ok) : Read(optional + ImageBaseOffset32, 4, ok);
    const std::uint64_t directoryCountOffset = optional + (FIs64Bit ? DirectoryCountOffset64 : DirectoryCountOffset32);
    const std::uint64_t directoryCount = Read(directoryCountOffset, 4, ok);
    if (!ok)
        return unreadable("its headers run out of the image");
    if (imageSize < optional)
        return unreadable("its size leaves no room for its headers");
    FSize = static_cast<std::size_t>(imageSize);

    const auto directory = [&](unsigned Index, std::uint64_t& Rva, std::uint64_t& Size) {
        Rva = Size = 0;
        if (Index >= directoryCount)
            return;
        const std::uint64_t entry = directoryCountOffset + 4 + Index * 8;
        Rva = Read(entry, 4, ok);
        Size = Read(entry + 4, 4, ok);
    };
    std::uint64_t importRva = 0, importSize = 0, delayRva = 0, delaySize = 0;
    directory(ImportDirectory, importRva, importSize);
    directory(DelayImportDirectory, delayRva, delaySize);
    if (!ok)
        return unreadable("its data directories run out of the image");

    // Each table ends with an empty descriptor or with its directory's size,
    // whichever comes first.
    for (std::uint64_t i = 0; i < importSize / ImportDescriptorSize; ++i) {
        const std::uint64_t descriptor = importRva + i * ImportDescriptorSize;
        const auto namesRva = static_cast<std::uint32_t>(Read(descriptor, 4, ok));
        const auto nameRva = static_cast<std::uint32_t>(Read(descriptor + 12, 4, ok));
        const auto slotsRva = static_cast<std::uint32_t>(Read(descriptor + 16, 4, ok));
        if (!ok)
            return unreadable("its import table runs out of the image");
        if (nameRva == 0)
            break;
        const char* library = NameAt(nameRva);
        if (library == nullptr)
            return unreadable("a library name lies outside the image");
        if (TSlotError error = ReadThunks(library, namesRva != 0 ? namesRva : slotsRva, slotsRva, false, Path, Imports))
            return error;
    }

    for (std::uint64_t i = 0; i < delaySize / DelayDescriptorSize; ++i) {
        const std::uint64_t descriptor = delayRva + i * DelayDescriptorSize;
        const std::uint64_t attributes = Read(descriptor, 4, ok);
        std::uint64_t nameRva = Read(descriptor + 4, 4, ok);
        std::uint64_t slotsRva = Read(descriptor + 12, 4, ok);
        std::uint64_t namesRva = Read(descriptor + 16, 4, ok);
        if (!ok)
            return unreadable("its delay-load import table runs out of the image");
        if (nameRva == 0)
            break;
        if ((attributes & DelayRvaBased) == 0) {
            // Addresses: a 64-bit image never has them (they would not fit).
            if (FIs64Bit || nameRva < imageBase || slotsRva < imageBase || namesRva < imageBase)
                return unreadable("a delay-load descriptor holds addresses outside the image");
            nameRva -= imageBase;
            slotsRva -= imageBase;
            namesRva -= imageBase;
        }
        const char* library = NameAt(nameRva);
        if (library == nullptr)
            return unreadable("a delay-loaded library name lies outside the image");
        if (TSlotError error = ReadThunks(library, static_cast<std::uint32_t>(namesRva),
                                          static_cast<std::uint32_t>(slotsRva), true, Path, Imports))
            return error;
    }
    return {};
}

} // namespace Pml
