/*
 * Tests the run-time class descriptions: the ordered property list of TPhrasemill, inheritance
 * checks between descriptions, property lookup by name, and each object's link to its class. They
 * also cover the class registry's name lookup, including its case-insensitive match, the
 * EClassNotFound error, and a later registration of the same name hiding the earlier one only for
 * as long as it lives.
 */
#include "TestComponents.h"

#include <Pml/Phrasemill.h>

#include <rtl/ClassRegistry.h>
#include <rtl/TypInfo.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> PropertyNames(const rtl::TClassInfo& Info)
{
    std::vector<std::string> names;
    for (const rtl::TPropInfo* property : Info.Properties())
        names.push_back(property->Name);
    return names;
}

TEST(ClassInfo, PropertiesListTheParentsFirstInDeclarationOrder)
{
    EXPECT_EQ(PropertyNames(Pml::TPhrasemill::StaticClassInfo()),
              (std::vector<std::string>{"Name", "Tag", "About", "FileName", "Locale", "Translate", "Translations",
                                        "OnTranslate", "OnTranslated"}));
    const rtl::TClassInfo& gadget = streamtest::TGadget::StaticClassInfo();
    EXPECT_TRUE(gadget.InheritsFrom(rtl::TComponent::StaticClassInfo()));
    EXPECT_FALSE(rtl::TComponent::StaticClassInfo().InheritsFrom(gadget));
    ASSERT_NE(gadget.FindProperty("colors"), nullptr);
    EXPECT_EQ(gadget.FindProperty("colors")->Type.Names, (std::vector<std::string>{"clRed", "clGreen", "clBlue"}));
    EXPECT_EQ(gadget.FindProperty("Lines")->Type.ClassType().ClassName(), "TStringList");
    // A name with no property yields nullptr rather than an exception.
    EXPECT_EQ(gadget.FindProperty("Width"), nullptr);

    // Every object reaches its class's description, and the name follows it.
    const std::unique_ptr<rtl::TComponent> translator(new Pml::TPhrasemill(nullptr));
    EXPECT_EQ(translator->ClassInfo(), &Pml::TPhrasemill::StaticClassInfo());
    EXPECT_EQ(translator->ClassName(), "TPhrasemill");
}

TEST(ClassInfo, TheRegistryFindsClassesByNameTheLatestModuleFirst)
{
    // The lowercase name still finds TPhrasemill, so registry lookup ignores case.
    EXPECT_EQ(rtl::GetClass("tphrasemill"), &Pml::TPhrasemill::StaticClassInfo());
    EXPECT_EQ(&rtl::FindClass("TForm"), &rtl::TForm::StaticClassInfo());
    try {
        // FindClass reports a missing class by throwing EClassNotFound.
        rtl::FindClass("TNothing");
        FAIL() << "no exception";
    } catch (const rtl::EClassNotFound& error) {
        EXPECT_EQ(error.Message(), "Class TNothing not found");
    }

    // Another module's class of the same name hides this one while it is
    // registered.
    const rtl::TClassInfo other("TPhrasemill", &rtl::TComponent::StaticClassInfo(), {});
    {
        // The registration lasts only for this block. Once it is destroyed, lookup returns to the
        // original class.
        const rtl::TClassRegistration registration(other);
        EXPECT_EQ(rtl::GetClass("TPhrasemill"), &other);
    }
    EXPECT_EQ(rtl::GetClass("TPhrasemill"), &Pml::TPhrasemill::StaticClassInfo());
}

} // namespace
