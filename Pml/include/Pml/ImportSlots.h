// Finding and writing a module's import slots.
//
// A module calls a function of a shared library through a slot of its own:
// on ELF systems a global offset table entry (a JUMP_SLOT relocation behind
// the PLT stub, a GLOB_DAT relocation where the code takes the function's
// address or is compiled with -fno-plt; lld emits both for one symbol); on
// Windows an entry of its import address table, or of its delay-load import
// address table. Writing another function's address into every slot of a
// symbol redirects that module's calls, and only that module's.
//
// One finder per format: ElfModule reads an ELF module and ImportSlotsElf
// finds its slots; PeModule and ImportSlotsPe do the same for Windows.
// ImportSlots writes a slot of either.
#pragma once

#include <Pml/Visibility.h>

#include <rtl/Types.h>

#include <string>
#include <vector>

namespace Pml {

struct PML_HIDDEN TImportSlots {
    // Path of the module whose slots these are.
    std::string ModulePath;
    // Every slot of the symbol in that module.
    std::vector<void**> Slots;
    // The function the slots lead to once bound: the library's function,
    // never the module's lazy-binding or delay-loading stub. Calling it does
    // not make the loader overwrite a slot.
    void* Resolved = nullptr;
    // Conditions that do not stop patching but that the application should
    // know of (for instance a non-PIE executable that takes the function's
    // address, whose slot other modules then call through).
    std::vector<std::string> Warnings;
};

// Where the intercepted functions come from, as FindImportSlots takes it:
// the run time's symbol version on ELF systems (every function of the run
// time carries it), the DLL's name on Windows.
extern PML_HIDDEN const char* const RunTimeProvider;    // of LoadResString
extern PML_HIDDEN const char* const LoadStringProvider; // of LoadStringA

// Finds the import slots of Symbol in the module that contains
// ModuleAddress. Only imports of that symbol from Provider count: on ELF
// systems imports bound to that symbol version (imports without a version
// count too; a null Provider takes any), on Windows imports from the DLL of
// that name (its case aside). Returns an empty string on success, otherwise
// a message that names what failed and the module ("no import of LoadStringA
// in /usr/bin/app"). What does not stop patching goes to Out.Warnings
// (imports by ordinal, on Windows).
PML_HIDDEN std::string FindImportSlots(const void* ModuleAddress, const char* Symbol, const char* Provider,
                                       TImportSlots& Out);

// Writes Value into Slot: makes the page writable with VirtualProtect, writes,
// and restores exactly the protection the page had. Returns an empty string
// on success, otherwise a message that names the slot and the reason.
PML_HIDDEN std::string WriteImportSlot(void** Slot, void* Value);

} // namespace Pml
