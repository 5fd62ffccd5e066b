// With lazy binding a call slot first leads back into the module's own PLT,
// and the loader writes the bound address into the slot at the first call
// through that stub. The function the patcher reports must be the library's
// own, or calling it would overwrite the replacement.
#include "SlotTarget.h"
#include "SlotTestSupport.h"

#include <Pml/ImportSlots.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

int Replacement(int Value)
{
    return Value + ReplacementOffset;
}

__attribute__((noinline)) int CallLazyTarget(int Value)
{
    return slot_lazy_target(Value);
}

const void* ThisModule()
{
    return SlotTest::AddressOf(&CallLazyTarget);
}

TEST(SlotLazyBinding, ReplacementSurvivesTheFirstCallAndTheResolvedFunction)
{
    const char* bindNow = std::getenv("LD_BIND_NOW");
    if (bindNow != nullptr && *bindNow != '\0')
        GTEST_SKIP() << "LD_BIND_NOW is set: nothing is bound lazily";

    Pml::TImportSlots found;
    ASSERT_EQ(Pml::FindImportSlots(ThisModule(), "slot_lazy_target", "SLOTTARGET_1.0", found).Text, "");
    ASSERT_FALSE(found.Slots.empty());
    bool someSlotUnbound = false;
    std::vector<void*> saved;
    for (void** slot : found.Slots) {
        saved.push_back(*slot);
        someSlotUnbound |= SlotTest::ModuleBase(*slot) == SlotTest::ModuleBase(ThisModule());
    }
    ASSERT_TRUE(someSlotUnbound) << "no slot leads to a lazy-binding stub; the test would prove nothing";
    EXPECT_EQ(found.Resolved, slot_lazy_target_address());

    for (void** slot : found.Slots)
        ASSERT_EQ(Pml::WriteImportSlot(slot, reinterpret_cast<void*>(&Replacement)).Text, "");
    EXPECT_EQ(CallLazyTarget(1), 1 + ReplacementOffset);
    const auto original = reinterpret_cast<int (*)(int)>(found.Resolved);
    EXPECT_EQ(original(1), 1 + TargetOffset);
    EXPECT_EQ(CallLazyTarget(1), 1 + ReplacementOffset);
    for (void** slot : found.Slots)
        EXPECT_EQ(*slot, reinterpret_cast<void*>(&Replacement)) << slot;

    // Writing the stub back leaves the loader to bind the slot once more.
    for (std::size_t i = 0; i < found.Slots.size(); ++i)
        ASSERT_EQ(Pml::WriteImportSlot(found.Slots[i], saved[i]).Text, "");
    EXPECT_EQ(CallLazyTarget(1), 1 + TargetOffset);
    EXPECT_EQ(CallLazyTarget(1), 1 + TargetOffset);
}

} // namespace
