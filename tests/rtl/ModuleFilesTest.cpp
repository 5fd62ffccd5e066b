// The files loaded modules come from, on every system.
#include <rtl/Application.h>
#include <rtl/Files.h>
#include <rtl/ModuleFiles.h>
#include <rtl/Modules.h>
#include <rtl/SysUtils.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

int FunctionOfTheProgram()
{
    return 1;
}

TEST(ModuleFiles, EachAddressNamesItsModule)
{
    const std::string program = rtl::ModuleFileName(nullptr);
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(rtl::FileExists(program)) << program;
    // The address of a function of the run time would be an import stub of
    // the program's on Windows; an object of the run time's own data is not.
    const std::string runTime = rtl::ModuleFileNameOf(&rtl::TApplication::StaticClassInfo());
    EXPECT_TRUE(rtl::FileExists(runTime)) << runTime;
    EXPECT_NE(runTime, program) << "the run time is a library of its own";

    int onTheStack = 0;
    const auto onTheHeap = std::make_unique<int>(0);
    const struct {
        std::string Case;
        std::string Name;
        std::string Expected;
    } cases[] = {
        {"the program's handle", rtl::ModuleFileName(rtl::ModuleHInstance()), program},
        {"a function of the program", rtl::ModuleFileNameOf(reinterpret_cast<const void*>(&FunctionOfTheProgram)),
         program},
        {"the run time's file", rtl::ExtractFileName(runTime).substr(0, 9), "libpmlrtl"},
        {"the stack", rtl::ModuleFileNameOf(&onTheStack), ""},
        {"the heap", rtl::ModuleFileNameOf(onTheHeap.get()), ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        EXPECT_EQ(row.Name, row.Expected);
    }
}

} // namespace
