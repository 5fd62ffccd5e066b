// The imports of a loaded PE module: the entries of its import and delay-load
// address tables (PeImage), each told by its name and the DLL it comes from.
#include "ModuleImports.h"
#include "PeImage.h"

#include <rtl/Ascii.h>
#include <rtl/ModuleFiles.h>
#include <rtl/WinApi.h>

#include <cstdint>
#include <string>

namespace Pml {

// The build names the run time's DLL; LoadStringA and LoadStringW are
// user32's.
const char* const RunTimeProvider = PML_RUN_TIME_DLL;
const char* const LoadStringProvider = "USER32.dll";

const char* const TModuleImports::ProvidersDiffer = "come from";
const char* const TModuleImports::ProviderInstead = "not from";

namespace {

// The loaded module whose image holds Address, or null; its reference count
// stays as it was.
HMODULE ModuleOf(const void* Address)
{
    HMODULE module = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    return ::GetModuleHandleExA(flags, static_cast<LPCSTR>(Address), &module) ? module : nullptr;
}

std::string ModulePath(HMODULE Module)
{
    std::string path = rtl::ModuleFileName(Module);
    return !path.empty() ? path : "module " + AddressText(Module);
}

// The first page of a mapped image holds its headers.
constexpr std::size_t HeaderPage = 4096;

} // namespace

struct TModuleImports::TFormat {
    const unsigned char* Base = nullptr;
    std::size_t Size = 0;
};

TModuleImports::TModuleImports() : F(std::make_unique<TFormat>()) {}
TModuleImports::~TModuleImports() = default;

TSlotError TModuleImports::Open(const void* Address)
{
    const HMODULE module = ModuleOf(Address);
    if (module == nullptr)
        return {TSlotErrorCode::NoModule, "no loaded module contains address " + AddressText(Address)};
    FPath = ModulePath(module);
    F->Base = reinterpret_cast<const unsigned char*>(module);
    TPeImage image(F->Base, HeaderPage);
    std::vector<TPeImport> imports;
    if (TSlotError error = image.ReadImports(FPath, imports))
        return error;
    F->Size = image.Size();
    if (image.Is64Bit() != (sizeof(void*) == 8))
        return {TSlotErrorCode::UnreadableModule, "cannot read the imports of " + FPath + ": its address tables have " +
                                                      (image.Is64Bit() ? "8" : "4") + "-byte entries, not " +
                                                      std::to_string(sizeof(void*)) + "-byte addresses"};
    for (const TPeImport& entry : imports) {
        TModuleImport import;
        import.Name = entry.Name;
        import.Ordinal = entry.Ordinal;
        import.Provider = entry.Library;
        import.Slot = reinterpret_cast<void**>(const_cast<unsigned char*>(F->Base) + entry.SlotRva);
        FImports.push_back(import);
    }
    return {};
}

bool TModuleImports::Contains(const void* Address, std::size_t Size) const
{
    const auto start = reinterpret_cast<std::uintptr_t>(Address);
    const auto base = reinterpret_cast<std::uintptr_t>(F->Base);
    return start >= base && start - base < F->Size && F->Size - (start - base) >= Size;
}

bool TModuleImports::SameProvider(const char* ImportProvider, const char* Provider)
{
    return Provider == nullptr || rtl::SameText(ImportProvider, Provider);
}

std::string TModuleImports::NoImportHint(const char*) const
{
    return {};
}

std::string TModuleImports::OrdinalWarning(const TModuleImport& Import, const char* Symbol, const char* Provider) const
{
    // Calls through an import by ordinal cannot be told by name. It matters
    // when the ordinal is the function's, or may be: the DLL is not loaded,
    // so that it cannot be told.
    const HMODULE provider = ::GetModuleHandleA(Provider);
    void* target = nullptr;
    if (provider != nullptr) {
        target = reinterpret_cast<void*>(::GetProcAddress(provider, MAKEINTRESOURCEA(Import.Ordinal)));
        if (target != nullptr && target != reinterpret_cast<void*>(::GetProcAddress(provider, Symbol)))
            return {};
    }
    return FPath + " imports " + (target != nullptr ? "" : "what may be ") + Symbol + " from " + Import.Provider +
           " by ordinal " + std::to_string(Import.Ordinal) + ": calls through that import are not intercepted";
}

TSlotError TModuleImports::Resolve(const char* Symbol, const char* Provider, const std::vector<const TModuleImport*>&,
                                   TImportSlots& Out)
{
    // Not the slots' values: a delay-loaded slot leads to a stub that binds
    // it on its first call and would overwrite the replacement. The provider
    // is loaded whenever the module's ordinary imports are bound; a
    // delay-loaded one may not be yet, and loading it here could run inside
    // the loader's lock.
    const HMODULE provider = ::GetModuleHandleA(Provider);
    Out.Resolved = provider != nullptr ? reinterpret_cast<void*>(::GetProcAddress(provider, Symbol)) : nullptr;
    if (Out.Resolved == nullptr)
        return {TSlotErrorCode::CannotResolve, std::string("cannot resolve ") + Symbol + " for " + FPath + ": " +
                                                   Provider +
                                                   (provider == nullptr ? " is not loaded" : " does not export it")};
    return {};
}

bool InLoadedModule(const void* Address, std::size_t Size)
{
    const HMODULE module = ModuleOf(Address);
    return module != nullptr && ModuleOf(static_cast<const char*>(Address) + Size - 1) == module;
}

std::string LoadedModulePath(const void* Address)
{
    const HMODULE module = ModuleOf(Address);
    return module != nullptr ? ModulePath(module) : "no loaded module";
}

} // namespace Pml
