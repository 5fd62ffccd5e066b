/*
 * Locates the loaded module that holds an address, names its file and reads what the loader left
 * of its dynamic section into a TDynamicInfo. FindLoadedModule walks the loader's module list
 * through dl_iterate_phdr. ModulePath and ReadDynamicInfo take the TLoadedModule it returns, and
 * SymbolVersion reads the version tables that ReadDynamicInfo filled in. Apart from these,
 * FileDefinesSymbol maps an ELF file from disk read-only and searches its section symbol tables
 * for a defined symbol of a given name.
 */
#include "ElfModule.h"

#include <rtl/ModuleFiles.h>

#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pml {
namespace {

// State carried through dl_iterate_phdr's Data pointer: the address sought, how many modules were
// visited so far, and the module found.
struct TModuleSearch {
    std::uintptr_t Address = 0;
    std::size_t Index = 0;
    bool Found = false;
    TLoadedModule Module;
};

// Returning 1 stops the walk at the first module that holds the address; returning 0 moves on to
// the next module.
int VisitLoadedModule(dl_phdr_info* Info, std::size_t, void* Data)
{
    TModuleSearch& search = *static_cast<TModuleSearch*>(Data);
    TLoadedModule candidate;
    candidate.Bias = Info->dlpi_addr;
    candidate.Phdrs = Info->dlpi_phdr;
    candidate.PhdrCount = Info->dlpi_phnum;
    candidate.Name = Info->dlpi_name != nullptr ? Info->dlpi_name : "";
    // The loader lists the main program first.
    candidate.IsMainProgram = search.Index++ == 0;
    if (!candidate.Contains(reinterpret_cast<const void*>(search.Address)))
        return 0;
    search.Module = candidate;
    search.Found = true;
    return 1;
}

// glibc relocates the address entries of the dynamic section to run-time
// addresses when it loads a module; other loaders leave them as offsets
// from the load address. An offset is always below the load bias.
std::uintptr_t RunTimeAddress(const TLoadedModule& Module, ElfW(Addr) Value)
{
    // With a bias of 0x7f0000000000, the offset 0x3e00 becomes 0x7f0000003e00, while a value that
    // is already 0x7f0000003e00 is not below the bias and comes back unchanged.
    return Value < Module.Bias ? Module.Bias + Value : Value;
}

// Maps a whole file read-only and private. If open, fstat or mmap fails, or the file is empty,
// FData stays null and every At returns null. The descriptor is closed at once because the mapping
// outlives it.
class TFileMapping {
public:
    explicit TFileMapping(const std::string& Path)
    {
        const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat status;
        if (::fstat(fd, &status) == 0 && status.st_size > 0) {
            void* data = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                FData = static_cast<const unsigned char*>(data);
                FSize = static_cast<std::size_t>(status.st_size);
            }
        }
        ::close(fd);
    }
    ~TFileMapping()
    {
        if (FData != nullptr)
            ::munmap(const_cast<unsigned char*>(FData), FSize);
    }
    TFileMapping(const TFileMapping&) = delete;
    TFileMapping& operator=(const TFileMapping&) = delete;

    // Count objects of type T at Offset, or null when they do not fit.
    template <typename T>
    const T* At(std::size_t Offset, std::size_t Count = 1) const
    {
        // Checks Offset against FSize first so that FSize - Offset cannot wrap, and divides
        // instead of multiplying so that Count * sizeof(T) cannot overflow. For example, with
        // FSize 100 and Offset 96, a T of 8 bytes gives (4) / 8 = 0, so even Count 1 fails.
        // Checking the offset's alignment is enough because mmap returns a page-aligned start.
        if (FData == nullptr || Offset > FSize || Count > (FSize - Offset) / sizeof(T) || Offset % alignof(T) != 0)
            return nullptr;
        return reinterpret_cast<const T*>(FData + Offset);
    }

private:
    const unsigned char* FData = nullptr;
    std::size_t FSize = 0;
};

} // namespace

// Leaves Out untouched when no loaded module holds Address.
bool FindLoadedModule(const void* Address, TLoadedModule& Out)
{
    TModuleSearch search;
    search.Address = reinterpret_cast<std::uintptr_t>(Address);
    dl_iterate_phdr(VisitLoadedModule, &search);
    if (search.Found)
        Out = search.Module;
    return search.Found;
}

std::string ModulePath(const TLoadedModule& Module)
{
    // Any address of its first segment names the module.
    const void* inside = nullptr;
    // The first PT_LOAD segment lies at Bias + p_vaddr at run time.
    for (std::size_t i = 0; i < Module.PhdrCount && inside == nullptr; ++i)
        if (Module.Phdrs[i].p_type == PT_LOAD)
            inside = reinterpret_cast<const void*>(Module.Bias + Module.Phdrs[i].p_vaddr);
    std::string path = inside != nullptr ? rtl::ModuleFileNameOf(inside) : std::string();
    // If the module's file cannot be found, the main program is called "the executable" and any
    // other module keeps the name the loader gave.
    return !path.empty() ? path : Module.IsMainProgram ? "the executable" : Module.Name;
}

// Returns an empty string on success, otherwise a message naming Path. Fields of Out whose tags
// are absent keep their earlier values, and NeededNames is appended to, not cleared.
std::string ReadDynamicInfo(const TLoadedModule& Module, const std::string& Path, TDynamicInfo& Out)
{
    const TDyn* dyn = Module.Dynamic();
    // The defaults make a section without DT_RELAENT or DT_PLTREL pass the RELA format check
    // below.
    std::size_t pltRelSize = 0, relaSize = 0, relaEntry = sizeof(TRela);
    ElfW(Sxword) pltRelKind = DT_RELA;
    for (; dyn->d_tag != DT_NULL; ++dyn) {
        const ElfW(Addr) ptr = dyn->d_un.d_ptr;
        const std::size_t val = dyn->d_un.d_val;
        switch (dyn->d_tag) {
        case DT_SYMTAB:
            Out.Symbols = reinterpret_cast<const TSym*>(RunTimeAddress(Module, ptr));
            break;
        case DT_STRTAB:
            Out.Strings = reinterpret_cast<const char*>(RunTimeAddress(Module, ptr));
            break;
        case DT_STRSZ:
            Out.StringsSize = val;
            break;
        case DT_JMPREL:
            Out.PltRelocations = reinterpret_cast<const TRela*>(RunTimeAddress(Module, ptr));
            break;
        case DT_PLTRELSZ:
            pltRelSize = val;
            break;
        case DT_PLTREL:
            pltRelKind = static_cast<ElfW(Sxword)>(val);
            break;
        case DT_RELA:
            Out.Relocations = reinterpret_cast<const TRela*>(RunTimeAddress(Module, ptr));
            break;
        case DT_RELASZ:
            relaSize = val;
            break;
        case DT_RELAENT:
            relaEntry = val;
            break;
        case DT_VERSYM:
            Out.SymbolVersions = reinterpret_cast<const ElfW(Half)*>(RunTimeAddress(Module, ptr));
            break;
        case DT_VERNEED:
            Out.VersionNeeds = reinterpret_cast<const TVerneed*>(RunTimeAddress(Module, ptr));
            break;
        case DT_VERNEEDNUM:
            Out.VersionNeedCount = val;
            break;
        case DT_VERDEF:
            Out.VersionDefinitions = reinterpret_cast<const TVerdef*>(RunTimeAddress(Module, ptr));
            break;
        case DT_VERDEFNUM:
            Out.VersionDefinitionCount = val;
            break;
        case DT_NEEDED:
            // Stores the string-table offset as it is, because DT_STRTAB may come after it in the
            // section.
            Out.NeededNames.push_back(static_cast<ElfW(Word)>(val));
            break;
        default:
            break;
        }
    }
    if (Out.Symbols == nullptr || Out.Strings == nullptr)
        return "cannot read the dynamic symbols of " + Path + ": its dynamic section has no symbol or string table";
    if ((Out.PltRelocations != nullptr && pltRelKind != DT_RELA) || relaEntry != sizeof(TRela))
        return "cannot read the relocations of " + Path + ": they are not in the RELA format of this platform";
    // The sizes are in bytes, so with a 24-byte entry a size of 240 gives 10 relocations.
    if (Out.PltRelocations != nullptr)
        Out.PltRelocationCount = pltRelSize / sizeof(TRela);
    if (Out.Relocations != nullptr)
        Out.RelocationCount = relaSize / sizeof(TRela);
    return {};
}

// A version from a needed library returns its name and sets File to that library's name. A version
// the module itself defines returns its name and leaves File null. It returns null when the symbol
// is unversioned or no entry matches.
const char* SymbolVersion(const TDynamicInfo& Dyn, std::size_t SymbolIndex, const char*& File)
{
    File = nullptr;
    if (Dyn.SymbolVersions == nullptr)
        return nullptr;
    // Indices 0 (local) and 1 (global) mean no version; bit 15 only hides
    // a definition from unversioned lookups.
    const unsigned index = Dyn.SymbolVersions[SymbolIndex] & 0x7fff;
    if (index <= 1)
        return nullptr;

    // Needed-version records and their auxiliary entries are chained by byte offsets (vn_next,
    // vna_next). A zero offset ends a chain, and the counts bound it too.
    const char* need = reinterpret_cast<const char*>(Dyn.VersionNeeds);
    for (std::size_t i = 0; need != nullptr && i < Dyn.VersionNeedCount; ++i) {
        const TVerneed& entry = *reinterpret_cast<const TVerneed*>(need);
        const char* aux = need + entry.vn_aux;
        for (unsigned j = 0; j < entry.vn_cnt; ++j) {
            const TVernaux& auxEntry = *reinterpret_cast<const TVernaux*>(aux);
            if ((auxEntry.vna_other & 0x7fff) == index) {
                File = Dyn.String(entry.vn_file);
                return Dyn.String(auxEntry.vna_name);
            }
            if (auxEntry.vna_next == 0)
                break;
            aux += auxEntry.vna_next;
        }
        if (entry.vn_next == 0)
            break;
        need += entry.vn_next;
    }

    // The first auxiliary entry of a version definition carries the version's own name.
    const char* def = reinterpret_cast<const char*>(Dyn.VersionDefinitions);
    for (std::size_t i = 0; def != nullptr && i < Dyn.VersionDefinitionCount; ++i) {
        const TVerdef& entry = *reinterpret_cast<const TVerdef*>(def);
        if (entry.vd_ndx == index && entry.vd_cnt > 0)
            return Dyn.String(reinterpret_cast<const TVerdaux*>(def + entry.vd_aux)->vda_name);
        if (entry.vd_next == 0)
            break;
        def += entry.vd_next;
    }
    return nullptr;
}

// Only 64-bit ELF files whose section header size matches this platform are searched. Files that
// cannot be mapped or are not ELF give False. The string section a table links to must have a
// valid index.
bool FileDefinesSymbol(const std::string& Path, const char* Symbol)
{
    const TFileMapping file(Path);
    const ElfW(Ehdr)* header = file.At<ElfW(Ehdr)>(0);
    if (header == nullptr || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
        header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_shentsize != sizeof(ElfW(Shdr)))
        return false;
    const ElfW(Shdr)* sections = file.At<ElfW(Shdr)>(header->e_shoff, header->e_shnum);
    if (sections == nullptr)
        return false;
    const std::size_t symbolLength = std::strlen(Symbol);
    for (std::size_t i = 0; i < header->e_shnum; ++i) {
        const ElfW(Shdr)& table = sections[i];
        if ((table.sh_type != SHT_SYMTAB && table.sh_type != SHT_DYNSYM) || table.sh_link >= header->e_shnum)
            continue;
        const ElfW(Shdr)& strings = sections[table.sh_link];
        const char* names = file.At<char>(strings.sh_offset, strings.sh_size);
        // Only whole entries are read; trailing bytes short of one symbol are ignored.
        const TSym* symbols = file.At<TSym>(table.sh_offset, table.sh_size / sizeof(TSym));
        if (names == nullptr || symbols == nullptr)
            continue;
        for (std::size_t s = 0; s < table.sh_size / sizeof(TSym); ++s) {
            const TSym& symbol = symbols[s];
            // The name needs room for Symbol plus its terminating zero inside the string section.
            // For example, with a 20-byte section, st_name 15 and a five-byte Symbol, the
            // remaining 5 bytes are not more than 5, so the symbol is skipped.
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size ||
                strings.sh_size - symbol.st_name <= symbolLength)
                continue;
            // Comparing the terminating zero as well keeps a longer name that starts with Symbol
            // from matching.
            if (std::memcmp(names + symbol.st_name, Symbol, symbolLength + 1) == 0)
                return true;
        }
    }
    return false;
}

} // namespace Pml
