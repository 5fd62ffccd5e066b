// Finding and writing a module's import slots (ELF GOT entries; ElfModule.h
// reads the module, ImportSlotsElf.cpp finds and writes the slots).
//
// A module calls a function of a shared library through a slot of its own
// global offset table: a JUMP_SLOT relocation behind the PLT stub, a
// GLOB_DAT relocation where the code takes the function's address or is
// compiled with -fno-plt (lld emits both for one symbol). Writing another
// function's address into every slot of a symbol redirects that module's
// calls, and only that module's.
#pragma once

#include <Pml/Visibility.h>

#include <rtl/Types.h>

#include <string>
#include <vector>

namespace Pml {

struct PML_HIDDEN TImportSlots {
    // Path of the module whose slots these are.
    std::string ModulePath;
    // Every JUMP_SLOT and GLOB_DAT slot of the symbol in that module.
    std::vector<void**> Slots;
    // The function the slots lead to once bound: the library's function,
    // never the module's lazy-binding stub. Calling it does not make the
    // dynamic loader overwrite a slot.
    void* Resolved = nullptr;
    // Conditions that do not stop patching but that the application should
    // know of (for instance a non-PIE executable that takes the function's
    // address, whose slot other modules then call through).
    std::vector<std::string> Warnings;
};

// Finds the import slots of Symbol in the module that contains
// ModuleAddress. Only imports of that symbol bound to symbol version Version
// count (imports without a version count too); Version may be null to take
// any. Returns an empty string on success, otherwise a message that names
// what failed and the module ("no import of LoadStringA in /usr/bin/app").
PML_HIDDEN std::string FindImportSlots(const void* ModuleAddress, const char* Symbol, const char* Version,
                                       TImportSlots& Out);

// Writes Value into Slot: makes the page writable with VirtualProtect, writes,
// and restores exactly the protection the page had. Returns an empty string
// on success, otherwise a message that names the slot and the reason.
PML_HIDDEN std::string WriteImportSlot(void** Slot, void* Value);

} // namespace Pml
