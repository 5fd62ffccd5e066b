// A plain Windows program: its .rc among its sources, LoadStringA from
// <windows.h> on the handle GetModuleHandle gives. It is translated as soon
// as a translator lives in it, and not before or after.
#include <windows.h>

#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Load(UINT Identifier)
{
    char buffer[64];
    const int length = LoadStringA(GetModuleHandle(nullptr), Identifier, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

TEST(PlainProgram, IsTranslatedWhileATranslatorLives)
{
    EXPECT_EQ(Load(1), "Cancel");
    {
        Pml::TPhrasemill translator(nullptr);
        translator.SetTranslation("Cancel", "Abbrechen");
        EXPECT_EQ(Pml::InterceptionError(), "");
        EXPECT_EQ(Load(1), "Abbrechen");
        EXPECT_EQ(Load(2), "Save");
    }
    EXPECT_EQ(Load(1), "Cancel");
}

} // namespace
