// A dlopen()ed plug-in that replaces its own slots redirects its own calls
// only: the executable's and other libraries' calls keep going to the
// library function.
#include "SlotTarget.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// The executable's own call of slot_target, which the plug-in's arming must leave going to the
// library.
__attribute__((noinline)) int CallTarget(int Value)
{
    return slot_target(Value);
}

// Owns one dlopen handle and closes it on destruction. Copying is deleted so the handle is closed
// only once.
class TPlugin {
public:
    // RTLD_NOW binds all of the plug-in's imports at load; RTLD_LOCAL keeps its symbols out of the
    // global lookup scope.
    explicit TPlugin(const char* Path) : FHandle(::dlopen(Path, RTLD_NOW | RTLD_LOCAL)) {}
    ~TPlugin()
    {
        if (FHandle != nullptr)
            ::dlclose(FHandle);
    }
    TPlugin(const TPlugin&) = delete;
    TPlugin& operator=(const TPlugin&) = delete;

    bool Loaded() const { return FHandle != nullptr; }
    template <typename Function>
    Function* Get(const char* Name) const
    {
        // dlsym gives null for a missing name, and the test's null check catches that.
        return reinterpret_cast<Function*>(::dlsym(FHandle, Name));
    }

private:
    void* FHandle;
};

TEST(SlotPlugin, ReplacesOnlyItsOwnSlots)
{
    TPlugin plugin(SLOT_PLUGIN_PATH);
    ASSERT_TRUE(plugin.Loaded()) << ::dlerror();
    const auto arm = plugin.Get<const char*()>("slot_plugin_arm");
    const auto disarm = plugin.Get<const char*()>("slot_plugin_disarm");
    const auto path = plugin.Get<const char*()>("slot_plugin_path");
    const auto pluginCall = plugin.Get<int(int)>("slot_plugin_call");
    ASSERT_TRUE(arm && disarm && path && pluginCall);

    struct TCase {
        const char* Name;
        int (*Call)(int);
        int ArmedOffset;
    };
    const TCase cases[] = {
        {"the plug-in's call", pluginCall, PluginReplacementOffset},
        {"the executable's call", &CallTarget, TargetOffset},
        {"another library's call", &slot_caller_call, TargetOffset},
    };

    // An empty string means every slot of the plug-in was found and replaced.
    ASSERT_STREQ(arm(), "");
    // The module the plug-in's patcher reports is the plug-in file itself.
    EXPECT_STREQ(path(), SLOT_PLUGIN_PATH);
    for (const TCase& c : cases)
        EXPECT_EQ(c.Call(1), 1 + c.ArmedOffset) << "armed: " << c.Name;

    // Disarming writes back the saved values, after which all three callers reach the library
    // again.
    ASSERT_STREQ(disarm(), "");
    for (const TCase& c : cases)
        EXPECT_EQ(c.Call(1), 1 + TargetOffset) << "restored: " << c.Name;
}

} // namespace
