#include <Pml/ImportSlots.h>
#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include "TranslatorChain.h"

#include <rtl/CodePage.h>
#include <rtl/ToolServices.h>
#include <rtl/WinApi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace Pml {

constinit std::atomic<bool> GlobalTranslation{true};
constinit std::atomic<TLoadStringFunc> OrgLoadString{nullptr};
constinit thread_local bool SettingResStr = false;
TSavedSlots GlobOldBuf = {};

// A replacement is called exactly as the function it replaces: through the
// same slot, with the same calling convention (user32's WINAPI on 32-bit
// Windows, where the callee pops its arguments).
static_assert(std::is_same_v<decltype(&CustomLoadString), decltype(&::LoadStringA)>);
static_assert(std::is_same_v<decltype(&CustomLoadStringW), decltype(&::LoadStringW)>);
static_assert(std::is_same_v<decltype(&CustomLoadResString), decltype(&::LoadResString)>);

namespace {

using rtl::ResStringBufferSize;

// The unit's state stays plain data (fixed buffers, no destructors, constant
// initialization): a translator without an owner may be created before this
// file's dynamic initialization or destroyed after this module's static
// objects are gone, and still arms and disarms through it.
struct TMessage {
    char Text[512];
    void Set(const std::string& Value) { Set(Value.c_str()); }
    void Set(const char* Value) { std::snprintf(Text, sizeof Text, "%s", Value); }
    bool Empty() const { return Text[0] == '\0'; }
};

// When a row's slots are replaced.
enum class TArming {
    WhenUnitStarts,       // by the initialization, unless in a designer; put back by the finalization
    WhileTranslatorsLive, // by HookLoadString: from the first translator to the last
};

template <auto Function>
void* AddressOf()
{
    return reinterpret_cast<void*>(Function);
}

// One intercepted function.
struct THook {
    const char* Symbol;
    const char* const* Provider; // where the module imports it from (ImportSlots.h)
    void* (*Replacement)();      // the address written into its slots
    TArming Arming;
    TSavedSlots* Saved; // the slots replaced and the values they held
    // The function the slots led to: found when the row is first armed and
    // kept, so that a replacement called through an address saved while it
    // was armed still reaches it.
    std::atomic<void*> Original{nullptr};
    std::atomic<bool> Armed{false};
    TSlotErrorCode ErrorCode{TSlotErrorCode::None};
    TMessage Error{};
};

TSavedSlots LoadStringASlots = {};
TSavedSlots LoadStringWSlots = {};

// The table: adding a function is a row here and its replacement.
enum THookRow { LoadResStringRow, LoadStringARow, LoadStringWRow, HookCount };
constinit THook Hooks[HookCount] = {
    {"LoadResString", &RunTimeProvider, &AddressOf<&CustomLoadResString>, TArming::WhenUnitStarts, &GlobOldBuf},
    {"LoadStringA", &LoadStringProvider, &AddressOf<&CustomLoadString>, TArming::WhileTranslatorsLive,
     &LoadStringASlots},
    {"LoadStringW", &LoadStringProvider, &AddressOf<&CustomLoadStringW>, TArming::WhileTranslatorsLive,
     &LoadStringWSlots},
};

struct TUnitState {
    bool Initialized;
    bool LiveHooksArmed; // HookLoadString(false) ran and was not undone
    char ModulePath[1024];
    static constexpr int MaxWarnings = 4;
    TMessage Warnings[MaxWarnings];
    int WarningCount;
};
constinit TUnitState State = {};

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

void SetError(THook& Hook, const TSlotError& Error)
{
    Hook.ErrorCode = Error.Code;
    Hook.Error.Set(Error.Text);
}

// Writes the saved values back, newest first. Returns the first error.
TSlotError RestoreSlots(TSavedSlots& Saved)
{
    TSlotError firstError;
    while (Saved.Count > 0) {
        const TSavedSlot& saved = Saved.Items[--Saved.Count];
        TSlotError error = WriteImportSlot(saved.Slot, saved.OldValue);
        if (error && !firstError)
            firstError = std::move(error);
    }
    return firstError;
}

// Finds every import slot of the row's function in this module and writes
// the replacement into each, saving the old values; the row's Original gets
// the function the slots lead to before the first slot is written. On
// failure every slot written so far is put back and the error is returned.
TSlotError ReplaceSlots(THook& Hook)
{
    TImportSlots found;
    TSlotError error = FindImportSlots(ThisModule(), Hook.Symbol, *Hook.Provider, found);
    std::snprintf(State.ModulePath, sizeof State.ModulePath, "%s", found.ModulePath.c_str());
    for (const std::string& warning : found.Warnings)
        AddWarning(warning);
    if (error)
        return error;
    if (found.Slots.size() > static_cast<std::size_t>(TSavedSlots::Capacity))
        return {TSlotErrorCode::TooManySlots,
                "too many import slots of " + std::string(Hook.Symbol) + " in " + found.ModulePath};
    Hook.Original.store(found.Resolved, std::memory_order_release);
    TSavedSlots& saved = *Hook.Saved;
    saved.Count = 0;
    for (void** slot : found.Slots) {
        void* old = *slot;
        error = WriteImportSlot(slot, Hook.Replacement());
        if (error) {
            RestoreSlots(saved);
            return error;
        }
        saved.Items[saved.Count++] = {slot, old};
    }
    return {};
}

// Arms or disarms one row; an exception (out of memory) becomes its error
// like any other reason it failed, so that constructors and destructors of
// translators never see it.
void Arm(THook& Hook) noexcept
{
    if (Hook.Armed.load(std::memory_order_relaxed))
        return;
    try {
        const TSlotError error = ReplaceSlots(Hook);
        SetError(Hook, error);
        if (!error)
            Hook.Armed.store(true, std::memory_order_release);
    } catch (const std::exception& error) {
        SetError(Hook, {TSlotErrorCode::OutOfMemory, error.what()});
    }
}

void Disarm(THook& Hook) noexcept
{
    if (!Hook.Armed.load(std::memory_order_relaxed))
        return;
    Hook.Armed.store(false, std::memory_order_release);
    try {
        SetError(Hook, RestoreSlots(*Hook.Saved));
    } catch (const std::exception& error) {
        SetError(Hook, {TSlotErrorCode::OutOfMemory, error.what()});
    }
}

// What the replacements call for the raw text: the row's original once it
// was found, until then (never armed) the function itself through this
// module's own slot, which is not replaced. Called, never taken by address:
// an address taken here would give the module a slot of its own that the
// loader binds to a non-PIE program's entry for the function, and arming
// would then find that entry instead of the function.
int LoadOriginalA(rtl::HINSTANCE Instance, rtl::UINT Identifier, char* Buffer, int BufferMax)
{
    if (void* original = Hooks[LoadStringARow].Original.load(std::memory_order_acquire)) [[likely]]
        return reinterpret_cast<TLoadStringFunc>(original)(Instance, Identifier, Buffer, BufferMax);
    return ::LoadStringA(Instance, Identifier, Buffer, BufferMax);
}

int LoadOriginalW(rtl::HINSTANCE Instance, rtl::UINT Identifier, rtl::WCHAR* Buffer, int BufferMax)
{
    if (void* original = Hooks[LoadStringWRow].Original.load(std::memory_order_acquire)) [[likely]]
        return reinterpret_cast<TLoadStringWFunc>(original)(Instance, Identifier, Buffer, BufferMax);
    return ::LoadStringW(Instance, Identifier, Buffer, BufferMax);
}

// The text a load brought, up to its first zero: what the translators look
// up.
template <class Char>
std::basic_string_view<Char> LoadedText(const Char* Buffer, int Len)
{
    const std::basic_string_view<Char> text(Buffer, static_cast<std::size_t>(Len));
    return text.substr(0, text.find(Char{}));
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
    if (ResStringRec->Identifier >= rtl::ResStringIdentifierLimit) {
        // The record carries the text itself; such strings are never
        // translated.
        return std::string(reinterpret_cast<const char*>(ResStringRec->Identifier));
    }
    char buffer[ResStringBufferSize];
    const rtl::HINSTANCE module = rtl::FindResourceHInstance(*ResStringRec->Module);
    const int len = LoadOriginalA(module, static_cast<rtl::UINT>(ResStringRec->Identifier), buffer, sizeof buffer);
    if (len <= 0)
        return std::string();
    if (!ChainMayTranslate())
        return std::string(buffer, static_cast<std::size_t>(len));
    const int translated = TranslateThroughChain(LoadedText(buffer, len), buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(translated >= 0 ? translated : len));
}

int WINAPI CustomLoadString(rtl::HINSTANCE Instance, rtl::UINT Identifier, char* Buffer, int BufferMax)
{
    const int len = LoadOriginalA(Instance, Identifier, Buffer, BufferMax);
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
        const int wholeLen = LoadOriginalA(Instance, Identifier, whole, sizeof whole);
        if (wholeLen > len)
            text = LoadedText(whole, wholeLen);
    }
    const int translated = TranslateThroughChain(text, Buffer, BufferMax);
    return translated >= 0 ? translated : len;
}

int WINAPI CustomLoadStringW(rtl::HINSTANCE Instance, rtl::UINT Identifier, rtl::WCHAR* Buffer, int BufferMax)
{
    using TText = std::basic_string_view<rtl::WCHAR>;
    const int len = LoadOriginalW(Instance, Identifier, Buffer, BufferMax);
    if (len <= 0 || Buffer == nullptr || BufferMax < 0 ||
        !Hooks[LoadStringWRow].Armed.load(std::memory_order_relaxed) || !ChainMayTranslate())
        return len;
    // The whole text: with BufferMax 0 the system gave a pointer to it; a
    // caller's small buffer may have cut it, as for LoadStringA.
    TText text = BufferMax == 0
                     ? TText(*reinterpret_cast<const rtl::WCHAR* const*>(Buffer), static_cast<std::size_t>(len))
                     : LoadedText(Buffer, len);
    text = text.substr(0, text.find(rtl::WCHAR{}));
    rtl::WCHAR whole[ResStringBufferSize];
    if (BufferMax > 0 && len == BufferMax - 1 && BufferMax < ResStringBufferSize &&
        text.size() == static_cast<std::size_t>(len)) {
        const int wholeLen = LoadOriginalW(Instance, Identifier, whole, ResStringBufferSize);
        if (wholeLen > len)
            text = LoadedText(whole, wholeLen);
    }

    // Looked up in the code page the tables hold: a text it cannot hold
    // exactly is no original of theirs.
    char narrow[ResStringBufferSize];
    std::string_view original;
    std::string longOriginal;
    int originalLen = rtl::Utf16ToAnsi(text, narrow, sizeof narrow);
    if (originalLen >= 0) {
        original = std::string_view(narrow, static_cast<std::size_t>(originalLen));
    } else if (originalLen == rtl::NoRoom) {
        // A long text in a caller's large buffer: no unit takes more than
        // three bytes.
        longOriginal.resize(text.size() * 3);
        originalLen = rtl::Utf16ToAnsi(text, longOriginal.data(), static_cast<int>(longOriginal.size()));
        original = std::string_view(longOriginal.data(), static_cast<std::size_t>(std::max(originalLen, 0)));
    }
    if (originalLen < 0)
        return len;
    const rtl::TReadSection section(ThreadReaderRecord());
    const rtl::TCountedText* translation = nullptr;
    const TLookupEntry* entry = FindInChain(original, translation);
    if (entry == nullptr)
        return len;

    if (BufferMax == 0) {
        const TWideText* wide = WideTranslation(*entry, translation);
        if (wide == nullptr)
            return len;
        *reinterpret_cast<const rtl::WCHAR**>(Buffer) = wide->Text;
        return wide->Length;
    }
    // Straight into the caller's buffer when it fits; through a buffer of
    // the whole translation when it must be cut.
    int translated = rtl::AnsiToUtf16(translation->View(), Buffer, BufferMax - 1);
    if (translated == rtl::NoRoom) {
        // A text has no more UTF-16 units than bytes.
        std::basic_string<rtl::WCHAR> longText;
        rtl::WCHAR* converted = whole;
        int capacity = ResStringBufferSize;
        if (translation->Length > static_cast<std::size_t>(capacity)) {
            longText.resize(translation->Length);
            converted = longText.data();
            capacity = static_cast<int>(longText.size());
        }
        translated = rtl::AnsiToUtf16(translation->View(), converted, capacity);
        if (translated >= 0) {
            translated = BufferMax - 1;
            // Never half a surrogate pair.
            if (translated > 0 && converted[translated - 1] >= 0xD800 && converted[translated - 1] <= 0xDBFF)
                --translated;
            std::copy(converted, converted + translated, Buffer);
        }
    }
    if (translated < 0) {
        // The code page's bytes are no text: the caller gets what the
        // system loaded, which the failed conversion may have overwritten.
        return LoadOriginalW(Instance, Identifier, Buffer, BufferMax);
    }
    Buffer[translated] = rtl::WCHAR{};
    return translated;
}

void HookLoadString(bool Restore) noexcept
{
    if (Restore != State.LiveHooksArmed)
        return;
    State.LiveHooksArmed = !Restore;
    for (THook& hook : Hooks) {
        if (hook.Arming != TArming::WhileTranslatorsLive)
            continue;
        if (Restore)
            Disarm(hook);
        else
            Arm(hook);
    }
    OrgLoadString.store(Hooks[LoadStringARow].Armed.load(std::memory_order_relaxed)
                            ? reinterpret_cast<TLoadStringFunc>(Hooks[LoadStringARow].Original.load())
                            : nullptr,
                        std::memory_order_release);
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
    for (THook& hook : Hooks)
        if (hook.Arming == TArming::WhenUnitStarts)
            Arm(hook);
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
    for (THook& hook : Hooks)
        if (hook.Arming == TArming::WhenUnitStarts)
            Disarm(hook);
}

TInterceptionStatus InterceptionStatus()
{
    TInterceptionStatus status;
    status.ModulePath = State.ModulePath;
    // The first fault of any row. A function the module does not import is
    // no fault: a module that never loads resource strings has nothing to
    // intercept there, and a program loads its strings by identifier with
    // LoadStringA or LoadStringW, often one of them only. Only a module that
    // imports neither, once armed, cannot be translated that way.
    const THook* firstFault = nullptr;
    const THook* firstMissing = nullptr;
    bool liveFunctionImported = false;
    for (const THook& hook : Hooks) {
        THookStatus& row = status.Hooks.emplace_back();
        row.Function = hook.Symbol;
        row.Armed = hook.Armed.load(std::memory_order_relaxed);
        row.Error = {hook.ErrorCode, hook.Error.Text};
        const bool live = hook.Arming == TArming::WhileTranslatorsLive;
        if (hook.ErrorCode == TSlotErrorCode::NoImport) {
            if (live && firstMissing == nullptr)
                firstMissing = &hook;
        } else {
            liveFunctionImported = liveFunctionImported || live;
            if (hook.ErrorCode != TSlotErrorCode::None && firstFault == nullptr)
                firstFault = &hook;
        }
    }
    status.LoadResStringArmed = status.Hooks[LoadResStringRow].Armed;
    status.LoadStringArmed = status.Hooks[LoadStringARow].Armed;
    if (firstFault != nullptr)
        status.Error = firstFault->Error.Text;
    else if (firstMissing != nullptr && !liveFunctionImported)
        status.Error = firstMissing->Error.Text;
    if (Hooks[LoadResStringRow].ErrorCode == TSlotErrorCode::NoImport)
        status.Warnings.push_back(std::string(Hooks[LoadResStringRow].Error.Text) +
                                  ": resource strings of this module are not intercepted");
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
