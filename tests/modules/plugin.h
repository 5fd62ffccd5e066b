// The plug-in's entry points, looked up with dlsym.
#pragma once

extern "C" {
using PluginAddTranslation = void (*)(const char* Original, const char* Translation);
using PluginClear = void (*)();
using PluginLoad = int (*)(unsigned Identifier, char* Buffer, int Size);    // through LoadStringA
using PluginLoadRes = int (*)(unsigned Identifier, char* Buffer, int Size); // through LoadResString
using PluginCount = int (*)();
using PluginArmed = int (*)();
}
