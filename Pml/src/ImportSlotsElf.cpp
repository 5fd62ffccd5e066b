#include <Pml/ImportSlots.h>

#include "ElfModule.h"
#include "LoadedModules.h"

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
