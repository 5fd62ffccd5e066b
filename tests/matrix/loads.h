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
    CallLoadResString, // the run time's resource-string loader
    CallLoadStringA,   // user32's, with the module's own handle
};

inline const char* CallName(TCall Call)
{
    switch (Call) {
    case CallLoadResString:
        return "LoadResString";
    case CallLoadStringA:
        return "LoadStringA";
    }
    return "?";
}

// Loads string Identifier of this module's table through Call into Buffer
// (BufferMax bytes, the terminating zero included); returns the length the
// call answered, -1 for a call this module does not know. Static, so each
// module holds its own copy.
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
    }
    return -1;
}
