#include <Pml/ImportSlots.h>
#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <rtl/ToolServices.h>
#include <rtl/WinApi.h>

#include <cstdio>
#include <cstring>

namespace Pml {

bool GlobalTranslation = true;
TLoadStringFunc OrgLoadString = nullptr;
bool SettingResStr = false;
TSavedSlots GlobOldBuf = {};

namespace {

// The run time versions all of its symbols; only imports bound to that
// version are ever replaced.
constexpr const char* RunTimeVersion = "PML_RTL_1.0";
constexpr int ResStringBufferSize = 4096;
constexpr std::uintptr_t IdentifierLimit = 65536;

// The unit's state stays plain data (fixed buffers, no destructors): a
// translator owned by Application is freed by the run time after this
// module's static objects are gone, and still disarms through it.
struct TMessage {
    char Text[512];
    void Set(const std::string& Value) { std::snprintf(Text, sizeof Text, "%s", Value.c_str()); }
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
// into each, saving the old values in Saved. On failure every slot written
// so far is put back, Saved ends empty, and the message is returned.
std::string ReplaceSlots(const char* Symbol, void* Replacement, TSavedSlots& Saved, void*& Resolved)
{
    TImportSlots found;
    std::string error = FindImportSlots(ThisModule(), Symbol, RunTimeVersion, found);
    std::snprintf(State.ModulePath, sizeof State.ModulePath, "%s", found.ModulePath.c_str());
    for (const std::string& warning : found.Warnings)
        AddWarning(warning);
    if (!error.empty())
        return error;
    if (found.Slots.size() > static_cast<std::size_t>(TSavedSlots::Capacity))
        return "too many import slots of " + std::string(Symbol) + " in " + found.ModulePath;
    Saved.Count = 0;
    for (void** slot : found.Slots) {
        void* old = *slot;
        error = WriteImportSlot(slot, Replacement);
        if (!error.empty()) {
            RestoreSlots(Saved);
            return error;
        }
        Saved.Items[Saved.Count++] = {slot, old};
    }
    Resolved = found.Resolved;
    return {};
}

// Puts a variable back to the value it had when the guard was made.
template <class T>
class TRestoreOnExit {
public:
    explicit TRestoreOnExit(T& Variable) : FVariable(Variable), FSaved(Variable) {}
    ~TRestoreOnExit() { FVariable = FSaved; }
    TRestoreOnExit(const TRestoreOnExit&) = delete;
    TRestoreOnExit& operator=(const TRestoreOnExit&) = delete;

private:
    T& FVariable;
    T FSaved;
};

struct TClearSettingResStr {
    ~TClearSettingResStr() { SettingResStr = false; }
};

int OfferToTranslators(char* Buffer, int Len, int Capacity)
{
    for (PResComponent node = ResComponentList; node != nullptr; node = node->Next)
        if (node->Translator->TranslateBuffer(Buffer, Len, Capacity))
            break;
    return Len;
}

} // namespace

std::string CustomLoadResString(const rtl::TResStringRec* ResStringRec)
{
    TClearSettingResStr clearOnExit;
    SettingResStr = true;
    std::string result;
    if (ResStringRec == nullptr)
        return result;
    if (ResStringRec->Identifier >= IdentifierLimit) {
        // The record carries the text itself; such strings are never
        // translated.
        result = reinterpret_cast<const char*>(ResStringRec->Identifier);
        return result;
    }
    char buffer[ResStringBufferSize];
    const rtl::HINSTANCE module = rtl::FindResourceHInstance(*ResStringRec->Module);
    const auto identifier = static_cast<rtl::UINT>(ResStringRec->Identifier);
    int len;
    {
        // The raw text must not be translated on its way in: the translators
        // are asked once, below. While the LoadStringA interception is armed
        // the original is called directly, which skips a walk that would
        // decline anyway.
        TRestoreOnExit<bool> restoreTranslation(GlobalTranslation);
        GlobalTranslation = false;
        len = OrgLoadString != nullptr ? OrgLoadString(module, identifier, buffer, ResStringBufferSize)
                                       : LoadStringA(module, identifier, buffer, ResStringBufferSize);
    }
    if (len > 0) {
        len = OfferToTranslators(buffer, len, ResStringBufferSize);
        result.assign(buffer, static_cast<std::size_t>(len));
    }
    return result;
}

int CustomLoadString(rtl::HINSTANCE Instance, rtl::UINT Identifier, char* Buffer, int BufferMax)
{
    int len = OrgLoadString(Instance, Identifier & 0xFFFFu, Buffer, BufferMax);
    if (len > 0)
        len = OfferToTranslators(Buffer, len, BufferMax);
    return len;
}

void HookLoadString(bool Restore)
{
    if (!Restore) {
        if (OrgLoadString != nullptr)
            return;
        void* resolved = nullptr;
        const std::string error = ReplaceSlots("LoadStringA", reinterpret_cast<void*>(&CustomLoadString),
                                               State.LoadStringSlots, resolved);
        State.LoadStringError.Set(error);
        if (error.empty())
            OrgLoadString = reinterpret_cast<TLoadStringFunc>(resolved);
        return;
    }
    if (OrgLoadString == nullptr)
        return;
    // The slots go back before OrgLoadString is cleared: a call that reaches
    // CustomLoadString meanwhile still finds the original.
    State.LoadStringError.Set(RestoreSlots(State.LoadStringSlots));
    OrgLoadString = nullptr;
}

void InitializeUnit()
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
    void* resolved = nullptr;
    const std::string error = ReplaceSlots("LoadResString", reinterpret_cast<void*>(&CustomLoadResString),
                                           GlobOldBuf, resolved);
    // A module that never loads resource strings has nothing to intercept
    // there; that is worth a note, not an error.
    if (error.rfind("no import of ", 0) == 0)
        AddWarning(error + ": resource strings of this module are not intercepted");
    else
        State.LoadResStringError.Set(error);
}

void FinalizeUnit()
{
    if (!State.Initialized)
        return;
    State.Initialized = false;
    // Only slots that the initialization really replaced are written back.
    const std::string error = RestoreSlots(GlobOldBuf);
    if (!error.empty())
        State.LoadResStringError.Set(error);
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
