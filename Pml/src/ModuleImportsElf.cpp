// The imports of a loaded ELF module: the GOT slots of its JUMP_SLOT and
// GLOB_DAT relocations, each told by its symbol's name and version.
#include "ElfModule.h"
#include "ModuleImports.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>

namespace Pml {

// The run time versions all of its symbols (rtl.map), LoadStringA included.
const char* const RunTimeProvider = "PML_RTL_1.0";
const char* const LoadStringProvider = "PML_RTL_1.0";

const char* const TModuleImports::ProvidersDiffer = "are bound to";
const char* const TModuleImports::ProviderInstead = "not to";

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

// What the relocation of an import tells beyond its name and version.
struct TElfImportDetail {
    const char* VersionFile = nullptr; // the library the module expects the version from
    bool CanonicalPltEntry = false;
};

} // namespace

struct TModuleImports::TFormat {
    TLoadedModule Module;
    TDynamicInfo Dyn;
    bool Static = false;                   // no dynamic section: nothing is imported
    std::vector<TElfImportDetail> Details; // beside FImports
};

TModuleImports::TModuleImports() : F(std::make_unique<TFormat>()) {}
TModuleImports::~TModuleImports() = default;

TSlotError TModuleImports::Open(const void* Address)
{
    if (!FindLoadedModule(Address, F->Module))
        return {TSlotErrorCode::NoModule, "no loaded module contains address " + AddressText(Address)};
    FPath = ModulePath(F->Module);
    if (F->Module.Dynamic() == nullptr) {
        F->Static = true;
        return {};
    }
    TDynamicInfo& dyn = F->Dyn;
    if (std::string error = ReadDynamicInfo(F->Module, FPath, dyn); !error.empty())
        return {TSlotErrorCode::UnreadableModule, error};
    const TRela* tables[] = {dyn.PltRelocations, dyn.Relocations};
    const std::size_t counts[] = {dyn.PltRelocationCount, dyn.RelocationCount};
    for (std::size_t t = 0; t < 2; ++t) {
        for (std::size_t r = 0; r < counts[t]; ++r) {
            const TRela& rela = tables[t][r];
            const std::uint32_t type = ELF64_R_TYPE(rela.r_info);
            const std::size_t symbolIndex = ELF64_R_SYM(rela.r_info);
            if ((type != RelocJumpSlot && type != RelocGlobDat) || symbolIndex == 0)
                continue;
            const TSym& symbol = dyn.Symbols[symbolIndex];
            TModuleImport import;
            import.Name = dyn.String(symbol.st_name);
            if (import.Name == nullptr)
                continue;
            TElfImportDetail detail;
            import.Provider = SymbolVersion(dyn, symbolIndex, detail.VersionFile);
            import.Slot = reinterpret_cast<void**>(F->Module.Bias + rela.r_offset);
            // An undefined symbol with a value is the canonical PLT entry a
            // non-PIE executable creates when its code takes the address.
            detail.CanonicalPltEntry = symbol.st_shndx == SHN_UNDEF && symbol.st_value != 0;
            FImports.push_back(import);
            F->Details.push_back(detail);
        }
    }
    return {};
}

bool TModuleImports::Contains(const void* Address, std::size_t Size) const
{
    return F->Module.Contains(Address, Size);
}

bool TModuleImports::SameProvider(const char* ImportProvider, const char* Provider)
{
    return Provider == nullptr || ImportProvider == nullptr || std::strcmp(ImportProvider, Provider) == 0;
}

std::string TModuleImports::NoImportHint(const char* Symbol) const
{
    if (F->Static)
        return "it has no dynamic section: it is linked statically";
    if (FileDefinesSymbol(FPath, Symbol))
        return std::string("the module defines ") + Symbol +
               " itself: it links a static copy of the library that exports it";
    return {};
}

std::string TModuleImports::OrdinalWarning(const TModuleImport&, const char*, const char*) const
{
    return {}; // ELF imports are always by name
}

namespace {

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

} // namespace

TSlotError TModuleImports::Resolve(const char* Symbol, const char*, const std::vector<const TModuleImport*>& Matched,
                                   TImportSlots& Out)
{
    const char* version = nullptr;
    const char* versionFile = nullptr;
    bool canonicalPltEntry = false;
    std::vector<void**> slots;
    for (const TModuleImport* import : Matched) {
        const TElfImportDetail& detail = F->Details[static_cast<std::size_t>(import - FImports.data())];
        if (import->Provider != nullptr && version == nullptr) {
            version = import->Provider;
            versionFile = detail.VersionFile;
        }
        canonicalPltEntry = canonicalPltEntry || detail.CanonicalPltEntry;
        slots.push_back(import->Slot);
    }

    std::string resolveError;
    void* definition = FindDefinition(F->Module, F->Dyn, Symbol, version, versionFile, resolveError);
    TLoadedModule definitionModule;
    const bool definitionKnown = definition != nullptr && FindLoadedModule(definition, definitionModule);
    std::string strayModule;
    void* bound = BoundTarget(F->Module, slots, definitionKnown ? &definitionModule : nullptr, strayModule);
    Out.Resolved = bound != nullptr ? bound : definition;
    if (Out.Resolved == nullptr)
        return {TSlotErrorCode::CannotResolve, std::string("cannot resolve ") + Symbol +
                                                   (version != nullptr ? std::string("@") + version : "") + " for " +
                                                   FPath + ": " + resolveError};

    if (canonicalPltEntry)
        Out.Warnings.push_back(FPath + " is a non-PIE executable that takes the address of " + Symbol +
                               ": other modules that take it call through this module's slot and are redirected too");
    if (!strayModule.empty())
        Out.Warnings.push_back(std::string("import slots of ") + Symbol + " in " + FPath + " lead to " + strayModule +
                               ", not to " + ModulePath(definitionModule) + ", which defines " + Symbol + ": " +
                               strayModule + " exports an entry of its own for it (the canonical PLT entry of a " +
                               "non-PIE executable that takes its address), so calls through these slots pass " +
                               "that module's slot too");
    return {};
}

bool InLoadedModule(const void* Address, std::size_t Size)
{
    TLoadedModule module;
    return FindLoadedModule(Address, module) && module.Contains(Address, Size);
}

std::string LoadedModulePath(const void* Address)
{
    TLoadedModule module;
    return FindLoadedModule(Address, module) ? ModulePath(module) : "no loaded module";
}

} // namespace Pml
