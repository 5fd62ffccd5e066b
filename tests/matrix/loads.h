// The calls by which a module of the matrix loads its own strings. Each of
// the three modules (the program, the plug-in with its own translator unit,
// the DLL without one) compiles LoadHere itself, so every load goes through
// the import slots of the module that makes it, as the module's own code
// would. A new call is a new TCall and a case of LoadHere.
#pragma once

#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <algorithm>
#include <cstring>
#include <string>

enum TCall : int {
    CallLoadResString,      // the run time's resource-string loader
    CallLoadStringA,        // user32's, with the module's own handle
    CallLoadStringW,        // the same, into a buffer of BufferMax UTF-16 units
    CallLoadStringWPointer, // LoadStringW with a buffer of no size: the text it points to
};

inline const char* CallName(TCall Call)
{
    switch (Call) {
    case CallLoadResString:
        return "LoadResString";
    case CallLoadStringA:
        return "LoadStringA";
    case CallLoadStringW:
        return "LoadStringW";
    case CallLoadStringWPointer:
        return "LoadStringW(0)";
    }
    return "?";
}

// Room for what LoadHere writes: a text of WideRoom UTF-16 units in UTF-8.
constexpr int WideRoom = 4096;
constexpr int LoadRoom = 3 * WideRoom + 1;

// Count units of Text in UTF-8 into Buffer (LoadRoom bytes) and a zero;
// returns the bytes written.
inline int ToUtf8(const WCHAR* Text, int Count, char* Buffer)
{
    const int length =
        Count > 0 ? ::WideCharToMultiByte(CP_UTF8, 0, Text, Count, Buffer, LoadRoom - 1, nullptr, nullptr) : 0;
    Buffer[length] = '\0';
    return length;
}

// Loads string Identifier of this module's table through Call into Buffer
// (BufferMax bytes or, for the wide calls, units, the terminating zero
// included); returns the length the call answered, -1 for a call this
// module does not know. The wide calls' text comes back in UTF-8 (Buffer
// has LoadRoom bytes then). Static, so each module holds its own copy.
static inline int LoadHere(TCall Call, unsigned Identifier, char* Buffer, int BufferMax)
{
    static rtl::HINSTANCE instance = rtl::ModuleHInstance();
    switch (Call) {
    case CallLoadResString: {
        const rtl::TResStringRec record{&instance, Identifier};
        const std::string text = LoadResString(&record);
        if (BufferMax < 1)
            return 0;
        const std::size_t length = std::min(text.size(), static_cast<std::size_t>(BufferMax - 1));
        std::memcpy(Buffer, text.data(), length);
        Buffer[length] = '\0';
        return static_cast<int>(length);
    }
    case CallLoadStringA:
        return LoadStringA(instance, Identifier, Buffer, BufferMax);
    case CallLoadStringW: {
        WCHAR wide[WideRoom];
        const int length = LoadStringW(instance, Identifier, wide, std::min(BufferMax, WideRoom));
        return ToUtf8(wide, length, Buffer);
    }
    case CallLoadStringWPointer: {
        const WCHAR* text = nullptr;
        const int length = LoadStringW(instance, Identifier, reinterpret_cast<WCHAR*>(&text), 0);
        return ToUtf8(text, std::min(length, WideRoom), Buffer);
    }
    }
    return -1;
}
