// The second module of the module tests: a shared library, opened with
// dlopen, that registers a string table of its own.
#pragma once

#include <rtl/Modules.h>

// Exported names, looked up with dlsym.
#define RTL_TEST_PLUGIN_INSTANCE "PluginInstance"
#define RTL_TEST_PLUGIN_RESSTRING "PluginResString"

using TPluginInstanceFunc = rtl::HINSTANCE (*)();
// The record of the plug-in's string Identifier.
using TPluginResStringFunc = const rtl::TResStringRec* (*)(unsigned Identifier);

// The plug-in's strings.
constexpr rtl::UINT PluginStringOne = 1; // "plugin one"
constexpr rtl::UINT PluginStringTwo = 2; // "plugin two, beyond eight bytes"
