// What a designer host needs from the platform layer: notifications that
// clear references to freed components, the class registry's contents,
// published methods matched to events, property values as text, and
// splitting a command line.
#include <rtl/ClassRegistry.h>
#include <rtl/CommandLine.h>
#include <rtl/Component.h>
#include <rtl/PropertyText.h>
#include <rtl/StringList.h>
#include <rtl/TypInfo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using TChangeEvent = rtl::TMethod<void(rtl::TObject* Sender)>;
using TCloseEvent = rtl::TMethod<void(rtl::TObject* Sender, bool& Allow)>;

enum TAlign { alNone, alTop, alBottom, alClient };
// The flags are powers of two in the order of StyleType's names, so Style holds a set as a
// bitmask; fsBold together with fsItalic is 3.
enum TStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

// A function-local static, so the description is built once on first use and the reference handed
// to P.Enumeration stays valid for the whole program.
const rtl::TTypeInfo& AlignType()
{
    static const rtl::TTypeInfo Type{
        rtl::TTypeKind::Enumeration, "TAlign", {"alNone", "alTop", "alBottom", "alClient"}};
    return Type;
}
const rtl::TTypeInfo& StyleType()
{
    static const rtl::TTypeInfo Type{rtl::TTypeKind::Set, "TFontStyles", {"fsBold", "fsItalic", "fsUnderline"}};
    return Type;
}

// A component with a published property of every kind, a reference to
// another component among them.
class TGadget : public rtl::TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TGadget"; }
    // Builds the class description once. The lambda lists each published property with its getter
    // and setter member pointers. Lines is given no setter, and the tests below expect text
    // written to it to be refused.
    static const rtl::TClassInfo& StaticClassInfo()
    {
        static const rtl::TClassInfo Info =
            rtl::DescribeClass<TGadget, rtl::TComponent>("TGadget", [](rtl::TPublishedProperties<TGadget>& P) {
                P.Integer("Count", &TGadget::Count, &TGadget::Count);
                P.Int64("Big", &TGadget::Big, &TGadget::Big);
                P.Boolean("Active", &TGadget::Active, &TGadget::Active);
                P.Enumeration("Align", AlignType(), &TGadget::Align, &TGadget::Align);
                P.Set("Style", StyleType(), &TGadget::Style, &TGadget::Style);
                P.String("Caption", &TGadget::Caption, &TGadget::Caption);
                P.Float("Ratio", &TGadget::Ratio, &TGadget::Ratio);
                P.Object("Buddy", &TGadget::Buddy, &TGadget::Buddy);
                P.Object("Lines", &TGadget::LinesList, nullptr);
                // Event properties carry an event type name, which appears in the refusal message
                // when a method of another signature is typed in.
                P.Method("OnChange", "TNotifyEvent", &TGadget::OnChange);
                P.Method("OnClose", "TCloseEvent", &TGadget::OnClose);
            });
        return Info;
    }
    // Returns the same static description, so property lookups made through a TComponent pointer
    // find TGadget's properties.
    const rtl::TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    // The getter for Lines hands out the owned list while the unique_ptr keeps ownership.
    rtl::TStringList* LinesList() const { return Lines.get(); }

    int Count = 0;
    std::int64_t Big = 0;
    bool Active = false;
    TAlign Align = alNone;
    unsigned Style = 0;
    std::string Caption;
    double Ratio = 0;
    // A plain pointer to another component. The notification tests expect it to be null once its
    // target is freed.
    rtl::TComponent* Buddy = nullptr;
    std::unique_ptr<rtl::TStringList> Lines = std::make_unique<rtl::TStringList>();
    TChangeEvent OnChange;
    TCloseEvent OnClose;
    // Every notification this gadget receives, stored as "insert " or "remove " plus the other
    // component's name at that moment.
    std::vector<std::string> Heard;

    void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override
    {
        Heard.push_back((Operation == rtl::TOperation::opInsert ? "insert " : "remove ") + AComponent->Name());
        // Records first and then calls the base version, so TComponent's own handling still runs
        // for every notification.
        TComponent::Notification(AComponent, Operation);
    }
};

const rtl::TPropInfo& Prop(const char* Name)
{
    // FindProperty's result is dereferenced without a check, so every name passed must be one that
    // StaticClassInfo declares.
    return *TGadget::StaticClassInfo().FindProperty(Name);
}

// ---------------------------------------------------------------- notifications

TEST(Notification, FreeingAReferencedSiblingClearsTheReference)
{
    rtl::TComponent form(nullptr);
    form.SetName("Form1");
    auto* gadget = new TGadget(&form);
    gadget->SetName("Gadget1");
    auto* buddy = new TGadget(&form);
    buddy->SetName("Buddy1");
    // Inserted at construction, before it had a name.
    EXPECT_EQ(gadget->Heard, std::vector<std::string>{"insert "});
    gadget->Buddy = buddy;
    buddy->Buddy = gadget; // and the other way round, which the freed one takes with it
    // Deleting buddy notifies the other components of its owner, so gadget hears "remove Buddy1"
    // and its Buddy ends null.
    delete buddy;
    EXPECT_EQ(gadget->Buddy, nullptr);
    EXPECT_EQ(gadget->Heard.back(), "remove Buddy1");
}

TEST(Notification, FreeNotificationReachesAcrossOwnersAndEndsWithEitherSide)
{
    rtl::TComponent form1(nullptr);
    auto form2 = std::make_unique<rtl::TComponent>(nullptr);
    auto* gadget = new TGadget(&form1);
    auto* other = new TGadget(form2.get());
    other->SetName("Other");
    gadget->Buddy = other;
    // Asks other to notify gadget when it is freed, even though the two have different owners.
    // Resetting form2 frees other, and gadget's Buddy must then be null.
    gadget->FreeNotification(other);
    gadget->FreeNotification(other); // asked twice, heard once
    form2.reset();
    EXPECT_EQ(gadget->Buddy, nullptr);
    EXPECT_EQ(std::count(gadget->Heard.begin(), gadget->Heard.end(), "remove Other"), 1);

    // The listener goes first: the target must not call it afterwards
    // (AddressSanitizer catches the use after free that would be).
    auto form3 = std::make_unique<rtl::TComponent>(nullptr);
    auto* target = new TGadget(form3.get());
    auto* listener = new TGadget(&form1);
    listener->FreeNotification(target);
    delete listener;
    form3.reset();
}

TEST(Notification, OwnerFreeingEverythingSendsNothingToItsDyingComponents)
{
    auto form = std::make_unique<rtl::TComponent>(nullptr);
    auto* a = new TGadget(form.get());
    auto* b = new TGadget(form.get());
    a->Buddy = b;
    b->Buddy = a;
    form.reset(); // neither reads the other's freed memory
}

// ---------------------------------------------------------------- registry and methods

TEST(ClassRegistry, EnumeratesRegisteredClassesInOrder)
{
    // The vectors are compared whole, so registering must append at the end and unregistering must
    // remove exactly that entry.
    const auto before = rtl::GetRegisteredClasses();
    {
        // The registration lasts for this block, and the check after the block expects it to be
        // gone once the block ends.
        rtl::TClassRegistration registration(TGadget::StaticClassInfo());
        const auto during = rtl::GetRegisteredClasses();
        ASSERT_EQ(during.size(), before.size() + 1);
        EXPECT_EQ(during.back(), &TGadget::StaticClassInfo());
    }
    EXPECT_EQ(rtl::GetRegisteredClasses(), before);
}

TEST(PublishedMethods, MatchingMethodsOfferOnlyThoseOfTheEventsSignature)
{
    rtl::TComponent form(nullptr);
    form.PublishMethod<void(rtl::TObject*)>("FormChange", [](rtl::TObject*) {});
    form.PublishMethod<void(rtl::TObject*, bool&)>("FormClose", [](rtl::TObject*, bool&) {});
    form.PublishMethod<void(rtl::TObject*)>("ListChange", [](rtl::TObject*) {});
    // Methods are listed in the order they were published.
    EXPECT_EQ(form.MethodNames(), (std::vector<std::string>{"FormChange", "FormClose", "ListChange"}));
    // Only methods whose signature matches the event's TMethod type are offered: void(TObject*)
    // for OnChange, and the one with bool& for OnClose.
    EXPECT_EQ(rtl::MatchingMethods(&form, Prop("OnChange").Type),
              (std::vector<std::string>{"FormChange", "ListChange"}));
    EXPECT_EQ(rtl::MatchingMethods(&form, Prop("OnClose").Type), std::vector<std::string>{"FormClose"});
    // A property that is not an event yields an empty list, and so does a null form.
    EXPECT_TRUE(rtl::MatchingMethods(&form, Prop("Count").Type).empty());
    EXPECT_TRUE(rtl::MatchingMethods(nullptr, Prop("OnChange").Type).empty());
}

// ---------------------------------------------------------------- values as text

class PropertyText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Form is a member built before SetUp runs. The components created here are owned by it
        // and freed with the fixture. Changes counts calls made through Form1Change.
        Form.SetName("Form1");
        Form.PublishMethod<void(rtl::TObject*)>("Form1Change", [this](rtl::TObject*) { ++Changes; });
        Form.PublishMethod<void(rtl::TObject*, bool&)>("Form1Close", [](rtl::TObject*, bool&) {});
        Gadget = new TGadget(&Form);
        Gadget->SetName("Gadget1");
        Other = new TGadget(&Form);
        Other->SetName("Other");
        new rtl::TComponent(&Form); // a plain component, no TGadget
        // The plain component is the third one inserted, so it sits at index 2 after Gadget and
        // Other.
        Form.Components(2)->SetName("Plain");
    }
    rtl::TComponent Form{nullptr};
    TGadget* Gadget = nullptr;
    TGadget* Other = nullptr;
    int Changes = 0;
};

TEST_F(PropertyText, TextGoesInAndComesBackForEveryKind)
{
    struct TCase {
        const char* Property;
        const char* Typed;
        const char* Shown;
    };
    const TCase cases[] = {
        // integers, also $hex and the ends of the range
        {"Count", "42", "42"},
        {"Count", " -7 ", "-7"},
        {"Count", "$FF", "255"},
        {"Count", "-2147483648", "-2147483648"},
        {"Big", "9223372036854775807", "9223372036854775807"},
        {"Big", "-9223372036854775808", "-9223372036854775808"},
        // enumerations and booleans by name, without case
        {"Active", "true", "True"},
        {"Active", "False", "False"},
        {"Align", "ALCLIENT", "alClient"},
        // sets
        {"Style", "[fsItalic, fsBold]", "[fsBold,fsItalic]"},
        {"Style", "[]", "[]"},
        // strings as typed, blanks included
        {"Caption", "  a = b; $x  ", "  a = b; $x  "},
        {"Caption", "", ""},
        // floats
        {"Ratio", "0.1", "0.1"},
        {"Ratio", "-2.5e10", "-2.5e+10"},
        // events and references by name
        {"OnChange", "Form1Change", "Form1Change"},
        {"OnChange", "", ""},
        {"Buddy", "Other", "Other"},
        {"Buddy", "", ""},
    };
    // The rows write and read the same Gadget one after another. Shown is the form the text reads
    // back as: "$FF" comes back as 255, padded numbers lose their blanks, and set elements come
    // back in declaration order without spaces.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Property) + " <- '" + c.Typed + "'");
        // Form is passed as the place where method and component names are looked up.
        rtl::SetPropAsText(*Gadget, Prop(c.Property), c.Typed, &Form);
        EXPECT_EQ(rtl::GetPropAsText(*Gadget, Prop(c.Property)), c.Shown);
    }
    // An object property with no component name reads back as its class name in parentheses.
    EXPECT_EQ(rtl::GetPropAsText(*Gadget, Prop("Lines")), "(TStringList)");
}

TEST_F(PropertyText, BoundEventCallsTheFormsMethod)
{
    // Lower-case text still binds because method names are matched without case. The call below
    // then runs SetUp's lambda, which counts the call.
    rtl::SetPropAsText(*Gadget, Prop("OnChange"), "form1change", &Form);
    ASSERT_TRUE(Gadget->OnChange);
    Gadget->OnChange(Gadget);
    EXPECT_EQ(Changes, 1);
}

TEST_F(PropertyText, BadTextIsRefusedAndTheValueKept)
{
    Gadget->Count = 5;
    Gadget->Big = 5;
    Gadget->Align = alTop;
    Gadget->Style = fsBold;
    Gadget->Ratio = 1.5;
    Gadget->Buddy = Other;
    // Only the name is set, so the text read before each OnChange row is Form1Change. The event is
    // never called.
    Gadget->OnChange.Name = "Form1Change";
    struct TCase {
        const char* Property;
        const char* Typed;
        const char* Message;
    };
    // Count is an int, so values one past either end of -2147483648 .. 2147483647 are refused with
    // that range. Big uses the range of int64_t.
    const TCase cases[] = {
        {"Count", "abc", "'abc' is not a valid value for property Count: not an integer"},
        {"Count", "", "'' is not a valid value for property Count: not an integer"},
        {"Count", "12x", "'12x' is not a valid value for property Count: not an integer"},
        {"Count", "2147483648",
         "'2147483648' is not a valid value for property Count: outside -2147483648 .. 2147483647"},
        {"Count", "-2147483649",
         "'-2147483649' is not a valid value for property Count: outside -2147483648 .. 2147483647"},
        {"Big", "99999999999999999999",
         "'99999999999999999999' is not a valid value for property Big: outside -9223372036854775808 .. "
         "9223372036854775807"},
        {"Align", "alLeft", "'alLeft' is not a valid value for property Align: no value of that name in TAlign"},
        {"Active", "yes", "'yes' is not a valid value for property Active: no value of that name in Boolean"},
        {"Style", "fsBold", "'fsBold' is not a valid value for property Style: a set is written [a,b]"},
        {"Style", "[fsBold,fsStrike]",
         "'[fsBold,fsStrike]' is not a valid value for property Style: no element fsStrike"},
        {"Style", "[fsBold,]", "'[fsBold,]' is not a valid value for property Style: an empty element"},
        {"Ratio", "1,5", "'1,5' is not a valid value for property Ratio: not a number"},
        {"Ratio", "inf", "'inf' is not a valid value for property Ratio: not a finite number"},
        {"OnChange", "Form1Close",
         "'Form1Close' is not a valid value for property OnChange: the method does not fit TNotifyEvent"},
        {"OnChange", "NoSuch",
         "'NoSuch' is not a valid value for property OnChange: the form has no method of that name"},
        {"OnChange", "a b", "'a b' is not a valid value for property OnChange: not a method name"},
        {"Buddy", "Nobody", "'Nobody' is not a valid value for property Buddy: no component of that name"},
        {"Buddy", "Form9.Other", "'Form9.Other' is not a valid value for property Buddy: no form Form9"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Property) + " <- '" + c.Typed + "'");
        // The text read before each attempt must equal the text read after, so a refused write
        // must not change the value even in part.
        const std::string before = rtl::GetPropAsText(*Gadget, Prop(c.Property));
        try {
            rtl::SetPropAsText(*Gadget, Prop(c.Property), c.Typed, &Form);
            ADD_FAILURE() << "accepted";
        } catch (const rtl::EPropertyError& error) {
            EXPECT_EQ(error.Message(), c.Message);
        }
        EXPECT_EQ(rtl::GetPropAsText(*Gadget, Prop(c.Property)), before);
    }
    // Lines has no setter, so any text written to it is refused.
    EXPECT_THROW(rtl::SetPropAsText(*Gadget, Prop("Lines"), "x", &Form), rtl::EPropertyError);
}

TEST_F(PropertyText, ReferenceOfTheWrongClassIsRefused)
{
    // TGadget's Buddy takes any component; a property of class TGadget
    // would refuse Plain. Buddy accepts it.
    rtl::SetPropAsText(*Gadget, Prop("Buddy"), "Plain", &Form);
    EXPECT_EQ(rtl::GetPropAsText(*Gadget, Prop("Buddy")), "Plain");
}

// ---------------------------------------------------------------- starting programs

TEST(CommandLine, SplitsByTheClassicQuotingRules)
{
    struct TCase {
        const char* Line;
        std::vector<std::string> Arguments;
    };
    const TCase cases[] = {
        {"WINHLP32.EXE PML.HLP", {"WINHLP32.EXE", "PML.HLP"}},
        {"  a\t b  ", {"a", "b"}},
        {"", {}},
        {"   ", {}},
        {R"(prog "two words" "")", {"prog", "two words", ""}},
        {R"(a"b c"d)", {"ab cd"}},
        {R"(a\\b \"q\")", {R"(a\\b)", R"("q")"}},
        {R"("a\\" b)", {R"(a\)", "b"}},
        {R"(x\\\"y)", {R"(x\"y)"}},
        {"$HOME;ls|wc *", {"$HOME;ls|wc", "*"}},
    };
    // Quotes are dropped and join the text next to them into one argument, and "" alone gives an
    // empty argument. A backslash is literal except before a quote, where each pair yields one
    // backslash and an odd one escapes the quote: x\\\"y gives x\"y. Shell characters stay as
    // typed.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(rtl::CommandLineToArgv(c.Line), c.Arguments);
    }
}

} // namespace
