// The module run time: every module (the executable and each shared library
// built with the run time) registers a record in LibModuleList while it is
// loaded. A module's string table travels in its record; the string-table
// compiler (pmlrc) generates both.
//
// Who may call what from which thread:
//   - String loads (LoadStringA, LoadResString), FindModule and
//     FindResourceHInstance: any thread, any time, also while modules load
//     and unload on other threads. They take no lock, never wait and write
//     only their own thread's memory: they search an immutable copy of the
//     registered records, published anew on every change, never the records
//     or the list themselves.
//   - RegisterModule, UnregisterModule (TModuleRegistration, as modules load
//     and unload) and SetResourceHInstance: any thread; they serialise among
//     themselves with a mutex. A load that begins after UnregisterModule has
//     returned never touches that module's record or string table; a load
//     from that very module still under way while it unloads is the
//     caller's own race, as with any other use of a module being unloaded.
//   - Walking LibModuleList and reading the records' fields: only while no
//     other thread can load or unload a module or set a resource module
//     (the user-interface thread of a program that loads its plug-ins
//     there, say). Change a record only through the calls above.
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

// String-table identifiers are 16 bits, as in the system's resource format,
// so a TResStringRec whose Identifier is at or above this limit carries the
// address of its text instead: no object lives in the lowest 64 KiB of an
// address space.
constexpr std::uintptr_t ResStringIdentifierLimit = 65536;

// The buffer LoadResString loads a resource string into, terminating zero
// byte included: a resource string is cut to ResStringBufferSize - 1 bytes.
// A fixed buffer on the stack keeps the load free of allocations until the
// result is made.
constexpr int ResStringBufferSize = 4096;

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
// For walking on one thread only (see the top of this file).
extern TLibModule* LibModuleList;

// Links Module at the head of LibModuleList. ResInstance defaults to
// Instance when it is null. Loads see the module once this returns.
void RegisterModule(TLibModule* Module);
// Unlinks Module; a module that is not registered changes nothing. Loads
// that begin once this returns no longer see the module.
void UnregisterModule(TLibModule* Module);

// The record of the module with that handle, or null. The newest record of
// a handle wins.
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

// The record behind a resource string. Identifier below
// ResStringIdentifierLimit is a string table identifier of the module whose
// handle Module points at; otherwise it is the address of the
// zero-terminated text itself.
struct TResStringRec {
    HINSTANCE* Module;
    std::uintptr_t Identifier;
};

} // namespace rtl

// The resource-string loader. Application code calls it for each resource
// string; the module reaches it through its own import slot, which the
// translator unit replaces. The text is loaded into a buffer of
// rtl::ResStringBufferSize bytes, so a resource string is cut to one byte
// less. A null record gives an empty string.
// It keeps C linkage so that its import slot has a plain symbol name.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" std::string LoadResString(const rtl::TResStringRec* ResStringRec);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
