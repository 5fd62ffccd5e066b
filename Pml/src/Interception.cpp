#include <Pml/ImportSlots.h>
#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include "TranslatorChain.h"

#include <rtl/ToolServices.h>
#include <rtl/WinApi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace Pml {

constinit std::atomic<bool> GlobalTranslation{true};
constinit std::atomic<TLoadStringFunc> OrgLoadString{nullptr};
constinit thread_local bool SettingResStr = false;
TSavedSlots GlobOldBuf = {};

namespace {

constexpr int ResStringBufferSize = 4096;
constexpr std::uintptr_t IdentifierLimit = 65536;

// The unit's state stays plain data (fixed buffers, no destructors): a
// translator without an owner may be destroyed after this module's static
// objects are gone, and still disarms through it.
struct TMessage {
    char Text[512];
    void Set(const std::string& Value) { Set(Value.c_str()); }
    void Set(const char* Value) { std::snprintf(Text, sizeof Text, "%s", Value); }
    bool Empty() const { return Text[0] == '\0'; }
};

struct TUnitState {
    bool Initialized;
    TSavedSlots LoadStringSlots; // replaced LoadStringA slots and their old values
    char ModulePath[1024];
    TMessage LoadResStringError;
    TMessage LoadStringError;
    static constexpr int MaxWarnings = 4;
    TMessage Warnings[MaxWarnings];
    int WarningCount;
};
TUnitState State = {};

const void* ThisModule()
{
    return reinterpret_cast<const void*>(&CustomLoadString);
}

void AddWarning(const std::string& Text)
{
    for (int i = 0; i < State.WarningCount; ++i)
        if (Text == State.Warnings[i].Text)
            return;
    if (State.WarningCount < TUnitState::MaxWarnings)
        State.Warnings[State.WarningCount++].Set(Text);
}

// Writes the saved values back, newest first. Returns the first error.
std::string RestoreSlots(TSavedSlots& Saved)
{
    std::string firstError;
    while (Saved.Count > 0) {
        const TSavedSlot& saved = Saved.Items[--Saved.Count];
        std::string error = WriteImportSlot(saved.Slot, saved.OldValue);
        if (!error.empty() && firstError.empty())
            firstError = std::move(error);
    }
    return firstError;
}

// Finds every import slot of Symbol in this module and writes Replacement
// into each, saving the old values in Saved; Resolved gets the function the
// slots lead to before the first slot is written. On failure every slot
// written so far is put back, Saved ends empty, and the message is
// returned.
std::string ReplaceSlots(const char* Symbol, const char* Provider, void* Replacement, TSavedSlots& Saved,
                         std::atomic<void*>& Resolved)
{
    TImportSlots found;
    std::string error = FindImportSlots(ThisModule(), Symbol, Provider, found);
    std::snprintf(State.ModulePath, sizeof State.ModulePath, "%s", found.ModulePath.c_str());
    for (const std::string& warning : found.Warnings)
        AddWarning(warning);
    if (!error.empty())
        return error;
    if (found.Slots.size() > static_cast<std::size_t>(TSavedSlots::Capacity))
        return "too many import slots of " + std::string(Symbol) + " in " + found.ModulePath;
    Resolved.store(found.Resolved, std::memory_order_release);
    Saved.Count = 0;
    try {
        for (void** slot : found.Slots) {
            void* old = *slot;
            error = WriteImportSlot(slot, Replacement);
            if (!error.empty()) {
                RestoreSlots(Saved);
                return error;
            }
            Saved.Items[Saved.Count++] = {slot, old};
        }
    } catch (...) {
        RestoreSlots(Saved);
        throw;
    }
    return {};
}

// Runs an arming or disarming step; an exception it throws (out of memory)
// is kept in Error like any other reason it failed, so that constructors
// and destructors of translators never see it.
template <class Step>
void Report(TMessage& Error, Step&& Run) noexcept
{
    try {
        Run();
    } catch (const std::exception& error) {
        Error.Set(error.what());
    }
}

// The run time's own LoadStringA, which the replacement and the
// resource-string loader call: resolved when the unit starts and again,
// exactly as the slots are bound, when the interception is first armed;
// never cleared, so a replacement called through an address saved while it
// was armed still loads.
constinit std::atomic<void*> RunTimeLoadString{nullptr};

int LoadOriginal(rtl::HINSTANCE Instance, rtl::UINT Identifier, char* Buffer, int BufferMax)
{
    if (void* load = RunTimeLoadString.load(std::memory_order_acquire)) [[likely]]
        return reinterpret_cast<TLoadStringFunc>(load)(Instance, Identifier, Buffer, BufferMax);
    // Not resolved: the module was never armed, so its own slot still leads
    // to the run time.
    return LoadStringA(Instance, Identifier, Buffer, BufferMax);
}

// The text a load brought, up to its first zero byte: what the translators
// look up.
std::string_view LoadedText(const char* Buffer, int Len)
{
    const auto length = static_cast<std::size_t>(Len);
    const void* zero = std::memchr(Buffer, '\0', length);
    return {Buffer, zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - Buffer) : length};
}

struct TSettingResStr {
    TSettingResStr() { SettingResStr = true; }
    ~TSettingResStr() { SettingResStr = false; }
    TSettingResStr(const TSettingResStr&) = delete;
    TSettingResStr& operator=(const TSettingResStr&) = delete;
};

} // namespace

std::string CustomLoadResString(const rtl::TResStringRec* ResStringRec)
{
    const TSettingResStr setting;
    if (ResStringRec == nullptr)
        return std::string();
    if (ResStringRec->Identifier >= IdentifierLimit) {
        // The record carries the text itself; such strings are never
        // translated.
        return std::string(reinterpret_cast<const char*>(ResStringRec->Identifier));
    }
    char buffer[ResStringBufferSize];
    const rtl::HINSTANCE module = rtl::FindResourceHInstance(*ResStringRec->Module);
    const int len = LoadOriginal(module, static_cast<rtl::UINT>(ResStringRec->Identifier), buffer, sizeof buffer);
    if (len <= 0)
        return std::string();
    if (!ChainMayTranslate())
        return std::string(buffer, static_cast<std::size_t>(len));
    const int translated = TranslateThroughChain(LoadedText(buffer, len), buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(translated >= 0 ? translated : len));
}

int CustomLoadString(rtl::HINSTANCE Instance, rtl::UINT Identifier, char* Buffer, int BufferMax)
{
    const int len = LoadOriginal(Instance, Identifier, Buffer, BufferMax);
    // Nothing to look the text up in: no second load for a small buffer,
    // no search for a zero byte. A buffer of no size holds no text (user32
    // answers it with a pointer to the resource).
    if (len <= 0 || BufferMax < 1 || OrgLoadString.load(std::memory_order_relaxed) == nullptr || !ChainMayTranslate())
        return len;
    std::string_view text = LoadedText(Buffer, len);
    // A caller's small buffer may have cut the text: the translators look
    // up the whole of it, as far as the resource loader's buffer reaches,
    // and the translation is cut to the caller's buffer instead.
    char whole[ResStringBufferSize];
    if (len == BufferMax - 1 && BufferMax < ResStringBufferSize && text.size() == static_cast<std::size_t>(len)) {
        const int wholeLen = LoadOriginal(Instance, Identifier, whole, sizeof whole);
        if (wholeLen > len)
            text = LoadedText(whole, wholeLen);
    }
    const int translated = TranslateThroughChain(text, Buffer, BufferMax);
    return translated >= 0 ? translated : len;
}

void HookLoadString(bool Restore) noexcept
{
    if (!Restore) {
        if (OrgLoadString.load(std::memory_order_relaxed) != nullptr)
            return;
        Report(State.LoadStringError, [] {
            const std::string error =
                ReplaceSlots("LoadStringA", LoadStringProvider, reinterpret_cast<void*>(&CustomLoadString),
                             State.LoadStringSlots, RunTimeLoadString);
            State.LoadStringError.Set(error);
            if (error.empty())
                OrgLoadString.store(reinterpret_cast<TLoadStringFunc>(RunTimeLoadString.load()),
                                    std::memory_order_release);
        });
        return;
    }
    if (OrgLoadString.load(std::memory_order_relaxed) == nullptr)
        return;
    Report(State.LoadStringError, [] { State.LoadStringError.Set(RestoreSlots(State.LoadStringSlots)); });
    OrgLoadString.store(nullptr, std::memory_order_release);
}

void InitializeUnit() noexcept
{
    if (State.Initialized)
        return;
    State.Initialized = true;
    ResComponentList = nullptr;
    GlobalTranslation = true;
    OrgLoadString = nullptr;
    SettingResStr = false;
    GlobOldBuf.Count = 0;
    if (rtl::ToolServices != nullptr)
        return; // inside a designer the module's resource strings stay as they are
    Report(State.LoadResStringError, [] {
        std::atomic<void*> resolved{nullptr};
        const std::string error = ReplaceSlots("LoadResString", RunTimeProvider,
                                               reinterpret_cast<void*>(&CustomLoadResString), GlobOldBuf, resolved);
        // A module that never loads resource strings has nothing to
        // intercept there; that is worth a note, not an error.
        if (error.rfind("no import of ", 0) == 0)
            AddWarning(error + ": resource strings of this module are not intercepted");
        else
            State.LoadResStringError.Set(error);
    });
}

void FinalizeUnit() noexcept
{
    if (!State.Initialized)
        return;
    // Translators owned by components of another module (a form of
    // Application, say) would outlive this module's code: they go now, and
    // their owners forget them. Unowned ones belong to the program's own
    // scopes and are left alone.
    for (PResComponent node = ResComponentList; node != nullptr;) {
        TPhrasemill* translator = node->Translator;
        node = node->Next;
        if (translator->Owner() != nullptr) {
            delete translator;
            node = ResComponentList; // the walk starts over on the changed list
        }
    }
    State.Initialized = false;
    // Only slots that the initialization really replaced are written back.
    Report(State.LoadResStringError, [] {
        const std::string error = RestoreSlots(GlobOldBuf);
        if (!error.empty())
            State.LoadResStringError.Set(error);
    });
}

TInterceptionStatus InterceptionStatus()
{
    TInterceptionStatus status;
    status.LoadResStringArmed = GlobOldBuf.Count > 0;
    status.LoadStringArmed = OrgLoadString != nullptr;
    status.ModulePath = State.ModulePath;
    if (!State.LoadStringError.Empty())
        status.Error = State.LoadStringError.Text;
    else if (!State.LoadResStringError.Empty())
        status.Error = State.LoadResStringError.Text;
    for (int i = 0; i < State.WarningCount; ++i)
        status.Warnings.emplace_back(State.Warnings[i].Text);
    return status;
}

std::string InterceptionError()
{
    return InterceptionStatus().Error;
}

void CheckInterception()
{
    const std::string error = InterceptionError();
    if (!error.empty())
        throw EInterceptionError(error);
}

namespace {

// Runs the unit's initialization when the module loads and its finalization
// when it unloads.
struct TUnitLifetime {
    TUnitLifetime() { InitializeUnit(); }
    ~TUnitLifetime() { FinalizeUnit(); }
} UnitLifetime;

} // namespace

} // namespace Pml
