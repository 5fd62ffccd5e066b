/*
 * Exports the plug-in's own module handle, which the threads test looks up by name after loading
 * it.
 */
#include "Plugin.h"

// extern "C" keeps the name unmangled, so it matches THREADS_PLUGIN_INSTANCE.
extern "C" THREADS_PLUGIN_EXPORT rtl::HINSTANCE threads_plugin_instance()
{
    return rtl::ModuleHInstance();
}
