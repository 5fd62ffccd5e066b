// A module that carries its own copy of the library function has no import
// slot for it; the patcher says so and why.
#include "SlotTarget.h"
#include "SlotTestSupport.h"

#include <Pml/ImportSlots.h>

#include <gtest/gtest.h>

namespace {

TEST(SlotStaticCopy, HasNoImportToReplace)
{
    EXPECT_EQ(slot_target(1), 1 + TargetOffset);

    Pml::TImportSlots found;
    EXPECT_EQ(Pml::FindImportSlots(SlotTest::AddressOf(&slot_target), "slot_target", "SLOTTARGET_1.0", found).Text,
              "no import of slot_target in " + SlotTest::SelfPath() +
                  " (the module defines slot_target itself: it links a static copy of the library that exports it)");
    EXPECT_EQ(found.ModulePath, SlotTest::SelfPath());
    EXPECT_TRUE(found.Slots.empty());
    EXPECT_EQ(found.Resolved, nullptr);
}

} // namespace
