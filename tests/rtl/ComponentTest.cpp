/*
 * Tests for rtl::TComponent ownership, state flags and naming, and for the global rtl::Application
 * object. TLogged appends its name to the shared Log vector from its destructor, tagged when
 * csDestroying is set by then, so a test can free an owner and read back both the order and the
 * state in which each component died. The Components fixture clears Log before every test. Names
 * reads an owner's list by index, which is how the tests check insertion order. Children are
 * mostly created with new and left for their owner to free.
 */
#include <rtl/Application.h>
#include <rtl/Component.h>
#include <rtl/SysUtils.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <climits>
#include <string>
#include <vector>

namespace {

// Shared by every TLogged destructor. Only the fixture's SetUp and the Application test clear it,
// so a test outside the fixture must clear it itself before reading it.
std::vector<std::string> Log;

// Records its destruction, and whether it was marked destroying by then.
class TLogged : public rtl::TComponent {
public:
    TLogged(rtl::TComponent* AOwner, const std::string& AName) : TComponent(AOwner) { SetName(AName); }
    // This body runs before ~TComponent, so the flag shows whether an owner had marked this
    // component before freeing it. A component deleted directly, like A and C below, logs without
    // the tag.
    ~TLogged() override { Log.push_back(Name() + (HasState(rtl::csDestroying) ? " (destroying)" : "")); }
};

// Walks ComponentCount and Components(i), so a wrong count or order from either shows up as a
// mismatched vector.
std::vector<std::string> Names(const rtl::TComponent& Owner)
{
    std::vector<std::string> names;
    for (int i = 0; i < Owner.ComponentCount(); ++i)
        names.push_back(Owner.Components(i)->Name());
    return names;
}

class Components : public ::testing::Test {
protected:
    void SetUp() override { Log.clear(); }
};

TEST_F(Components, OwnerKeepsInsertionOrderAndFreesInReverse)
{
    auto* root = new TLogged(nullptr, "Root");
    auto* first = new TLogged(root, "First");
    new TLogged(first, "FirstChild");
    new TLogged(root, "Second");
    new TLogged(root, "Third");
    EXPECT_EQ(Names(*root), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(first->Owner(), root);

    // Root logs first because its own destructor body runs before ~TComponent frees the children.
    // The children then go in reverse of insertion: Third, Second, First. FirstChild comes last
    // because First logs in its own body before its base destructor frees FirstChild.
    delete root;
    EXPECT_EQ(Log, (std::vector<std::string>{"Root", "Third (destroying)", "Second (destroying)", "First (destroying)",
                                             "FirstChild (destroying)"}));
}

TEST_F(Components, FreedComponentLeavesItsOwner)
{
    TLogged root(nullptr, "Root");
    auto* a = new TLogged(&root, "A");
    new TLogged(&root, "B");
    auto* c = new TLogged(&root, "C");
    // Deleting a and c directly must take them out of root's list, or DestroyComponents would free
    // them a second time. Only B is left, and B is the one that logs as destroying.
    delete a;
    delete c;
    EXPECT_EQ(Names(root), std::vector<std::string>{"B"});
    // This frees the owned components while root itself stays alive. Root's own log entry comes
    // only when it leaves scope, after the check below.
    root.DestroyComponents();
    EXPECT_EQ(root.ComponentCount(), 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"A", "C", "B (destroying)"}));
}

TEST_F(Components, InsertComponentMovesOwnership)
{
    TLogged oldOwner(nullptr, "Old");
    TLogged newOwner(nullptr, "New");
    auto* moved = new TLogged(&oldOwner, "Moved");
    new TLogged(&oldOwner, "Stays");
    // Inserting an owned component first takes it from its old owner, so it sits in exactly one
    // list and Stays keeps its place.
    newOwner.InsertComponent(moved);
    EXPECT_EQ(moved->Owner(), &newOwner);
    EXPECT_EQ(Names(oldOwner), std::vector<std::string>{"Stays"});
    EXPECT_EQ(Names(newOwner), std::vector<std::string>{"Moved"});

    // RemoveComponent leaves the component alive with no owner. Inserting it again appends it
    // after Stays, and oldOwner frees it at the end of scope.
    newOwner.RemoveComponent(moved);
    EXPECT_EQ(moved->Owner(), nullptr);
    EXPECT_EQ(newOwner.ComponentCount(), 0);
    oldOwner.InsertComponent(moved);
    EXPECT_EQ(Names(oldOwner), (std::vector<std::string>{"Stays", "Moved"}));
}

TEST_F(Components, ComponentsIndexErrors)
{
    TLogged root(nullptr, "Root");
    new TLogged(&root, "Only");
    // -1 and 1 lie just outside the only valid index, 0, and INT_MAX tests the far end. The
    // message carries the index as it was passed.
    for (int index : {-1, 1, INT_MAX}) {
        SCOPED_TRACE("index " + std::to_string(index));
        try {
            root.Components(index);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
}

TEST_F(Components, DesigningSpreadsToOwnedComponents)
{
    TLogged form(nullptr, "Form");
    auto* panel = new TLogged(&form, "Panel");
    auto* button = new TLogged(panel, "Button");
    // With only the flag given, csDesigning spreads down the whole tree, reaching Button through
    // Panel.
    form.SetDesigning(true);
    EXPECT_TRUE(panel->HasState(rtl::csDesigning));
    EXPECT_TRUE(button->HasState(rtl::csDesigning));

    auto* added = new TLogged(panel, "Added");
    EXPECT_TRUE(added->HasState(rtl::csDesigning)) << "constructed with a designing owner";

    // Passing false as the second argument limits the change to form itself.
    form.SetDesigning(false, false);
    EXPECT_FALSE(form.HasState(rtl::csDesigning));
    EXPECT_TRUE(panel->HasState(rtl::csDesigning)) << "children untouched without SetChildren";

    TLogged outside(nullptr, "Outside");
    auto* moved = new TLogged(&outside, "Moved");
    // A component takes on the designing state of the owner it is inserted into and loses it when
    // removed. After that it has no owner, so it is deleted by hand.
    panel->InsertComponent(moved);
    EXPECT_TRUE(moved->HasState(rtl::csDesigning)) << "inserted into a designing owner";
    panel->RemoveComponent(moved);
    EXPECT_FALSE(moved->HasState(rtl::csDesigning)) << "removed from a designing owner";
    delete moved;
}

TEST_F(Components, LoadingStateAndLoaded)
{
    TLogged form(nullptr, "Form");
    auto* panel = new TLogged(&form, "Panel");
    auto* button = new TLogged(panel, "Button");
    form.SetLoading(true);
    for (const rtl::TComponent* c : {static_cast<rtl::TComponent*>(&form), static_cast<rtl::TComponent*>(panel),
                                     static_cast<rtl::TComponent*>(button)})
        EXPECT_TRUE(c->HasState(rtl::csLoading)) << c->Name();
    // Loaded clears csLoading only on the component it is called on.
    button->Loaded();
    EXPECT_FALSE(button->HasState(rtl::csLoading));
    EXPECT_TRUE(panel->HasState(rtl::csLoading)) << "Loaded concerns one component";
    // SetLoading(false) clears csLoading down the tree; with no other flag left, the form's
    // ComponentState is 0.
    form.SetLoading(false);
    EXPECT_FALSE(panel->HasState(rtl::csLoading));
    EXPECT_EQ(form.ComponentState(), 0u);
}

TEST_F(Components, NamesMustBeIdentifiers)
{
    // The empty name is accepted, which is how components stay unnamed. A valid name starts with a
    // letter or an underscore.
    const std::string valid[] = {"", "Button1", "_", "_x9", "a", "Z_z"};
    for (const auto& name : valid) {
        SCOPED_TRACE("name '" + name + "'");
        rtl::TComponent component(nullptr);
        component.SetName("Before");
        EXPECT_NO_THROW(component.SetName(name));
        EXPECT_EQ(component.Name(), name);
    }
    // These names either start with a digit or contain a blank, punctuation or bytes outside
    // ASCII.
    const std::string invalid[] = {"1abc", "9", "a b", " a", "a-b", "a.b", "\xc3\xa4", "na\xefve"};
    for (const auto& name : invalid) {
        SCOPED_TRACE("name '" + name + "'");
        rtl::TComponent component(nullptr);
        component.SetName("Before");
        try {
            component.SetName(name);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EComponentError& e) {
            EXPECT_EQ(e.Message(), "'" + name + "' is not a valid component name");
        }
        // A refused name leaves the previous name in place.
        EXPECT_EQ(component.Name(), "Before");
    }
}

TEST_F(Components, NamesAreUniqueAmongTheOwnersComponents)
{
    TLogged form(nullptr, "Form");
    auto* button = new TLogged(&form, "Button1");
    auto* other = new TLogged(&form, "Other");
    // The comparison ignores case, so all three spellings collide with Button1.
    const std::string taken[] = {"Button1", "BUTTON1", "button1"};
    for (const auto& name : taken) {
        SCOPED_TRACE("name " + name);
        try {
            other->SetName(name);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EComponentError& e) {
            EXPECT_EQ(e.Message(), "A component named " + name + " already exists");
        }
        EXPECT_EQ(other->Name(), "Other");
    }
    // The only match is button itself, so changing just the case of its own name is allowed.
    button->SetName("BUTTON1");
    EXPECT_EQ(button->Name(), "BUTTON1") << "a change of case renames a component to itself";
    // Empty names are left out of the uniqueness check, so Other and a new unnamed component can
    // both stay empty.
    other->SetName("");
    new TLogged(&form, "");
    EXPECT_EQ(form.ComponentCount(), 3) << "any number of components may stay unnamed";

    TLogged otherForm(nullptr, "OtherForm");
    auto* sameName = new TLogged(&otherForm, "Button1");
    // InsertComponent applies the same name check and throws before anything moves, so sameName
    // stays with otherForm.
    try {
        form.InsertComponent(sameName);
        ADD_FAILURE() << "no exception";
    } catch (const rtl::EComponentError& e) {
        EXPECT_EQ(e.Message(), "A component named Button1 already exists");
    }
    EXPECT_EQ(sameName->Owner(), &otherForm);
}

TEST_F(Components, FindComponentIgnoresCase)
{
    TLogged form(nullptr, "Form");
    auto* button = new TLogged(&form, "OkButton");
    // The unnamed component must not be found by the empty search. A prefix such as OkButto
    // matches nothing either.
    new TLogged(&form, "");
    const struct {
        std::string Name;
        rtl::TComponent* Expected;
    } cases[] = {
        {"OkButton", button}, {"okbutton", button}, {"OKBUTTON", button}, {"OkButto", nullptr}, {"", nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("name '" + row.Name + "'");
        EXPECT_EQ(form.FindComponent(row.Name), row.Expected);
    }
}

TEST(ApplicationObject, ExistsWithTheProgramsNameAndOwnsForms)
{
    // rtl::Application already exists when the tests run. Its ExeName is compared by stem with
    // rtl_tests, so this test passes only in an executable of that name.
    ASSERT_NE(rtl::Application, nullptr);
    // The program's full path, whatever the system writes it like.
    const std::string exeName = rtl::Application->ExeName();
    EXPECT_TRUE(std::filesystem::path(exeName).is_absolute()) << exeName;
    EXPECT_TRUE(std::filesystem::exists(exeName)) << exeName;
    EXPECT_EQ(std::filesystem::path(exeName).stem(), "rtl_tests");
    EXPECT_EQ(rtl::Application->Title(), rtl::ExtractFileName(exeName));
    rtl::Application->SetTitle("Custom");
    EXPECT_EQ(rtl::Application->Title(), "Custom");
    rtl::Application->SetTitle("");

    // This test is not in the Components fixture, so it clears Log itself.
    Log.clear();
    new TLogged(rtl::Application, "MainForm");
    // The data module is not a TLogged, so only MainForm writes to Log. MainForm's entry is tagged
    // because DestroyComponents marks it destroying first.
    auto* module = new rtl::TDataModule(rtl::Application);
    EXPECT_EQ(rtl::Application->FindComponent("mainform")->Name(), "MainForm");
    EXPECT_EQ(module->Owner(), rtl::Application);
    // Emptying Application's list keeps these objects from outliving the test inside the global.
    rtl::Application->DestroyComponents();
    EXPECT_EQ(rtl::Application->ComponentCount(), 0);
    EXPECT_EQ(Log, std::vector<std::string>{"MainForm (destroying)"});
}

} // namespace
