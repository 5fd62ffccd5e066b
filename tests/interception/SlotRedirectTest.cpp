// Replacing this module's import slots of slot_target redirects this
// module's calls and no one else's. Built in every linking variant; with
// SLOT_TAKES_ADDRESS the module also takes the function's address, which
// gives it a GLOB_DAT slot (PIE) or a canonical PLT entry (non-PIE).
#include "SlotOther.h"
#include "SlotTarget.h"
#include "SlotTestSupport.h"

#include <Pml/ImportSlots.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using SlotTest::AddressOf;

// The version under which the slot target library exports the slot_target that the plain calls
// here bind to.
constexpr const char* TargetVersion = "SLOTTARGET_1.0";

#if defined(SLOT_TAKES_ADDRESS) && !defined(__PIE__)
// A non-PIE executable that takes the address gets a PLT entry that serves as the function's
// address for every module.
constexpr bool HasCanonicalPltEntry = true;
#else
constexpr bool HasCanonicalPltEntry = false;
#endif

int Replacement(int Value)
{
    return Value + ReplacementOffset;
}

// Every call sits in a function of its own: code built with -fno-plt may
// keep a slot's value in a register for the rest of a function, so a slot
// written in the middle of one need not be read again.
__attribute__((noinline)) int CallTarget(int Value)
{
    return slot_target(Value);
}
__attribute__((noinline)) int CallOther(int Value)
{
    return slot_other_target(Value);
}
#ifdef SLOT_TAKES_ADDRESS
__attribute__((noinline)) int CallTargetThroughPointer(int Value)
{
    int (*volatile function)(int) = &slot_target;
    return function(Value);
}
#endif

const void* ThisModule()
{
    return AddressOf(&CallTarget);
}

// The file of the mapping that holds Address according to dladdr, or "" when no module holds it.
std::string LibraryPath(const void* Address)
{
    Dl_info info{};
    return ::dladdr(Address, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

// Finds this module's slots before each test and writes their saved values back after it, so a
// test that stops while armed leaves the library function in place for the next.
class SlotRedirect : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Pml::FindImportSlots(ThisModule(), "slot_target", TargetVersion, Found).Text, "");
        for (void** slot : Found.Slots)
            Saved.push_back(*slot);
    }

    void TearDown() override { WriteAll(Saved); }

    // Writes Values[i] into slot i and stops at the shorter of the two. A failed ASSERT returns
    // only from this helper.
    void WriteAll(const std::vector<void*>& Values)
    {
        for (std::size_t i = 0; i < Found.Slots.size() && i < Values.size(); ++i)
            ASSERT_EQ(Pml::WriteImportSlot(Found.Slots[i], Values[i]).Text, "") << "slot " << i;
    }

    // Writes the same Value into every slot found.
    void WriteAll(void* Value) { WriteAll(std::vector<void*>(Found.Slots.size(), Value)); }

    Pml::TImportSlots Found;
    std::vector<void*> Saved;
};

TEST_F(SlotRedirect, FindsThisModulesSlotsAndTheLibraryFunction)
{
    EXPECT_EQ(Found.ModulePath, SlotTest::SelfPath());
    ASSERT_FALSE(Found.Slots.empty());
    // Each slot lies in this module: the patcher touches only the given module's own slots.
    for (void** slot : Found.Slots)
        EXPECT_EQ(SlotTest::ModuleBase(slot), SlotTest::ModuleBase(ThisModule())) << slot;
    EXPECT_EQ(Found.Resolved, slot_target_address());

    std::vector<std::string> expectedWarnings;
    // The warning exists only in a non-PIE build that takes the address, since only then do other
    // modules bind to this executable's entry.
    if (HasCanonicalPltEntry)
        expectedWarnings.push_back(SlotTest::SelfPath() +
                                   " is a non-PIE executable that takes the address of slot_target: other modules "
                                   "that take it call through this module's slot and are redirected too");
    EXPECT_EQ(Found.Warnings, expectedWarnings);
}

TEST_F(SlotRedirect, ThisModulesCallsFollowTheSlotsAndNoOthers)
{
    struct TCase {
        const char* Name;
        int (*Call)(int);
        int ArmedOffset;
    };
    // Each case's ArmedOffset is what the call must add while this module's slots hold
    // Replacement.
    const TCase cases[] = {
        {"this module's call", &CallTarget, ReplacementOffset},
#ifdef SLOT_TAKES_ADDRESS
        {"this module's call through the function's address", &CallTargetThroughPointer, ReplacementOffset},
#endif
        {"this module's call of the other library's slot_target", &CallOther, OtherOffset},
        {"another module's call", &slot_caller_call, TargetOffset},
        // That one takes the address: the loader hands it a non-PIE
        // executable's canonical PLT entry, which passes this module's slot.
        {"another module's call through the function's address", &slot_pointer_call,
         HasCanonicalPltEntry ? ReplacementOffset : TargetOffset},
    };

    WriteAll(reinterpret_cast<void*>(&Replacement));
    for (const TCase& c : cases)
        EXPECT_EQ(c.Call(1), 1 + c.ArmedOffset) << "armed: " << c.Name;

    WriteAll(Saved);
    for (const TCase& c : cases) {
        // CallOther imports the other library's version, so it reaches OtherOffset both armed and
        // restored.
        const int expected = c.Call == &CallOther ? OtherOffset : TargetOffset;
        EXPECT_EQ(c.Call(1), 1 + expected) << "restored: " << c.Name;
    }
}

TEST_F(SlotRedirect, WritingKeepsEachPagesProtection)
{
    // The protection string of each slot's page, to compare after the write and after the restore.
    std::vector<std::string> before;
    for (void** slot : Found.Slots)
        before.push_back(SlotTest::PagePermissions(slot));

    WriteAll(reinterpret_cast<void*>(&Replacement));
    for (std::size_t i = 0; i < Found.Slots.size(); ++i) {
        EXPECT_EQ(*Found.Slots[i], reinterpret_cast<void*>(&Replacement)) << "slot " << i;
        EXPECT_EQ(SlotTest::PagePermissions(Found.Slots[i]), before[i]) << "slot " << i;
    }
    WriteAll(Saved);
    for (std::size_t i = 0; i < Found.Slots.size(); ++i)
        EXPECT_EQ(SlotTest::PagePermissions(Found.Slots[i]), before[i]) << "slot " << i;
}

// Lookup with a null version, compared with lookups of each version separately.
TEST_F(SlotRedirect, WithoutAVersionEverySameNamedImportCounts)
{
    Pml::TImportSlots other, any;
    ASSERT_EQ(Pml::FindImportSlots(ThisModule(), "slot_target", "SLOTOTHER_1.0", other).Text, "");
    ASSERT_EQ(Pml::FindImportSlots(ThisModule(), "slot_target", nullptr, any).Text, "");
    ASSERT_FALSE(other.Slots.empty());
    for (void** slot : other.Slots)
        EXPECT_EQ(std::count(Found.Slots.begin(), Found.Slots.end(), slot), 0) << slot;
    // The two versions share no slot, so the unversioned count is the sum; for example, 1 + 1
    // gives 2.
    EXPECT_EQ(any.Slots.size(), Found.Slots.size() + other.Slots.size());
}

// Lookups in other modules warn only where their slots are bound to this executable's canonical
// PLT entry.
TEST(SlotRedirectOtherModules, WarnOnlyWhenTheirSlotsLeadToThisExecutable)
{
    const std::string self = SlotTest::SelfPath();
    const std::string pointerPath = LibraryPath(slot_pointer_module());
    struct TCase {
        const char* Name;
        const void* Module;
        bool Warned;
    };
    const TCase cases[] = {
        {"a module that calls", slot_caller_module(), false},
        {"a module that takes the address", slot_pointer_module(), HasCanonicalPltEntry},
    };
    for (const TCase& c : cases) {
        Pml::TImportSlots found;
        ASSERT_EQ(Pml::FindImportSlots(c.Module, "slot_target", TargetVersion, found).Text, "") << c.Name;
        EXPECT_EQ(found.ModulePath, LibraryPath(c.Module)) << c.Name;
        std::vector<std::string> expectedWarnings;
        // When a warning is expected, Resolved is not checked, because the slots lead to the
        // executable and not to the library.
        if (c.Warned)
            expectedWarnings.push_back(
                "import slots of slot_target in " + found.ModulePath + " lead to " + self + ", not to " +
                LibraryPath(slot_target_address()) + ", which defines slot_target: " + self +
                " exports an entry of its own for it (the canonical PLT entry of a non-PIE executable that takes "
                "its address), so calls through these slots pass that module's slot too");
        else
            EXPECT_EQ(found.Resolved, slot_target_address()) << c.Name;
        EXPECT_EQ(found.Warnings, expectedWarnings) << c.Name;
    }
}

} // namespace
