/*
 * Defines the type information and published-property tables of the test components and registers
 * TGadget and TTestForm with the class registry during static initialization. TGadget::SetCount
 * and both Loaded overrides record the component state and how long the shared LoadedLog was at
 * that moment. Tests compare these numbers to see when a reader sets properties and in what order
 * it calls Loaded. TTestForm publishes two handlers that events can name, and it counts its live
 * instances.
 */
#include "TestComponents.h"

#include <rtl/ClassRegistry.h>
#include <rtl/Filer.h>
#include <rtl/TypInfo.h>

namespace streamtest {

namespace {

// Builds the type information of an enumeration or set from its element names, kept in order.
rtl::TTypeInfo MakeNames(rtl::TTypeKind Kind, std::string Name, std::vector<std::string> Names)
{
    rtl::TTypeInfo type;
    type.Kind = Kind;
    type.Name = std::move(Name);
    type.Names = std::move(Names);
    return type;
}

// Goes up in the TTestForm constructor and down in its destructor, so a nonzero value after a test
// means a form was left alive.
int TestForms = 0;

} // namespace

const rtl::TTypeInfo& ShapeType()
{
    // A function-local static is built on first use, so it is ready even when the registrations
    // below ask for it during static initialization.
    static const rtl::TTypeInfo Type =
        MakeNames(rtl::TTypeKind::Enumeration, "TShape", {"shCircle", "shSquare", "shTriangle"});
    return Type;
}

const rtl::TTypeInfo& ColorsType()
{
    static const rtl::TTypeInfo Type = MakeNames(rtl::TTypeKind::Set, "TColors", {"clRed", "clGreen", "clBlue"});
    return Type;
}

std::vector<rtl::TComponent*>& LoadedLog()
{
    // Shared by every component, so tests have to clear it before each load they check.
    static std::vector<rtl::TComponent*> Log;
    return Log;
}

int LiveTestForms()
{
    return TestForms;
}

const rtl::TClassInfo& TGadgetItem::StaticClassInfo()
{
    static const rtl::TClassInfo Info = rtl::DescribeClass<TGadgetItem, rtl::TCollectionItem>(
        "TGadgetItem", [](rtl::TPublishedProperties<TGadgetItem>& Properties) {
            Properties.String("Caption", &TGadgetItem::Caption, &TGadgetItem::Caption);
            // Only Width has a default, so a Width of 0 is not written, while Caption always is.
            Properties.Integer("Width", &TGadgetItem::Width, &TGadgetItem::Width).SetDefault(0);
        });
    return Info;
}

// The collection's factory creates TGadgetItem objects, which is what allows the cast in AddItem.
TGadget::TGadget(rtl::TComponent* AOwner)
    : rtl::TComponent(AOwner), FLines(new rtl::TStringList),
      FItems(new rtl::TCollection([](rtl::TCollection* Collection) { return new TGadgetItem(Collection); }))
{
}

TGadget::~TGadget()
{
    delete FItems;
    delete FLines;
}

const rtl::TClassInfo& TGadget::StaticClassInfo()
{
    static const rtl::TClassInfo Info =
        rtl::DescribeClass<TGadget, rtl::TComponent>("TGadget", [](rtl::TPublishedProperties<TGadget>& Properties) {
            // Count is the only property that goes through a setter, so a reader's assignment of
            // it can be observed.
            Properties.Integer("Count", &TGadget::Count, &TGadget::SetCount).SetDefault(0);
            Properties.Int64("Big", &TGadget::Big, &TGadget::Big);
            // A default of 1 means Enabled is written only when it is false.
            Properties.Boolean("Enabled", &TGadget::Enabled, &TGadget::Enabled).SetDefault(1);
            Properties.Enumeration("Shape", ShapeType(), &TGadget::Shape, &TGadget::Shape).SetDefault(0);
            Properties.Set("Colors", ColorsType(), &TGadget::Colors, &TGadget::Colors).SetDefault(0);
            Properties.String("Caption", &TGadget::Caption, &TGadget::Caption);
            Properties.Float("Ratio", &TGadget::Ratio, &TGadget::Ratio);
            // Lines and Items are reached through their getters. SetItems does nothing, so a
            // reader has to fill the existing collection in place.
            Properties.Object("Lines", &TGadget::Lines, &TGadget::SetLines);
            Properties.Object("Items", &TGadget::Items, &TGadget::SetItems);
            Properties.Object("Buddy", &TGadget::Buddy, &TGadget::Buddy);
            Properties.Method("OnChange", "TNotifyEvent", &TGadget::OnChange);
        });
    return Info;
}

void TGadget::SetCount(int Value)
{
    Count = Value;
    // Records the state during loading, before Loaded has run.
    StateInSetCount = ComponentState();
    // If this equals the number of components whose Loaded ran first, it shows whether properties
    // were set before any Loaded call.
    LoadedBeforeSetCount = static_cast<int>(LoadedLog().size());
}

TGadgetItem* TGadget::AddItem(const std::string& Caption, int Width)
{
    // The cast depends on the factory given to FItems in the constructor.
    auto* item = static_cast<TGadgetItem*>(FItems->Add());
    item->Caption = Caption;
    item->Width = Width;
    return item;
}

void TGadget::DefineProperties(rtl::TFiler* Filer)
{
    // Calling the base first places Data after TComponent's own defined properties in the stream.
    rtl::TComponent::DefineProperties(Filer);
    // The reader takes everything left in the property's stream as Data. The final argument writes
    // Data only when it is not empty.
    Filer->DefineBinaryProperty(
        "Data", [this](rtl::TStream* Stream) { Data = Stream->ReadRest(); },
        [this](rtl::TStream* Stream) { Stream->WriteBuffer(Data); }, !Data.empty());
}

void TGadget::Loaded()
{
    StateInLoaded = ComponentState();
    // This is the size of the log before this component is added, so the first component to load
    // gets 0.
    LoadedOrder = static_cast<int>(LoadedLog().size());
    LoadedLog().push_back(this);
    // The state and order are recorded before the base Loaded runs.
    rtl::TComponent::Loaded();
}

TTestForm::TTestForm(rtl::TComponent* AOwner) : rtl::TForm(AOwner)
{
    ++TestForms;
    // These names are the ones that OnChange.Name and OnTranslate.Name use in the scenario forms.
    PublishMethod<void(rtl::TObject*)>("FormChange", [this](rtl::TObject*) { ++ChangeCalls; });
    PublishMethod<void(rtl::TObject*, bool&)>("Form1Translate", [this](rtl::TObject*, bool& Skip) {
        ++TranslateCalls;
        // Sets Skip to true and counts the call.
        Skip = true;
    });
}

TTestForm::~TTestForm()
{
    --TestForms;
}

const rtl::TClassInfo& TTestForm::StaticClassInfo()
{
    static const rtl::TClassInfo Info = rtl::DescribeClass<TTestForm, rtl::TForm>("TTestForm");
    return Info;
}

void TTestForm::Loaded()
{
    StateInLoaded = ComponentState();
    LoadedOrder = static_cast<int>(LoadedLog().size());
    LoadedLog().push_back(this);
    rtl::TForm::Loaded();
}

namespace {

// Registration runs at static initialization, so the reader can find these classes by name with no
// setup in the tests.
const rtl::TClassRegistration GadgetRegistration(TGadget::StaticClassInfo());
const rtl::TClassRegistration TestFormRegistration(TTestForm::StaticClassInfo());

} // namespace

} // namespace streamtest
