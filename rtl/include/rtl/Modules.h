// The module run time: every module (the executable and each shared library
// built with the run time) registers a record in LibModuleList while it is
// loaded. A module's string table travels in its record; the string-table
// compiler (pmlrc) generates both.
#pragma once

#include <rtl/Types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(_WIN32)
// The linker defines it in every module: the module's base address, which
// is its handle.
struct _IMAGE_DOS_HEADER;
extern "C" _IMAGE_DOS_HEADER __ImageBase;
#define RTL_MODULE_BASE (&__ImageBase)
// Symbols of a module stay its own without a mark: a DLL's functions bind
// by import library, never to a same-named symbol of another module.
#define RTL_MODULE_LOCAL
#else
// Defined hidden by the C run time's start files in every module, so its
// address is a per-module constant.
extern "C" void* __dso_handle;
#define RTL_MODULE_BASE (&__dso_handle)
// Keeps a symbol to its module: a shared library's symbol never binds to a
// same-named one of the executable.
#define RTL_MODULE_LOCAL __attribute__((visibility("hidden")))
#endif

namespace rtl {

// The handle of the module this code is compiled into.
static inline HINSTANCE ModuleHInstance()
{
    return reinterpret_cast<HINSTANCE>(RTL_MODULE_BASE);
}

// One string of a string table.
struct TStringTableEntry {
    std::uint16_t Identifier;
    std::uint32_t Length;
    const char* Text; // Length bytes followed by a zero byte
};

// A module's string table: entries in ascending order of Identifier, each
// identifier once.
struct TStringTable {
    const TStringTableEntry* Entries;
    std::size_t Count;
};

// The record of one loaded module.
struct TLibModule {
    TLibModule* Next;
    HINSTANCE Instance;              // the module's handle
    HINSTANCE ResInstance;           // the module that holds its resources; Instance unless set
    const TStringTable* StringTable; // null when the module has none
};

// Head of the list of loaded modules, the most recently registered first.
extern TLibModule* LibModuleList;

// Links Module at the head of LibModuleList. ResInstance defaults to
// Instance when it is null.
void RegisterModule(TLibModule* Module);
// Unlinks Module; a module that is not registered changes nothing.
void UnregisterModule(TLibModule* Module);

// The record of the module with that handle, or null.
TLibModule* FindModule(HINSTANCE Instance);

// Registers a module's record for as long as this object lives: generated
// string-table sources hold one as a static object.
class TModuleRegistration {
public:
    explicit TModuleRegistration(TLibModule* Module) : FModule(Module) { RegisterModule(Module); }
    ~TModuleRegistration() { UnregisterModule(FModule); }
    TModuleRegistration(const TModuleRegistration&) = delete;
    TModuleRegistration& operator=(const TModuleRegistration&) = delete;

private:
    TLibModule* FModule;
};

// The module that holds the resources of Instance: its ResInstance when it
// is registered, else Instance itself.
HINSTANCE FindResourceHInstance(HINSTANCE Instance);

// Makes Resources (another registered module, or null for the module
// itself) the module that holds Instance's resources. Returns false when
// Instance is not registered.
bool SetResourceHInstance(HINSTANCE Instance, HINSTANCE Resources);

// The record behind a resource string. Identifier below 65536 is a string
// table identifier of the module whose handle Module points at; otherwise it
// is the address of the zero-terminated text itself.
struct TResStringRec {
    HINSTANCE* Module;
    std::uintptr_t Identifier;
};

} // namespace rtl

// The resource-string loader. Application code calls it for each resource
// string; the module reaches it through its own import slot, which the
// translator unit replaces. The text is loaded into a 4096-byte buffer, so a
// resource string is cut to 4095 bytes. A null record gives an empty string.
// It keeps C linkage so that its import slot has a plain symbol name.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" std::string LoadResString(const rtl::TResStringRec* ResStringRec);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
