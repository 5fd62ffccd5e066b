// The PE import tables as the translator unit reads them: imports by name
// and by ordinal, imports from other libraries, modules without the import,
// and what is no slot of a module.
#include "PeImage.h"

#include <Pml/ImportSlots.h>

#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Defined in the ordinal DLL. Calling it makes this module import it, and the tests below expect
// that import to be by ordinal 7.
extern "C" int OrdinalFunction();

namespace {

const void* ThisModule()
{
    // Gives an address inside this module, so FindImportSlots looks up the module that holds it.
    return reinterpret_cast<const void*>(&ThisModule);
}

// The second argument of TPeImage is passed as it stands. The imports are returned even when an
// expectation fails, so the caller's own checks still run.
std::vector<Pml::TPeImport> ImportsOf(const void* Base)
{
    Pml::TPeImage image(Base, 4096);
    std::vector<Pml::TPeImport> imports;
    EXPECT_EQ(image.ReadImports("the module", imports).Text, "");
    EXPECT_EQ(image.Is64Bit(), sizeof(void*) == 8);
    return imports;
}

void** SlotOf(const Pml::TPeImport& Import)
{
    // The slot is this module's base plus the import's RVA. It is right only for imports read from
    // this module.
    return reinterpret_cast<void**>(reinterpret_cast<char*>(rtl::ModuleHInstance()) + Import.SlotRva);
}
std::string PathOf(HMODULE Module)
{
    char path[MAX_PATH];
    // GetModuleFileNameA returns the number of characters it copied, so a failed call gives an
    // empty string. A null module gives the executable's path.
    return std::string(path, ::GetModuleFileNameA(Module, path, sizeof path));
}

const Pml::TPeImport* Find(const std::vector<Pml::TPeImport>& Imports, const char* Name)
{
    const auto found = std::find_if(Imports.begin(), Imports.end(), [&](const Pml::TPeImport& Import) {
        // Imports by ordinal have no Name, so they are skipped instead of passed to strcmp.
        return Import.Name != nullptr && std::strcmp(Import.Name, Name) == 0;
    });
    // The returned pointer points into Imports and is valid only while that vector lives.
    return found != Imports.end() ? &*found : nullptr;
}

TEST(PeImports, NameEachFunctionItsLibraryAndSlot)
{
    // Calls that make the module import these functions.
    char buffer[4];
    EXPECT_EQ(LoadStringA(::GetModuleHandleA(nullptr), 9999, buffer, sizeof buffer), 0);
    WCHAR wide[4];
    EXPECT_EQ(LoadStringW(::GetModuleHandleA(nullptr), 9999, wide, 4), 0);
    // There is no resource 9999, so each call returns nothing. The calls exist only for their
    // imports.
    EXPECT_EQ(LoadResString(nullptr), "");
    const std::vector<Pml::TPeImport> imports = ImportsOf(rtl::ModuleHInstance());
    const struct {
        const char* Name;
        const char* Library;
    } rows[] = {{"LoadStringA", "USER32.dll"},
                {"LoadStringW", "USER32.dll"},
                {"LoadResString", Pml::RunTimeProvider},
                {"GetModuleHandleA", "KERNEL32.dll"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const Pml::TPeImport* import = Find(imports, row.Name);
        ASSERT_NE(import, nullptr);
        // The comparison ignores case, because the library name in the import table need not match
        // the case of the row.
        EXPECT_STRCASEEQ(import->Library, row.Library);
        EXPECT_FALSE(import->Delayed);
        // A bound slot holds what the library exports under that name.
        EXPECT_EQ(*SlotOf(*import),
                  reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA(row.Library), row.Name)));
    }

    // An ordinal import has no name, so it is found by its library instead.
    const auto byOrdinal = std::find_if(imports.begin(), imports.end(), [](const Pml::TPeImport& Import) {
        return std::strcmp(Import.Library, PE_ORDINAL_NAME) == 0;
    });
    ASSERT_NE(byOrdinal, imports.end());
    EXPECT_EQ(byOrdinal->Name, nullptr);
    EXPECT_EQ(byOrdinal->Ordinal, 7u);
    EXPECT_EQ(*SlotOf(*byOrdinal),
              reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA(PE_ORDINAL_NAME), MAKEINTRESOURCEA(7))));
}

TEST(PeImports, WhatCannotBeInterceptedIsSaid)
{
    // The call shows the import is bound before the rows ask about it.
    EXPECT_EQ(OrdinalFunction(), 7) << "the import by ordinal is bound";
    const std::string exe = PathOf(nullptr);
    const HMODULE ordinalLibrary = ::GetModuleHandleA(PE_ORDINAL_NAME);
    ASSERT_NE(ordinalLibrary, nullptr);
    // An ordinal import gives a plain error plus a warning that names the ordinal. A name taken
    // from another library gives an error that names the library it does come from. An unloaded
    // provider is reported the same way as a wrong one.
    const struct {
        const char* Case;
        const void* Module;
        const char* Symbol;
        const char* Provider;
        std::string Error;
        std::vector<std::string> Warnings;
    } rows[] = {
        {"an import by ordinal",
         ThisModule(),
         "OrdinalFunction",
         PE_ORDINAL_NAME,
         "no import of OrdinalFunction in " + exe,
         {exe + " imports OrdinalFunction from " + PE_ORDINAL_NAME +
          " by ordinal 7: calls through that import are not intercepted"}},
        {"an import from another library",
         ThisModule(),
         "LoadStringA",
         "KERNEL32.dll",
         "no import of LoadStringA in " + exe +
             " (its imports of LoadStringA come from USER32.dll, not from "
             "KERNEL32.dll)",
         {}},
        {"a module that never imports it",
         ordinalLibrary,
         "LoadStringA",
         "USER32.dll",
         "no import of LoadStringA in " + PathOf(ordinalLibrary),
         {}},
        {"a library that is not loaded",
         ThisModule(),
         "LoadStringA",
         "NOSUCH.dll",
         "no import of LoadStringA in " + exe +
             " (its imports of LoadStringA come from USER32.dll, not from "
             "NOSUCH.dll)",
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Case);
        Pml::TImportSlots slots;
        EXPECT_EQ(Pml::FindImportSlots(row.Module, row.Symbol, row.Provider, slots).Text, row.Error);
        // Every row fails, so none may return a slot, and the warnings must match exactly.
        EXPECT_TRUE(slots.Slots.empty());
        EXPECT_EQ(slots.Warnings, row.Warnings);
    }
}

TEST(PeImports, NoSlotOfAModuleIsWritten)
{
    // A stack address lies in no loaded module, so neither call below may find or write a slot for
    // it.
    void* stack = nullptr;
    const std::string error = Pml::WriteImportSlot(&stack, nullptr).Text;
    // Only part of the message is compared, because the full text contains the address.
    EXPECT_NE(error.find("lies in no loaded module; nothing is written"), std::string::npos) << error;

    Pml::TImportSlots slots;
    EXPECT_EQ(
        Pml::FindImportSlots(&stack, "LoadStringA", "USER32.dll", slots).Text,
        "no loaded module contains address " + [&] {
            // The address is formatted with %p, the same way SlotTest::AddressText formats it.
            char text[32];
            std::snprintf(text, sizeof text, "%p", static_cast<void*>(&stack));
            return std::string(text);
        }());
}

} // namespace
