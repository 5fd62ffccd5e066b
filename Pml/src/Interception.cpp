#include <Pml/ImportSlots.h>
#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>
#include <Pml/SortList.h>

#include "SortListBisect.h"

#include <rtl/ToolServices.h>
#include <rtl/WinApi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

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

// Room for the text a string load brings: the largest buffer the loads
// hand to the translators, plus the zero bytes their lookups read past its
// end.
constexpr int LoadedTextSize = ResStringBufferSize;
constexpr int KeyPadding = static_cast<int>(TSortList::KeyPadding);

// What TranslateLoaded returns when a translator may hold an original with a
// zero byte, whose key must end at the text's first zero byte.
constexpr int NeedsExactKey = -2;

// Offers the Length bytes at Key (followed by KeyPadding zero bytes) to the
// live translators, newest first, as TPhrasemill::TranslateBuffer does: the
// first translator that is on and holds a non-empty translation writes it,
// cut to Capacity - 1 bytes, with a zero byte into Buffer, and its length is
// returned; -1 when none does. With KeyMayHoldZero, and a translator that
// may hold an original with a zero byte, NeedsExactKey instead.
[[gnu::always_inline]] inline int TranslateLoaded(const char* Key, std::size_t Length, bool KeyMayHoldZero,
                                                  char* Buffer, int Capacity)
{
    if (!GlobalTranslation || Capacity < 1)
        return -1;
    for (PResComponent node = ResComponentList; node != nullptr; node = node->Next) {
        const TPhrasemill& translator = *node->Translator;
        if (!translator.Translate())
            continue;
        // A translator's originals are its TSortList, their object slots the
        // indexes of the translations.
        const auto& originals = *static_cast<const TSortList*>(translator.ResStrings());
        if (KeyMayHoldZero && originals.MayHoldZeroBytes()) [[unlikely]]
            return NeedsExactKey;
        const auto& translations = *static_cast<const rtl::TStringList*>(translator.Translations());
        int k = 0;
        if (!originals.FindSlotPadded(Key, Length, k, &translations))
            continue;
        const std::string_view translation = translations.StringView(k);
        if (translation.empty())
            continue;
        const std::size_t length = std::min(translation.size(), static_cast<std::size_t>(Capacity) - 1);
        std::memcpy(Buffer, translation.data(), length);
        Buffer[length] = '\0';
        return static_cast<int>(length);
    }
    return -1;
}

// The second look of TranslateLoadedText, out of line to keep the first
// one's registers free: the text is looked up up to its first zero byte,
// when it holds one, or again as it stands when a translator asked for the
// exact key.
[[gnu::noinline]] int TranslateUpToZeroByte(char* Loaded, std::size_t LoadedLength, bool NeedsExact, char* Buffer,
                                            int Capacity)
{
    const std::size_t length = std::strlen(Loaded);
    if (length == LoadedLength)
        return NeedsExact ? TranslateLoaded(Loaded, length, false, Buffer, Capacity) : -1;
    // A zero byte inside the text: the bytes after it stay, so the key gets
    // a padded copy of its own.
    char key[LoadedTextSize + KeyPadding];
    std::memcpy(key, Loaded, length);
    std::memset(key + length, 0, KeyPadding);
    return TranslateLoaded(key, length, false, Buffer, Capacity);
}

// Offers the Len bytes loaded into Loaded (whose size leaves room for
// KeyPadding bytes after the zero byte that ends them) to the translators;
// the text they look up ends at the first zero byte. Returns the length of
// the translation written to Buffer, or -1.
[[gnu::always_inline]] inline int TranslateLoadedText(char* Loaded, int Len, char* Buffer, int Capacity)
{
    const auto loadedLength = static_cast<std::size_t>(Len);
    std::memset(Loaded + loadedLength, 0, KeyPadding);
    // Texts rarely hold a zero byte, and originals hardly ever. Where no
    // translator holds an original with one, a text that holds one cannot
    // match as it stands: look it up whole first, and search for a zero
    // byte only when nothing matched.
    const int translated = TranslateLoaded(Loaded, loadedLength, true, Buffer, Capacity);
    if (translated >= 0)
        return translated;
    return TranslateUpToZeroByte(Loaded, loadedLength, translated == NeedsExactKey, Buffer, Capacity);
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
    char buffer[ResStringBufferSize + KeyPadding];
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
        const int translated = TranslateLoadedText(buffer, len, buffer, ResStringBufferSize);
        result.assign(buffer, static_cast<std::size_t>(translated >= 0 ? translated : len));
    }
    return result;
}

int CustomLoadString(rtl::HINSTANCE Instance, rtl::UINT Identifier, char* Buffer, int BufferMax)
{
    Identifier &= 0xFFFFu;
    // The text is loaded into a buffer of this unit's, where the lookups
    // may read past its end, and reaches the caller's only when no
    // translator replaces it. A larger buffer of the caller's gets the same
    // text as long as it fits this one.
    char loaded[LoadedTextSize + KeyPadding];
    const int capacity = std::min(BufferMax, LoadedTextSize);
    if (Buffer == nullptr || capacity < 1)
        return OrgLoadString(Instance, Identifier, Buffer, BufferMax);
    const int len = OrgLoadString(Instance, Identifier, loaded, capacity);
    if (len <= 0) {
        Buffer[0] = '\0';
        return len;
    }
    if (len == capacity - 1 && BufferMax > capacity) {
        // Perhaps cut short here: the caller's buffer takes the whole text,
        // which the translators look up where it is.
        int wholeLen = OrgLoadString(Instance, Identifier, Buffer, BufferMax);
        for (PResComponent node = ResComponentList; node != nullptr; node = node->Next)
            if (node->Translator->TranslateBuffer(Buffer, wholeLen, BufferMax))
                break;
        return wholeLen;
    }
    const int translated = TranslateLoadedText(loaded, len, Buffer, BufferMax);
    if (translated >= 0)
        return translated;
    std::memcpy(Buffer, loaded, static_cast<std::size_t>(len) + 1);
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
