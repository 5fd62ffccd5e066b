// The plug-in's entry points, looked up by name (rtl::TLibrary::Symbol).
#pragma once

#if defined(_WIN32)
#define PLUGIN_EXPORT __declspec(dllexport)
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
using PluginAddTranslation = void (*)(const char* Original, const char* Translation);
using PluginClear = void (*)();
using PluginLoad = int (*)(unsigned Identifier, char* Buffer, int Size);    // through LoadStringA
using PluginLoadRes = int (*)(unsigned Identifier, char* Buffer, int Size); // through LoadResString
using PluginCount = int (*)();
using PluginArmed = int (*)();
}
