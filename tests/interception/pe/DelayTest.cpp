// A module that takes user32's LoadStringA from its delay-load table: the
// slot leads to a stub that binds it on the first call. The translator unit
// replaces it with the function itself, never calls the stub, and puts the
// stub back when the last translator goes.
#include "strings_res.h"

#include <Pml/ImportSlots.h>
#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Made by the delay-import library for USER32.dll, named as the linker
// knows them: i686 puts an underscore before C names, and after a stdcall
// name the size of its arguments.
extern "C" const IMAGE_DELAYLOAD_DESCRIPTOR
    DelayImportDescriptor __asm__("__DELAY_IMPORT_DESCRIPTOR_libuser32_delay_a");
#if defined(__i386__)
extern "C" void* __imp_LoadStringA __asm__("__imp__LoadStringA@16");
#else
extern "C" void* __imp_LoadStringA __asm__("__imp_LoadStringA");
#endif

namespace {

// GNU ld (2.40) leaves the delay-load directory of the image empty, though
// the descriptors are there; other linkers fill it. The test fills it as
// they do, before the unit first looks.
void RecordTheDelayLoadDirectory()
{
    auto* base = reinterpret_cast<unsigned char*>(::GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT];
    if (directory.VirtualAddress != 0)
        return;
    DWORD previous = 0;
    ASSERT_TRUE(::VirtualProtect(&directory, sizeof directory, PAGE_READWRITE, &previous));
    directory.VirtualAddress =
        static_cast<DWORD>(reinterpret_cast<const unsigned char*>(&DelayImportDescriptor) - base);
    directory.Size = sizeof(IMAGE_DELAYLOAD_DESCRIPTOR);
    ASSERT_TRUE(::VirtualProtect(&directory, sizeof directory, previous, &previous));
}

std::string Load(UINT Identifier)
{
    char buffer[64];
    const int length = LoadStringA(rtl::ModuleHInstance(), Identifier, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

TEST(DelayLoadedImport, IsReplacedAndPutBack)
{
    RecordTheDelayLoadDirectory();
    void* const stub = __imp_LoadStringA;
    ASSERT_NE(::GetModuleHandleA("USER32.dll"), nullptr) << "the run time has loaded user32";

    {
        auto translator = std::make_unique<Pml::TPhrasemill>(nullptr);
        translator->SetTranslation("Cancel", "Abbrechen");
        EXPECT_EQ(Pml::InterceptionError(), "");
        EXPECT_EQ(__imp_LoadStringA, reinterpret_cast<void*>(&Pml::CustomLoadString));
        EXPECT_EQ(Load(1), "Abbrechen");
        EXPECT_EQ(Load(2), "Save");
        EXPECT_EQ(__imp_LoadStringA, reinterpret_cast<void*>(&Pml::CustomLoadString)) << "no stub rebound it";
    }
    EXPECT_EQ(__imp_LoadStringA, stub) << "the stub is back";

    // The stub binds the slot on the first call; armed again, the unit
    // replaces the bound slot.
    EXPECT_EQ(Load(1), "Cancel");
    void* const bound = __imp_LoadStringA;
    EXPECT_EQ(bound, reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("USER32.dll"), "LoadStringA")));
    {
        Pml::TPhrasemill translator(nullptr);
        translator.SetTranslation("Save", "Speichern");
        EXPECT_EQ(Load(2), "Speichern");
    }
    EXPECT_EQ(__imp_LoadStringA, bound);
    EXPECT_EQ(Pml::InterceptionError(), "");
}

} // namespace
