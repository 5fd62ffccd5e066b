// Interception of the module's string loads.
//
// The module's imports of the functions that load strings are redirected
// through the live translators, one row of a table per function (see
// Interception.cpp and docs/interception.md):
//
//   function        replaced by              armed
//   LoadResString   CustomLoadResString      when the module starts, unless it runs in a designer
//   LoadStringA     CustomLoadString         while a translator created outside a designer is alive
//   LoadStringW     CustomLoadStringW        with LoadStringA
//
// "The module" is the executable or shared library this unit is compiled
// into; other modules keep loading their strings untranslated.
#pragma once

#include <Pml/ImportSlots.h>
#include <Pml/Visibility.h>

#include <rtl/Modules.h>
#include <rtl/SysUtils.h>
#include <rtl/Types.h>
#include <rtl/WinApi.h>

#include <atomic>
#include <string>
#include <vector>

namespace Pml {

// The functions' types, with the calling convention of user32's on 32-bit
// Windows (WINAPI, which is empty elsewhere).
using TLoadStringFunc = int(WINAPI*)(rtl::HINSTANCE, rtl::UINT, char*, int);
using TLoadStringWFunc = int(WINAPI*)(rtl::HINSTANCE, rtl::UINT, rtl::WCHAR*, int);
using TLoadResStringFunc = std::string (*)(const rtl::TResStringRec*);

// False stops all translation of the module. Set by the program and by the
// editor dialog, which clears it while it is open; loads on any thread read
// it.
extern PML_HIDDEN std::atomic<bool> GlobalTranslation;
// The function the LoadStringA slots led to before they were replaced (the
// run time's LoadStringA); null while the interception is not armed.
extern PML_HIDDEN std::atomic<TLoadStringFunc> OrgLoadString;
// True while CustomLoadResString runs on the calling thread.
extern PML_HIDDEN constinit thread_local bool SettingResStr;

// One replaced slot and the value it held.
struct PML_HIDDEN TSavedSlot {
    void** Slot;
    void* OldValue;
};
// A set of replaced slots. It is plain data on purpose: translators that
// outlive the module's static objects (owned by Application, which the run
// time frees last) still disarm through it.
struct PML_HIDDEN TSavedSlots {
    static constexpr int Capacity = 8;
    TSavedSlot Items[Capacity];
    int Count;
};
// The LoadResString slots the initialization replaced, with their old
// values; Count 0 when nothing was replaced.
extern PML_HIDDEN TSavedSlots GlobOldBuf;

// Raised by CheckInterception.
class PML_HIDDEN EInterceptionError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// Loads a resource string through the translators: the raw text is loaded
// with the run time's LoadStringA into a 4096-byte buffer, then offered to
// the translators that translate, newest first. Any thread.
PML_HIDDEN std::string CustomLoadResString(const rtl::TResStringRec* ResStringRec);

// Replacement of LoadStringA: loads through the run time's LoadStringA,
// then offers the text (up to its first zero byte) to the translators; a
// translation is cut to BufferMax - 1 bytes. Exactly LoadStringA for every
// identifier the translators do not translate, and while not armed (its
// address may have been saved while it was). Any thread.
PML_HIDDEN int WINAPI CustomLoadString(rtl::HINSTANCE Instance, rtl::UINT Identifier, char* Buffer, int BufferMax);

// Replacement of LoadStringW, with its contract: loads through the system's
// LoadStringW, converts the text to the process's ANSI code page, offers it
// to the translators, and converts a translation back. It returns the count
// of UTF-16 units copied, cut to BufferMax - 1 and a terminating zero, never
// inside a surrogate pair. With BufferMax 0 it stores in *Buffer (taken as a
// const WCHAR**) a read-only pointer to the text, which is not terminated,
// and returns its length; for a translation that pointer stays valid while
// the translator that gave it is alive and its table unchanged. A text the
// code page cannot hold exactly, in either direction, is not translated and
// comes back as the system loaded it. Exactly LoadStringW for every text the
// translators do not translate, while translation is off, and while not
// armed. Any thread.
PML_HIDDEN int WINAPI CustomLoadStringW(rtl::HINSTANCE Instance, rtl::UINT Identifier, rtl::WCHAR* Buffer,
                                        int BufferMax);

// Arms (Restore False) or disarms (Restore True) the interception of the
// functions that load strings by identifier (LoadStringA, LoadStringW).
// Arming while armed, or disarming while not, does nothing. A function the
// module does not import, or whose slots cannot be found or written, is left
// alone and reported through InterceptionStatus; nothing is written for it
// then. Never throws: even running out of memory is reported there.
PML_HIDDEN void HookLoadString(bool Restore) noexcept;

// Runs the unit's initialization once per module (later calls do nothing);
// it also runs by itself when the module loads.
PML_HIDDEN void InitializeUnit() noexcept;
// Undoes the initialization; runs by itself when the module unloads. It
// first frees the module's translators that still have an owner (one that
// lives in another module, such as a form of Application, would otherwise
// outlive the translator's code).
PML_HIDDEN void FinalizeUnit() noexcept;

// State of one intercepted function.
struct PML_HIDDEN THookStatus {
    std::string Function; // "LoadStringW"
    bool Armed = false;   // its slots are replaced
    // Why it is not armed when it should be: NoImport for a function the
    // module does not import (not an error by itself), any other code for
    // a fault.
    TSlotError Error;
};

// State of the interception, for applications and tests.
struct PML_HIDDEN TInterceptionStatus {
    bool LoadResStringArmed = false; // the LoadResString slots are replaced
    bool LoadStringArmed = false;    // the LoadStringA slots are replaced
    std::string ModulePath;          // the module whose slots are meant
    // Why the module's strings are not intercepted as they should be; empty
    // when nothing is wrong. A function the module does not import counts
    // only when it imports neither LoadStringA nor LoadStringW.
    std::string Error;
    std::vector<std::string> Warnings;
    std::vector<THookStatus> Hooks; // one per intercepted function, in the table's order
};
PML_HIDDEN TInterceptionStatus InterceptionStatus();
// The status's Error; empty when none.
PML_HIDDEN std::string InterceptionError();
// Throws EInterceptionError with InterceptionError() when it is not empty.
PML_HIDDEN void CheckInterception();

} // namespace Pml
