// Interception of the module's string loads.
//
// Two ways in which the module loads strings are redirected through the live
// translators: its import of the resource-string loader LoadResString
// (replaced by CustomLoadResString when the module starts, unless it runs in
// a designer) and its import of LoadStringA (replaced by CustomLoadString
// while a translator created outside a designer is alive). "The module" is
// the executable or shared library this unit is compiled into; other
// modules keep loading their strings untranslated.
#pragma once

#include <Pml/Visibility.h>

#include <rtl/Modules.h>
#include <rtl/SysUtils.h>
#include <rtl/Types.h>

#include <atomic>
#include <string>
#include <vector>

namespace Pml {

using TLoadStringFunc = int (*)(rtl::HINSTANCE, rtl::UINT, char*, int);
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
PML_HIDDEN int CustomLoadString(rtl::HINSTANCE Instance, rtl::UINT Identifier, char* Buffer, int BufferMax);

// Arms (Restore False) or disarms (Restore True) the LoadStringA
// interception. Arming while armed, or disarming while not, does nothing.
// A slot that cannot be found or written is reported through
// InterceptionError; nothing is written then.
// Never throws: even running out of memory is reported there.
PML_HIDDEN void HookLoadString(bool Restore) noexcept;

// Runs the unit's initialization once per module (later calls do nothing);
// it also runs by itself when the module loads.
PML_HIDDEN void InitializeUnit() noexcept;
// Undoes the initialization; runs by itself when the module unloads. It
// first frees the module's translators that still have an owner (one that
// lives in another module, such as a form of Application, would otherwise
// outlive the translator's code).
PML_HIDDEN void FinalizeUnit() noexcept;

// State of the interception, for applications and tests.
struct PML_HIDDEN TInterceptionStatus {
    bool LoadResStringArmed = false; // the LoadResString slots are replaced
    bool LoadStringArmed = false;    // the LoadStringA slots are replaced
    std::string ModulePath;          // the module whose slots are meant
    std::string Error;               // why a slot could not be replaced; empty when none
    std::vector<std::string> Warnings;
};
PML_HIDDEN TInterceptionStatus InterceptionStatus();
// The last error of arming either interception; empty when none.
PML_HIDDEN std::string InterceptionError();
// Throws EInterceptionError with InterceptionError() when it is not empty.
PML_HIDDEN void CheckInterception();

} // namespace Pml
