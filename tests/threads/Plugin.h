// The plug-in that one thread loads and frees while others load strings:
// a module with a string table and nothing else.
#pragma once

#include <rtl/Modules.h>

#if defined(_WIN32)
#define THREADS_PLUGIN_EXPORT __declspec(dllexport)
#else
#define THREADS_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

// The plug-in's handle, looked up by this name (rtl::TLibrary::Symbol).
#define THREADS_PLUGIN_INSTANCE "threads_plugin_instance"
extern "C" {
using TThreadsPluginInstance = rtl::HINSTANCE (*)();
}
