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
// One finder (ImportSlots.cpp) over one enumerator of import slots per
// format (ModuleImports.h: ModuleImportsElf.cpp over ElfModule,
// ModuleImportsPe.cpp over PeImage); one writer for both.
#pragma once

#include <Pml/Visibility.h>

#include <string>
#include <vector>

namespace Pml {

// Why a slot could not be found or written.
enum class TSlotErrorCode {
    None,
    NoSymbolName,      // the caller named no symbol
    NoModule,          // no loaded module holds the address
    UnreadableModule,  // the module's headers or tables cannot be read
    NoImport,          // the module imports no such function from that provider
    SlotOutsideModule, // a slot the tables name lies outside the module, or is misaligned
    TooManySlots,      // more slots than the unit keeps room for
    CannotResolve,     // the function the slots lead to cannot be found
    CannotWrite,       // the page of a slot cannot be made writable or restored
    OutOfMemory,
};

// A code that callers act on, and a text for people that names what failed
// and where ("no import of LoadStringA in /usr/bin/app").
struct PML_HIDDEN TSlotError {
    TSlotErrorCode Code = TSlotErrorCode::None;
    std::string Text;

    explicit operator bool() const { return Code != TSlotErrorCode::None; }
};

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
extern PML_HIDDEN const char* const LoadStringProvider; // of LoadStringA and LoadStringW

// Finds the import slots of Symbol in the module that contains
// ModuleAddress. Only imports of that symbol from Provider count: on ELF
// systems imports bound to that symbol version (imports without a version
// count too; a null Provider takes any), on Windows imports from the DLL of
// that name (its case aside). On failure Out holds no slot and no resolved
// function. What does not stop patching goes to Out.Warnings (imports by
// ordinal, on Windows).
PML_HIDDEN TSlotError FindImportSlots(const void* ModuleAddress, const char* Symbol, const char* Provider,
                                      TImportSlots& Out);

// Writes Value into Slot: makes the page writable with VirtualProtect, writes,
// and restores exactly the protection the page had. The error names the slot
// and the reason.
PML_HIDDEN TSlotError WriteImportSlot(void** Slot, void* Value);

} // namespace Pml
