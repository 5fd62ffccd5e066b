// What the matrix's two DLLs export, with C names (GetProcAddress finds
// them undecorated on both architectures).
#pragma once

#define MATRIX_EXPORT extern "C" __declspec(dllexport)

// The DLL without a translator unit, which the program links (CMake
// defines matrix_other_EXPORTS while it builds the DLL).
#if defined(matrix_other_EXPORTS)
#define OTHER_EXPORT extern "C" __declspec(dllexport)
#else
#define OTHER_EXPORT extern "C" __declspec(dllimport)
#endif
OTHER_EXPORT int other_load(int Call, unsigned Identifier, char* Buffer, int BufferMax);

// The plug-in's entry points, found by name once it is loaded.
extern "C" {
using TPluginLoad = int (*)(int Call, unsigned Identifier, char* Buffer, int BufferMax);
using TPluginAddTranslation = void (*)(const char* Original, const char* Translation);
using TPluginClear = void (*)();
// The plug-in's interception: 1 its LoadResString slots are replaced, 2 its
// LoadStringA slots, 4 an error was reported.
using TPluginArmed = int (*)();
// The error its interception reported, into Buffer; empty when none.
using TPluginError = void (*)(char* Buffer, int BufferMax);
}
