// The imports of one loaded module, as its object format tells them: the
// enumerator that the slot finder (ImportSlots.cpp) walks. One
// implementation per format: ModuleImportsElf.cpp (GOT slots of JUMP_SLOT and
// GLOB_DAT relocations) and ModuleImportsPe.cpp (import and delay-load
// address tables of PE32 and PE32+ images).
#pragma once

#include <Pml/ImportSlots.h>
#include <Pml/Visibility.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Pml {

// One import: a slot the module's calls of a function go through.
struct PML_HIDDEN TModuleImport {
    const char* Name = nullptr; // null for an import by ordinal
    unsigned Ordinal = 0;
    // Where the function comes from: the DLL's name (PE); the symbol
    // version, null when the import has none (ELF).
    const char* Provider = nullptr;
    void** Slot = nullptr;
};

class PML_HIDDEN TModuleImports {
public:
    TModuleImports();
    ~TModuleImports();
    TModuleImports(const TModuleImports&) = delete;
    TModuleImports& operator=(const TModuleImports&) = delete;

    // Finds the loaded module whose image holds Address and reads its
    // imports. NoModule when there is none; UnreadableModule (naming Path())
    // when its tables cannot be read.
    TSlotError Open(const void* Address);

    // The module's file, for messages.
    const std::string& Path() const { return FPath; }
    const std::vector<TModuleImport>& Imports() const { return FImports; }
    // True when [Address, Address + Size) lies inside the module's image.
    bool Contains(const void* Address, std::size_t Size) const;

    // True when an import from ImportProvider counts as one from Provider.
    static bool SameProvider(const char* ImportProvider, const char* Provider);
    // How "no import of X" names the providers of the imports of X that did
    // not count: "(its imports of X <Differ> A, B, <Instead> P)".
    static const char* const ProvidersDiffer; // "are bound to", "come from"
    static const char* const ProviderInstead; // "not to", "not from"

    // What "no import of Symbol" adds when no import of Symbol came from
    // any provider ("the module defines it itself ..."); empty when nothing.
    std::string NoImportHint(const char* Symbol) const;
    // The warning an import by ordinal from Provider deserves when it may
    // be Symbol; empty when it is surely another function.
    std::string OrdinalWarning(const TModuleImport& Import, const char* Symbol, const char* Provider) const;
    // The function that the slots of Symbol from Provider, the imports
    // Matched, lead to once bound (never a stub that binds a slot); CannotResolve when none is
    // found. Adds what the application should know to Out.Warnings.
    TSlotError Resolve(const char* Symbol, const char* Provider, const std::vector<const TModuleImport*>& Matched,
                       TImportSlots& Out);

private:
    struct TFormat; // the format's own view of the module
    std::unique_ptr<TFormat> F;
    std::string FPath;
    std::vector<TModuleImport> FImports;
};

// For the slot writer, which every format shares: true when [Address,
// Address + Size) lies inside the image of one loaded module (allocates
// nothing), and that module's file ("no loaded module" when none).
PML_HIDDEN bool InLoadedModule(const void* Address, std::size_t Size);
PML_HIDDEN std::string LoadedModulePath(const void* Address);

// Address as messages show it ("0x7f3a...").
PML_HIDDEN std::string AddressText(const void* Address);

} // namespace Pml
