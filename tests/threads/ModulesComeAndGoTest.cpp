// Strings loaded on three threads while a fourth loads and frees a plug-in,
// whose record enters and leaves the list of modules each time. Built and
// run under ThreadSanitizer too, where a load that reads the list while it
// is relinked fails the run; a load that reads a record or table of the
// freed plug-in crashes in any build.
#include "Plugin.h"

#include <rtl/Library.h>
#include <rtl/Modules.h>
#include <rtl/Reclamation.h>
#include <rtl/WinApi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int ProgramStrings = 128; // identifiers 1 .. 128 of strings.rc: "Text n"

std::string LoadedString(rtl::HINSTANCE Module, int Id)
{
    char buffer[64];
    const int length = LoadStringA(Module, static_cast<rtl::UINT>(Id), buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Threads that load the program's own strings through both loaders, and
// look up a handle that no module has (which searches the whole list every
// time), until they are stopped.
class TReaders {
public:
    explicit TReaders(int Count) : FResults(static_cast<std::size_t>(Count))
    {
        for (int i = 0; i < Count; ++i)
            FThreads.emplace_back([this, i] { Load(1 + i * 40, FResults[static_cast<std::size_t>(i)]); });
    }
    ~TReaders() { Stop(); }
    TReaders(const TReaders&) = delete;
    TReaders& operator=(const TReaders&) = delete;

    struct TResult {
        long Loads = 0;
        std::string FirstError;
    };
    const std::vector<TResult>& Stop()
    {
        FStop = true;
        for (std::thread& thread : FThreads)
            if (thread.joinable())
                thread.join();
        return FResults;
    }

private:
    void Load(int First, TResult& Result) const
    {
        rtl::HINSTANCE program = rtl::ModuleHInstance();
        static char noModule;
        const auto unknown = reinterpret_cast<rtl::HINSTANCE>(&noModule);
        for (int id = First; !FStop.load(std::memory_order_relaxed); id = id % ProgramStrings + 1) {
            const std::string text = "Text " + std::to_string(id);
            const std::string byIdentifier = LoadedString(program, id);
            const rtl::TResStringRec record{&program, static_cast<std::uintptr_t>(id)};
            const std::string byRecord = LoadResString(&record);
            ++Result.Loads;
            if (!Result.FirstError.empty())
                continue;
            if (byIdentifier != text)
                Result.FirstError = "LoadStringA gave '" + byIdentifier + "' for '" + text + "'";
            else if (byRecord != text)
                Result.FirstError = "LoadResString gave '" + byRecord + "' for '" + text + "'";
            else if (rtl::FindResourceHInstance(program) != program)
                Result.FirstError = "the program's resources moved";
            else if (rtl::FindModule(unknown) != nullptr)
                Result.FirstError = "a handle of no module found a record";
        }
    }

    std::atomic<bool> FStop{false};
    std::vector<TResult> FResults;
    std::vector<std::thread> FThreads;
};

} // namespace

TEST(ModulesComeAndGo, LoadsOnOtherThreadsGoOn)
{
    TReaders readers(3);
    const rtl::HINSTANCE program = rtl::ModuleHInstance();
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        rtl::HINSTANCE plugin = nullptr;
        {
            const rtl::TLibrary library(THREADS_PLUGIN_PATH);
            const auto instance = reinterpret_cast<TThreadsPluginInstance>(library.Symbol(THREADS_PLUGIN_INSTANCE));
            ASSERT_NE(instance, nullptr);
            plugin = instance();
            ASSERT_NE(rtl::FindModule(plugin), nullptr);
            ASSERT_EQ(LoadedString(plugin, 1), "Plug-in 1");
            // A change of the list without a module coming or going.
            ASSERT_TRUE(rtl::SetResourceHInstance(program, nullptr));
        }
        ASSERT_EQ(rtl::FindModule(plugin), nullptr) << "the freed plug-in left the list";
    }
    const std::vector<TReaders::TResult>& results = readers.Stop();
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE("reader " + std::to_string(i));
        EXPECT_EQ(results[i].FirstError, "");
        EXPECT_GT(results[i].Loads, 0);
    }
    rtl::ReclaimRetiredMemory();
    EXPECT_EQ(rtl::RetiredMemoryCount(), 0u) << "every replaced list was freed";
}
