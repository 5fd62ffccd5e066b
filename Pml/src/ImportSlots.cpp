#include <Pml/ImportSlots.h>

#include <rtl/WinApi.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pml {
namespace {

#if defined(__x86_64__)
constexpr std::uint32_t RelocJumpSlot = R_X86_64_JUMP_SLOT;
constexpr std::uint32_t RelocGlobDat = R_X86_64_GLOB_DAT;
#elif defined(__aarch64__)
constexpr std::uint32_t RelocJumpSlot = R_AARCH64_JUMP_SLOT;
constexpr std::uint32_t RelocGlobDat = R_AARCH64_GLOB_DAT;
#else
#error "Import slots are implemented for x86_64 and aarch64 only."
#endif
static_assert(sizeof(void*) == 8, "both supported architectures use ELF64 with RELA relocations");

using TDyn = ElfW(Dyn);
using TPhdr = ElfW(Phdr);
using TRela = ElfW(Rela);
using TSym = ElfW(Sym);
using TVerneed = ElfW(Verneed);
using TVernaux = ElfW(Vernaux);
using TVerdef = ElfW(Verdef);
using TVerdaux = ElfW(Verdaux);

std::string AddressText(const void* Address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", Address);
    return text;
}

// GNU strerror_r returns the text, which need not be in the buffer; the XSI
// version fills the buffer and returns 0. Whichever the C library declares
// picks its overload.
[[maybe_unused]] std::string StrErrorResult(const char* Text, const char*)
{
    return Text;
}
[[maybe_unused]] std::string StrErrorResult(int Result, const char* Buffer)
{
    return Result == 0 ? std::string(Buffer) : "error " + std::to_string(errno);
}

std::string ErrorText(int Error)
{
    char buffer[256] = "";
    return StrErrorResult(strerror_r(Error, buffer, sizeof buffer), buffer);
}

// A loaded ELF object as dl_iterate_phdr reports it. The program headers
// and the name belong to the loader and stay valid while the object is
// loaded.
struct TLoadedModule {
    std::uintptr_t Bias = 0; // load address minus link-time address
    const TPhdr* Phdrs = nullptr;
    std::size_t PhdrCount = 0;
    const char* Name = ""; // the loader's name for it; empty for the main program
    bool IsMainProgram = false;

    // True when [Address, Address + Size) lies inside one PT_LOAD segment.
    bool Contains(const void* Address, std::size_t Size = 1) const
    {
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(Address);
        for (std::size_t i = 0; i < PhdrCount; ++i) {
            const TPhdr& phdr = Phdrs[i];
            if (phdr.p_type != PT_LOAD)
                continue;
            const std::uintptr_t segment = Bias + phdr.p_vaddr;
            if (start >= segment && start - segment < phdr.p_memsz && phdr.p_memsz - (start - segment) >= Size)
                return true;
        }
        return false;
    }

    const TDyn* Dynamic() const
    {
        for (std::size_t i = 0; i < PhdrCount; ++i)
            if (Phdrs[i].p_type == PT_DYNAMIC)
                return reinterpret_cast<const TDyn*>(Bias + Phdrs[i].p_vaddr);
        return nullptr;
    }

    bool operator==(const TLoadedModule& Other) const { return Phdrs == Other.Phdrs; }
};

struct TModuleSearch {
    std::uintptr_t Address = 0;
    std::size_t Index = 0;
    bool Found = false;
    TLoadedModule Module;
};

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
    if (!Module.IsMainProgram)
        return Module.Name;
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "the executable";
    return std::string(path, static_cast<std::size_t>(length));
}

// What the dynamic section of a module says about its imports.
struct TDynamicInfo {
    const TSym* Symbols = nullptr;
    const char* Strings = nullptr;
    std::size_t StringsSize = 0;
    const TRela* PltRelocations = nullptr;
    std::size_t PltRelocationCount = 0;
    const TRela* Relocations = nullptr;
    std::size_t RelocationCount = 0;
    const ElfW(Half) * SymbolVersions = nullptr;
    const TVerneed* VersionNeeds = nullptr;
    std::size_t VersionNeedCount = 0;
    const TVerdef* VersionDefinitions = nullptr;
    std::size_t VersionDefinitionCount = 0;
    std::vector<ElfW(Word)> NeededNames; // DT_NEEDED string offsets, in load order

    // The string at Offset, or null when the offset is outside the table.
    const char* String(std::size_t Offset) const { return Offset < StringsSize ? Strings + Offset : nullptr; }
};

// glibc relocates the address entries of the dynamic section to run-time
// addresses when it loads a module; other loaders leave them as offsets
// from the load address. An offset is always below the load bias.
std::uintptr_t RunTimeAddress(const TLoadedModule& Module, ElfW(Addr) Value)
{
    return Value < Module.Bias ? Module.Bias + Value : Value;
}

std::string ReadDynamicInfo(const TLoadedModule& Module, const std::string& Path, TDynamicInfo& Out)
{
    const TDyn* dyn = Module.Dynamic();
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
    if (Out.PltRelocations != nullptr)
        Out.PltRelocationCount = pltRelSize / sizeof(TRela);
    if (Out.Relocations != nullptr)
        Out.RelocationCount = relaSize / sizeof(TRela);
    return {};
}

// The version name that symbol SymbolIndex is bound to or defined with, or
// null when it has none. For an import, File receives the name of the
// library the module expects to define that version.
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

class TDlHandle {
public:
    explicit TDlHandle(void* Handle) : FHandle(Handle) {}
    ~TDlHandle()
    {
        if (FHandle != nullptr)
            ::dlclose(FHandle);
    }
    TDlHandle(const TDlHandle&) = delete;
    TDlHandle& operator=(const TDlHandle&) = delete;
    void* Get() const { return FHandle; }

private:
    void* FHandle;
};

void* LookUp(void* Handle, const char* Symbol, const char* Version)
{
    return Version != nullptr ? ::dlvsym(Handle, Symbol, Version) : ::dlsym(Handle, Symbol);
}

// The function the loader binds the module's call slots of Symbol to. The
// module's own scope answers first. A non-PIE executable that takes the
// function's address exports a canonical PLT entry of its own under that
// name, which dlsym returns but which leads back through the slot being
// replaced; the libraries the module depends on (the one that provides the
// version first) know the real function.
void* FindDefinition(const TLoadedModule& Module, const TDynamicInfo& Dyn, const char* Symbol, const char* Version,
                     const char* VersionFile, std::string& Error)
{
    {
        TDlHandle self(Module.IsMainProgram ? ::dlopen(nullptr, RTLD_LAZY)
                                            : ::dlopen(Module.Name, RTLD_LAZY | RTLD_NOLOAD));
        if (self.Get() != nullptr) {
            void* found = LookUp(self.Get(), Symbol, Version);
            if (found != nullptr && !Module.Contains(found))
                return found;
        }
    }
    std::vector<const char*> libraries;
    if (VersionFile != nullptr)
        libraries.push_back(VersionFile);
    for (ElfW(Word) offset : Dyn.NeededNames)
        if (const char* name = Dyn.String(offset))
            libraries.push_back(name);
    for (const char* library : libraries) {
        TDlHandle handle(::dlopen(library, RTLD_LAZY | RTLD_NOLOAD));
        if (handle.Get() == nullptr)
            continue;
        void* found = LookUp(handle.Get(), Symbol, Version);
        if (found != nullptr && !Module.Contains(found))
            return found;
    }
    const char* reason = ::dlerror();
    Error = reason != nullptr ? reason : "no loaded library defines it";
    return nullptr;
}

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
        if (FData == nullptr || Offset > FSize || Count > (FSize - Offset) / sizeof(T) || Offset % alignof(T) != 0)
            return nullptr;
        return reinterpret_cast<const T*>(FData + Offset);
    }

private:
    const unsigned char* FData = nullptr;
    std::size_t FSize = 0;
};

// True when the module's file defines Symbol in its full or dynamic symbol
// table: the module carries its own copy of the function, typically because
// it links a static copy of the library. A stripped file says nothing.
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
        const TSym* symbols = file.At<TSym>(table.sh_offset, table.sh_size / sizeof(TSym));
        if (names == nullptr || symbols == nullptr)
            continue;
        for (std::size_t s = 0; s < table.sh_size / sizeof(TSym); ++s) {
            const TSym& symbol = symbols[s];
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size ||
                strings.sh_size - symbol.st_name <= symbolLength)
                continue;
            if (std::memcmp(names + symbol.st_name, Symbol, symbolLength + 1) == 0)
                return true;
        }
    }
    return false;
}

std::string NoImportMessage(const char* Symbol, const char* Version, const std::string& Path,
                            std::vector<std::string> OtherVersions)
{
    std::string message = std::string("no import of ") + Symbol + " in " + Path;
    if (!OtherVersions.empty()) {
        std::sort(OtherVersions.begin(), OtherVersions.end());
        OtherVersions.erase(std::unique(OtherVersions.begin(), OtherVersions.end()), OtherVersions.end());
        message += std::string(" (its imports of ") + Symbol + " are bound to ";
        for (std::size_t i = 0; i < OtherVersions.size(); ++i)
            message += (i == 0 ? "" : ", ") + OtherVersions[i];
        message += std::string(", not to ") + Version + ")";
    } else if (FileDefinesSymbol(Path, Symbol)) {
        message += std::string(" (the module defines ") + Symbol +
                   " itself: it links a static copy of the library that exports it)";
    }
    return message;
}

// The slots of one symbol in one module, and what the relocations tell
// about them.
struct TMatchedImports {
    std::vector<void**> Slots;
    const char* Version = nullptr;     // the version the slots are bound to; null when unversioned
    const char* VersionFile = nullptr; // the library the module expects that version from
    bool CanonicalPltEntry = false;
    std::vector<std::string> OtherVersions; // of same-named imports left out
};

std::string MatchImports(const TLoadedModule& Module, const TDynamicInfo& Dyn, const std::string& Path,
                         const char* Symbol, const char* Version, TMatchedImports& Out)
{
    const TRela* tables[] = {Dyn.PltRelocations, Dyn.Relocations};
    const std::size_t counts[] = {Dyn.PltRelocationCount, Dyn.RelocationCount};
    for (std::size_t t = 0; t < 2; ++t) {
        for (std::size_t r = 0; r < counts[t]; ++r) {
            const TRela& rela = tables[t][r];
            const std::uint32_t type = ELF64_R_TYPE(rela.r_info);
            const std::size_t symbolIndex = ELF64_R_SYM(rela.r_info);
            if ((type != RelocJumpSlot && type != RelocGlobDat) || symbolIndex == 0)
                continue;
            const TSym& symbol = Dyn.Symbols[symbolIndex];
            const char* name = Dyn.String(symbol.st_name);
            if (name == nullptr || std::strcmp(name, Symbol) != 0)
                continue;
            const char* file = nullptr;
            const char* version = SymbolVersion(Dyn, symbolIndex, file);
            if (Version != nullptr && version != nullptr && std::strcmp(version, Version) != 0) {
                Out.OtherVersions.emplace_back(version);
                continue;
            }
            void** slot = reinterpret_cast<void**>(Module.Bias + rela.r_offset);
            if (reinterpret_cast<std::uintptr_t>(slot) % alignof(void*) != 0 || !Module.Contains(slot, sizeof(void*)))
                return "import slot " + AddressText(slot) + " of " + Symbol + " lies outside " + Path +
                       "; nothing is written there";
            // Some linkers let the PLT relocations overlap the others.
            if (std::find(Out.Slots.begin(), Out.Slots.end(), slot) == Out.Slots.end())
                Out.Slots.push_back(slot);
            if (version != nullptr && Out.Version == nullptr) {
                Out.Version = version;
                Out.VersionFile = file;
            }
            // An undefined symbol with a value is the canonical PLT entry a
            // non-PIE executable creates when its code takes the address.
            if (symbol.st_shndx == SHN_UNDEF && symbol.st_value != 0)
                Out.CanonicalPltEntry = true;
        }
    }
    return {};
}

// What the slots lead to. A slot that still leads into the module is
// unbound (a lazy-binding stub in its PLT) or already replaced; one that
// leads outside is what the loader bound it to. A slot bound into the
// library that defines the function wins over one bound to another
// module's own entry for it, whose path StrayModule receives.
void* BoundTarget(const TLoadedModule& Module, const std::vector<void**>& Slots, const TLoadedModule* Definition,
                  std::string& StrayModule)
{
    void* bound = nullptr;
    bool boundIntoDefinition = false;
    for (void** slot : Slots) {
        void* value = std::atomic_ref<void*>(*slot).load(std::memory_order_acquire);
        if (Module.Contains(value))
            continue;
        TLoadedModule valueModule;
        const bool known = FindLoadedModule(value, valueModule);
        const bool intoDefinition = Definition == nullptr || (known && valueModule == *Definition);
        if (!intoDefinition && StrayModule.empty())
            StrayModule = known ? ModulePath(valueModule) : AddressText(value);
        if (bound == nullptr || (intoDefinition && !boundIntoDefinition)) {
            bound = value;
            boundIntoDefinition = intoDefinition;
        }
    }
    return bound;
}

std::mutex& SlotWriteMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

std::string FindImportSlots(const void* ModuleAddress, const char* Symbol, const char* Version, TImportSlots& Out)
{
    Out = TImportSlots{};
    if (Symbol == nullptr || *Symbol == '\0')
        return "no symbol name given";
    TLoadedModule module;
    if (!FindLoadedModule(ModuleAddress, module))
        return "no loaded module contains address " + AddressText(ModuleAddress);
    Out.ModulePath = ModulePath(module);
    const std::string& path = Out.ModulePath;

    if (module.Dynamic() == nullptr)
        return std::string("no import of ") + Symbol + " in " + path +
               " (it has no dynamic section: it is linked statically)";
    TDynamicInfo dyn;
    if (std::string error = ReadDynamicInfo(module, path, dyn); !error.empty())
        return error;
    TMatchedImports imports;
    if (std::string error = MatchImports(module, dyn, path, Symbol, Version, imports); !error.empty())
        return error;
    if (imports.Slots.empty())
        return NoImportMessage(Symbol, Version, path, imports.OtherVersions);

    std::string resolveError;
    void* definition = FindDefinition(module, dyn, Symbol, imports.Version, imports.VersionFile, resolveError);
    TLoadedModule definitionModule;
    const bool definitionKnown = definition != nullptr && FindLoadedModule(definition, definitionModule);
    std::string strayModule;
    void* bound = BoundTarget(module, imports.Slots, definitionKnown ? &definitionModule : nullptr, strayModule);
    Out.Resolved = bound != nullptr ? bound : definition;
    if (Out.Resolved == nullptr)
        return std::string("cannot resolve ") + Symbol +
               (imports.Version != nullptr ? std::string("@") + imports.Version : std::string()) + " for " + path +
               ": " + resolveError;
    Out.Slots = std::move(imports.Slots);

    if (imports.CanonicalPltEntry)
        Out.Warnings.push_back(path + " is a non-PIE executable that takes the address of " + Symbol +
                               ": other modules that take it call through this module's slot and are redirected too");
    if (!strayModule.empty())
        Out.Warnings.push_back(std::string("import slots of ") + Symbol + " in " + path + " lead to " + strayModule +
                               ", not to " + ModulePath(definitionModule) + ", which defines " + Symbol + ": " +
                               strayModule + " exports an entry of its own for it (the canonical PLT entry of a " +
                               "non-PIE executable that takes its address), so calls through these slots pass " +
                               "that module's slot too");
    return {};
}

std::string WriteImportSlot(void** Slot, void* Value)
{
    TLoadedModule module;
    if (!FindLoadedModule(Slot, module) || !module.Contains(Slot, sizeof(void*)))
        return "import slot " + AddressText(Slot) + " lies in no loaded module; nothing is written";
    // Named only when something fails: the way that succeeds allocates
    // nothing.
    const auto slotName = [&] { return "import slot " + AddressText(Slot) + " of " + ModulePath(module); };
    if (reinterpret_cast<std::uintptr_t>(Slot) % alignof(void*) != 0)
        return slotName() + " is not aligned; nothing is written";

    // Serialized, so that one writer cannot make a page read-only again while
    // another is still writing a slot on it.
    std::lock_guard<std::mutex> lock(SlotWriteMutex());
    rtl::DWORD previous = 0;
    if (!VirtualProtect(Slot, sizeof(void*), rtl::PAGE_READWRITE, &previous))
        return "cannot make " + slotName() + " writable: " + ErrorText(errno);
    // Other threads may call through the slot meanwhile: they see the old or
    // the new value, never a torn one.
    std::atomic_ref<void*>(*Slot).store(Value, std::memory_order_release);
    if (previous != rtl::PAGE_READWRITE) {
        rtl::DWORD unused = 0;
        if (!VirtualProtect(Slot, sizeof(void*), previous, &unused))
            return "cannot restore the protection of " + slotName() + " after writing it: " + ErrorText(errno);
    }
    return {};
}

} // namespace Pml
