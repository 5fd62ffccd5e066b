// What the patcher refuses, and the messages that say why.
#include "SlotOther.h"
#include "SlotTarget.h"
#include "SlotTestSupport.h"

#include <Pml/ImportSlots.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using SlotTest::AddressText;
using SlotTest::SelfPath;

// The module imports slot_target under both libraries' versions.
__attribute__((noinline)) int CallBoth(int Value)
{
    // Makes this module import slot_target under two versions; the last lookup case lists both in
    // its message.
    return slot_target(Value) + slot_other_target(Value);
}

// An address inside this executable's code, which names the module whose imports are searched.
const void* ThisModule()
{
    return SlotTest::AddressOf(&CallBoth);
}

// Writable data inside this module. Entry 0 is the base of a misaligned slot address, and the
// address of entry 1 is the value each rejected write offers.
void* ModuleData[2] = {nullptr, nullptr};

TEST(SlotErrors, FindRejectsWhatIsNoImport)
{
    using enum Pml::TSlotErrorCode;
    // A stack address, which lies in no loaded module.
    const int onTheStack = 0;
    struct TCase {
        const char* Name;
        const void* Address;
        const char* Symbol;
        const char* Version;
        Pml::TSlotErrorCode Code;
        std::string Text;
    };
    const TCase cases[] = {
        {"no symbol name", ThisModule(), nullptr, "SLOTTARGET_1.0", NoSymbolName, "no symbol name given"},
        {"an empty symbol name", ThisModule(), "", "SLOTTARGET_1.0", NoSymbolName, "no symbol name given"},
        {"an address in no module", &onTheStack, "slot_target", "SLOTTARGET_1.0", NoModule,
         "no loaded module contains address " + AddressText(&onTheStack)},
        {"a symbol the module does not import", ThisModule(), "slot_absent", "SLOTTARGET_1.0", NoImport,
         "no import of slot_absent in " + SelfPath()},
        {"imports of other versions only", ThisModule(), "slot_target", "NOSUCH_1.0", NoImport,
         "no import of slot_target in " + SelfPath() +
             " (its imports of slot_target are bound to SLOTOTHER_1.0, SLOTTARGET_1.0, not to NOSUCH_1.0)"},
    };
    for (const TCase& c : cases) {
        Pml::TImportSlots found;
        // A stale entry before each lookup shows that a failing lookup clears the result instead
        // of leaving or appending to it.
        found.Slots.push_back(nullptr); // stale contents must not survive
        const Pml::TSlotError error = Pml::FindImportSlots(c.Address, c.Symbol, c.Version, found);
        EXPECT_EQ(error.Code, c.Code) << c.Name;
        EXPECT_EQ(error.Text, c.Text) << c.Name;
        EXPECT_TRUE(found.Slots.empty()) << c.Name;
        EXPECT_EQ(found.Resolved, nullptr) << c.Name;
    }
    // Both imports still reach their libraries (1 + offsets) after every rejected lookup.
    EXPECT_EQ(CallBoth(0), TargetOffset + OtherOffset);
}

TEST(SlotErrors, WriteRejectsWhatIsNoSlotOfAModule)
{
    // Heap memory, which belongs to no module's mapping.
    auto heap = std::make_unique<void*>(nullptr);
    // One byte past the start of ModuleData[0]: inside the module's data, but not aligned for a
    // pointer.
    void** misaligned = reinterpret_cast<void**>(reinterpret_cast<char*>(&ModuleData[0]) + 1);
    struct TCase {
        const char* Name;
        void** Slot;
        std::string Expected;
    };
    const TCase cases[] = {
        {"no slot", nullptr, "import slot " + AddressText(nullptr) + " lies in no loaded module; nothing is written"},
        {"heap memory", heap.get(),
         "import slot " + AddressText(heap.get()) + " lies in no loaded module; nothing is written"},
        {"a misaligned address in the module", misaligned,
         "import slot " + AddressText(misaligned) + " of " + SelfPath() + " is not aligned; nothing is written"},
    };
    for (const TCase& c : cases) {
        // Every case offers the same value, and each must be refused with SlotOutsideModule.
        const Pml::TSlotError error = Pml::WriteImportSlot(c.Slot, &ModuleData[1]);
        EXPECT_EQ(error.Code, Pml::TSlotErrorCode::SlotOutsideModule) << c.Name;
        EXPECT_EQ(error.Text, c.Expected) << c.Name;
    }
    // Nothing was written anywhere, including ModuleData[0], which the misaligned address
    // overlaps.
    EXPECT_EQ(*heap, nullptr);
    EXPECT_EQ(ModuleData[0], nullptr);
    EXPECT_EQ(ModuleData[1], nullptr);
}

} // namespace
