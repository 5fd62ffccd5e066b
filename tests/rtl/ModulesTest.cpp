/*
 * Tests the module registry: each module has a record in a list that starts at rtl::LibModuleList
 * and runs through Next, found by its handle and carrying a resource handle and a string table.
 * The Modules fixture opens the test plug-in with dlopen before each test and closes it
 * afterwards, so the plug-in's record is at the front of the list during a test. Tests load
 * strings through LoadStringA and LoadResString, redirect a module's strings with
 * SetResourceHInstance, and read file names with GetModuleFileNameA. TearDown resets the
 * executable's resource handle before closing the plug-in, so a redirect does not outlast its
 * test.
 */
#include <rtl/ModuleFiles.h>
#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include "AllocationCounter.h"
#include "ExeStringTable.h"
#include "TempDir.h"
#include "TestPlugin.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// Taken once at static initialisation; tests compare other handles with it, and TearDown resets
// its resource module.
const rtl::HINSTANCE ExeInstance = rtl::ModuleHInstance();

// Follows Next from the list head, so the vector holds the records in list order, which
// ClosedLibraryLeavesTheList checks with the plug-in's record first.
std::vector<const rtl::TLibModule*> RegisteredModules()
{
    std::vector<const rtl::TLibModule*> modules;
    for (const rtl::TLibModule* module = rtl::LibModuleList; module != nullptr; module = module->Next)
        modules.push_back(module);
    return modules;
}

// A handle that no module record has.
rtl::HINSTANCE UnregisteredInstance()
{
    // A static keeps the address distinct and valid for the whole run; no record is registered
    // under it, so lookups by it find nothing.
    static char unregistered;
    return reinterpret_cast<rtl::HINSTANCE>(&unregistered);
}

std::string RealPath(const std::string& Path)
{
    char resolved[PATH_MAX];
    // Resolves links and relative parts so names from different sources compare equal; if
    // resolving fails, the path comes back as given.
    return ::realpath(Path.c_str(), resolved) != nullptr ? std::string(resolved) : Path;
}

// Opens the plug-in for one test and closes it afterwards, so that its
// record comes and goes with it.
class Modules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW binds every symbol now, so a missing one fails here and not inside a test.
        FHandle = ::dlopen(RTL_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        // FHandle is set before the checks, so if SetUp stops at a failed ASSERT, TearDown still
        // closes the library.
        ASSERT_NE(FHandle, nullptr) << ::dlerror();
        auto instance = reinterpret_cast<TPluginInstanceFunc>(::dlsym(FHandle, RTL_TEST_PLUGIN_INSTANCE));
        PluginResString = reinterpret_cast<TPluginResStringFunc>(::dlsym(FHandle, RTL_TEST_PLUGIN_RESSTRING));
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(PluginResString, nullptr);
        PluginInstance = instance();
    }
    void TearDown() override
    {
        // A null resource handle resets the executable to its own strings, as
        // ResourceModuleOfAModule shows.
        rtl::SetResourceHInstance(ExeInstance, nullptr);
        // ClosedLibraryLeavesTheList closes the plug-in itself, and the null check keeps TearDown
        // from closing it a second time.
        if (FHandle != nullptr)
            ClosePlugin();
    }
    // std::exchange clears FHandle before dlclose runs, so even a failed close leaves no handle to
    // close again.
    void ClosePlugin() { ASSERT_EQ(::dlclose(std::exchange(FHandle, nullptr)), 0) << ::dlerror(); }

    rtl::HINSTANCE PluginInstance = nullptr;
    TPluginResStringFunc PluginResString = nullptr;

private:
    void* FHandle = nullptr;
};

TEST_F(Modules, EachModuleLoadsItsOwnStrings)
{
    const rtl::HINSTANCE unknown = UnregisteredInstance();
    const struct {
        std::string Case;
        rtl::HINSTANCE Instance;
        rtl::UINT Identifier;
        int BufferMax;
        // Each row also checks the zero byte after Expected and the untouched byte at BufferMax;
        // identifiers are per module, so the plug-in's PluginStringOne loads its own text and not
        // the executable's.
        std::string Expected; // also the return value's length
    } cases[] = {
        {"exe, first id", ExeInstance, rtltest::ExeStringZero, 100, "zero"},
        {"exe", ExeInstance, rtltest::ExeStringOne, 100, "exe one"},
        {"exe, last id", ExeInstance, rtltest::ExeStringLast, 100, "last"},
        {"exe, NUL inside", ExeInstance, rtltest::ExeStringNul, 100, "nul\0byte"s},
        {"exact fit", ExeInstance, rtltest::ExeStringEight, 9, "abcdefgh"},
        {"one byte short", ExeInstance, rtltest::ExeStringEight, 8, "abcdefg"},
        {"cut inside", ExeInstance, rtltest::ExeStringNul, 5, "nul\0"s},
        {"size 1", ExeInstance, rtltest::ExeStringEight, 1, ""},
        {"plug-in, same id as exe", PluginInstance, PluginStringOne, 100, "plugin one"},
        {"plug-in, beyond eight bytes", PluginInstance, PluginStringTwo, 100, "plugin two, beyond eight bytes"},
        {"missing id below the first", PluginInstance, 0, 100, ""},
        {"missing id between", ExeInstance, 2, 100, ""},
        {"missing id above the last", PluginInstance, 3, 100, ""},
        {"id beyond 16 bits", ExeInstance, 65536 + rtltest::ExeStringOne, 100, ""},
        {"unregistered module", unknown, rtltest::ExeStringOne, 100, ""},
        {"null module", nullptr, rtltest::ExeStringOne, 100, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        char buffer[128];
        // The '#' bytes show which bytes LoadStringA wrote; buffer[BufferMax] is the first byte it
        // must leave alone.
        std::memset(buffer, '#', sizeof buffer);
        // The result is the count of bytes copied without the zero byte, at most BufferMax - 1:
        // "exact fit" copies all 8 bytes with room 9, and room 8 gives "abcdefg" and 7. A NUL
        // inside the text is copied and counted like any other byte. A missing identifier, an
        // unknown handle or a null handle give 0 and an empty string.
        const int length = LoadStringA(row.Instance, row.Identifier, buffer, row.BufferMax);
        EXPECT_EQ(length, static_cast<int>(row.Expected.size()));
        EXPECT_EQ(std::string(buffer, row.Expected.size()), row.Expected);
        EXPECT_EQ(buffer[row.Expected.size()], '\0');
        EXPECT_EQ(buffer[row.BufferMax], '#') << "nothing written past BufferMax";
    }
}

TEST_F(Modules, LoadStringAWithoutRoomWritesNothing)
{
    const struct {
        std::string Case;
        bool NullBuffer;
        int BufferMax;
    } cases[] = {{"size 0", false, 0}, {"negative size", false, -1}, {"null buffer", true, 100}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        char buffer[8] = "#######";
        // With no room for even the zero byte, or no buffer, LoadStringA returns 0 and writes
        // nothing.
        EXPECT_EQ(LoadStringA(ExeInstance, rtltest::ExeStringOne, row.NullBuffer ? nullptr : buffer, row.BufferMax), 0);
        EXPECT_STREQ(buffer, "#######");
    }
}

TEST_F(Modules, LoadStringAAllocatesNothing)
{
    char buffer[64];
    const rtl::HINSTANCE unknown = UnregisteredInstance();
    // Every LoadStringA call, whether found, cut or missing, must stay between the two counts.
    const std::size_t before = rtltest::AllocationCount();
    int total = 0;
    total += LoadStringA(ExeInstance, rtltest::ExeStringOne, buffer, sizeof buffer);
    total += LoadStringA(PluginInstance, PluginStringTwo, buffer, sizeof buffer);
    total += LoadStringA(ExeInstance, rtltest::ExeStringLong, buffer, sizeof buffer);
    total += LoadStringA(ExeInstance, 2, buffer, sizeof buffer);
    total += LoadStringA(unknown, 1, buffer, sizeof buffer);
    total += LoadStringA(ExeInstance, rtltest::ExeStringOne, buffer, 3);
    const std::size_t after = rtltest::AllocationCount();
    EXPECT_EQ(after, before);
    // 7 for "exe one", 30 for the plug-in text, 63 for the long text cut to a 64-byte buffer, 0
    // for the missing identifier and the unknown module, and 2 ("ex") for a 3-byte buffer.
    EXPECT_EQ(total, 7 + 30 + 63 + 0 + 0 + 2) << "the calls did load";
    ::operator delete(::operator new(16));
    EXPECT_EQ(rtltest::AllocationCount(), after + 1) << "the counter counts";
}

TEST_F(Modules, ResourceModuleOfAModule)
{
    const rtl::HINSTANCE unknown = UnregisteredInstance();
    // FindResourceHInstance gives the record's resource handle, and for a handle without a record
    // the handle itself.
    EXPECT_EQ(rtl::FindResourceHInstance(ExeInstance), ExeInstance);
    EXPECT_EQ(rtl::FindResourceHInstance(PluginInstance), PluginInstance);
    EXPECT_EQ(rtl::FindResourceHInstance(unknown), unknown);

    // The record holds a pointer to a handle variable and an identifier; LoadResString reads the
    // handle through the pointer and loads from that handle's resource module.
    const rtl::TResStringRec exeOne{const_cast<rtl::HINSTANCE*>(&ExeInstance), rtltest::ExeStringOne};
    ASSERT_TRUE(rtl::SetResourceHInstance(ExeInstance, PluginInstance));
    EXPECT_EQ(rtl::FindResourceHInstance(ExeInstance), PluginInstance);
    // The executable's ExeStringOne now comes from the plug-in's table, whose PluginStringOne has
    // the same identifier.
    EXPECT_EQ(LoadResString(&exeOne), "plugin one") << "the string comes from the resource module";

    ASSERT_TRUE(rtl::SetResourceHInstance(ExeInstance, nullptr));
    EXPECT_EQ(rtl::FindResourceHInstance(ExeInstance), ExeInstance);
    EXPECT_EQ(LoadResString(&exeOne), "exe one");

    // Without a record there is nothing to redirect: the call fails and lookups still return the
    // handle itself.
    EXPECT_FALSE(rtl::SetResourceHInstance(unknown, ExeInstance));
    EXPECT_EQ(rtl::FindResourceHInstance(unknown), unknown);
}

TEST_F(Modules, LoadResStringByIdentifierAndByAddress)
{
    static const char literal[] = "text at an address, \xe4\xf6";
    rtl::HINSTANCE exe = ExeInstance;
    const rtl::TResStringRec one{&exe, rtltest::ExeStringOne};
    const rtl::TResStringRec withNul{&exe, rtltest::ExeStringNul};
    const rtl::TResStringRec longText{&exe, rtltest::ExeStringLong};
    const rtl::TResStringRec missing{&exe, 2};
    // The identifier field holds the address of a zero-terminated text instead of a string
    // identifier; LoadResString returns the text found there, high bytes unchanged.
    const rtl::TResStringRec address{&exe, reinterpret_cast<std::uintptr_t>(literal)};
    const struct {
        std::string Case;
        const rtl::TResStringRec* Record;
        std::string Expected;
    } cases[] = {
        {"null record", nullptr, ""},
        {"exe identifier", &one, "exe one"},
        {"NUL inside", &withNul, "nul\0byte"s},
        {"cut to 4095 bytes", &longText, rtltest::LongText().substr(0, 4095)},
        {"missing identifier", &missing, ""},
        {"plug-in identifier", PluginResString(PluginStringTwo), "plugin two, beyond eight bytes"},
        {"text address", &address, literal},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        EXPECT_EQ(LoadResString(row.Record), row.Expected);
    }
}

TEST_F(Modules, ModuleFileNames)
{
    char buffer[PATH_MAX];
    const std::string exePath = RealPath("/proc/self/exe");
    const std::string pluginPath = RealPath(RTL_TEST_PLUGIN);

    // Compared after RealPath because the name given may differ in form from the resolved path.
    ASSERT_GT(GetModuleFileNameA(ExeInstance, buffer, sizeof buffer), 0u);
    EXPECT_EQ(RealPath(buffer), exePath);
    ASSERT_GT(GetModuleFileNameA(nullptr, buffer, sizeof buffer), 0u);
    // Compared without RealPath, so for a null handle the name given is already the resolved path
    // of the executable.
    EXPECT_EQ(std::string(buffer), exePath) << "a null handle means the executable";
    ASSERT_GT(GetModuleFileNameA(PluginInstance, buffer, sizeof buffer), 0u);
    EXPECT_EQ(RealPath(buffer), pluginPath);
    EXPECT_EQ(buffer[0], '/') << "a full path";

    int local = 0;
    std::strcpy(buffer, "untouched");
    // An address inside no module gives 0.
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<rtl::HMODULE>(&local), buffer, sizeof buffer), 0u)
        << "the stack belongs to no module";
}

TEST_F(Modules, ModuleFileNameCut)
{
    char full[PATH_MAX];
    const rtl::DWORD length = GetModuleFileNameA(PluginInstance, full, sizeof full);
    ASSERT_GT(length, 5u);
    const struct {
        rtl::DWORD Size;
        rtl::DWORD Expected;
    } cases[] = {{length + 1, length}, {length, length - 1}, {5, 4}, {1, 0}};
    for (const auto& row : cases) {
        SCOPED_TRACE("size " + std::to_string(row.Size));
        // One byte more than Size, so buffer[Size] is a sentinel the call must not touch.
        std::vector<char> buffer(row.Size + 1, '#');
        EXPECT_EQ(GetModuleFileNameA(PluginInstance, buffer.data(), row.Size), row.Expected);
        EXPECT_EQ(std::string(buffer.data(), row.Expected), std::string(full, row.Expected));
        EXPECT_EQ(buffer[row.Expected], '\0');
        EXPECT_EQ(buffer[row.Size], '#');
    }
    char untouched = '#';
    // With size 0 not even the zero byte is written.
    EXPECT_EQ(GetModuleFileNameA(PluginInstance, &untouched, 0), 0u);
    EXPECT_EQ(untouched, '#');
}

// The editor once cut names at 255 bytes; rtl::ModuleFileName cuts none.
TEST_F(Modules, LongModuleFileName)
{
    const pmltest::TTempDir dir;
    std::filesystem::path folder = dir.Path();
    for (int level = 0; level < 4; ++level)
        folder /= std::string(100, static_cast<char>('a' + level));
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "plugin.so";
    std::filesystem::copy_file(RTL_TEST_PLUGIN, copy);
    void* handle = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    auto instance = reinterpret_cast<TPluginInstanceFunc>(::dlsym(handle, RTL_TEST_PLUGIN_INSTANCE));
    ASSERT_NE(instance, nullptr);
    // Both the handle and a function's address name the copy that was opened, not the original
    // plug-in file with the same contents.
    EXPECT_EQ(rtl::ModuleFileName(instance()), RealPath(copy.string()));
    EXPECT_EQ(rtl::ModuleFileNameOf(reinterpret_cast<const void*>(instance)), RealPath(copy.string()));
    EXPECT_EQ(::dlclose(handle), 0);
}

TEST_F(Modules, ClosedLibraryLeavesTheList)
{
    std::vector<const rtl::TLibModule*> modules = RegisteredModules();
    // At least the executable and the plug-in are registered.
    ASSERT_GE(modules.size(), 2u);
    EXPECT_EQ(modules.front()->Instance, PluginInstance) << "the newest module first";
    EXPECT_EQ(rtl::FindModule(ExeInstance), &rtltest::ExeModule);
    ASSERT_NE(rtl::FindModule(PluginInstance), nullptr) << "now the last module found";

    const rtl::HINSTANCE closed = PluginInstance;
    ClosePlugin();
    // RTLD_NOLOAD only returns a handle to a library already loaded, so null proves the plug-in
    // left memory.
    ASSERT_EQ(::dlopen(RTL_TEST_PLUGIN, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the plug-in really unloaded";
    // Closing removes only the plug-in's record; the others keep their order.
    modules.erase(modules.begin());
    EXPECT_EQ(RegisteredModules(), modules);
    EXPECT_EQ(rtl::FindModule(closed), nullptr);
    char buffer[16];
    // A handle of an unloaded module finds no record, so nothing loads.
    EXPECT_EQ(LoadStringA(closed, PluginStringOne, buffer, sizeof buffer), 0);
    EXPECT_EQ(rtl::FindModule(ExeInstance), &rtltest::ExeModule);
}

// Records of this test's own, under handles that belong to no module.
TEST(ModuleRegistration, RegisterAndUnregister)
{
    static char handles[3];
    auto handle = [](int I) { return reinterpret_cast<rtl::HINSTANCE>(&handles[I]); };
    const std::vector<const rtl::TLibModule*> before = RegisteredModules();
    // The fields are Next, Instance, ResInstance and a string table, in that order, as the later
    // checks show.
    rtl::TLibModule first{nullptr, handle(0), nullptr, nullptr};
    rtl::TLibModule second{nullptr, handle(1), handle(2), nullptr};
    rtl::TLibModule sameHandle{nullptr, handle(0), nullptr, &rtltest::ExeTable};

    rtl::RegisterModule(&first);
    rtl::RegisterModule(&second);
    // Registering a record already in the list adds nothing.
    rtl::RegisterModule(&first);
    EXPECT_EQ(RegisteredModules().size(), before.size() + 2) << "a second registration changes nothing";
    // A null ResInstance is set to Instance on registration.
    EXPECT_EQ(first.ResInstance, handle(0)) << "ResInstance defaults to Instance";
    EXPECT_EQ(second.ResInstance, handle(2));
    EXPECT_EQ(rtl::FindResourceHInstance(handle(1)), handle(2));

    EXPECT_EQ(rtl::FindModule(handle(0)), &first);
    rtl::RegisterModule(&sameHandle);
    // Lookups by handle find the newest record first, so sameHandle hides first.
    EXPECT_EQ(rtl::FindModule(handle(0)), &sameHandle) << "the newest record of a handle wins";
    char buffer[16];
    // sameHandle carries the executable's table, so "exe one" loads, 7 bytes.
    EXPECT_EQ(LoadStringA(handle(0), rtltest::ExeStringOne, buffer, sizeof buffer), 7);
    rtl::UnregisterModule(&sameHandle);
    EXPECT_EQ(rtl::FindModule(handle(0)), &first);
    EXPECT_EQ(LoadStringA(handle(0), rtltest::ExeStringOne, buffer, sizeof buffer), 0) << "a module without a table";

    rtl::UnregisterModule(&first);
    EXPECT_EQ(rtl::FindModule(handle(0)), nullptr);
    // Unregistering a record no longer in the list does nothing, and the list ends as it began.
    rtl::UnregisterModule(&first);
    rtl::UnregisterModule(&second);
    EXPECT_EQ(RegisteredModules(), before);
}

} // namespace
