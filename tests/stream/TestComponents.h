// Components for the stream tests, with one published property of each
// kind, registered with the class registry. The Free Pascal peer declares
// the same classes with the same published properties.
#pragma once

#include <rtl/Application.h>
#include <rtl/Collection.h>
#include <rtl/Component.h>
#include <rtl/Method.h>
#include <rtl/StringList.h>
#include <rtl/TypInfo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace streamtest {

enum class TShape { Circle, Square, Triangle };
const rtl::TTypeInfo& ShapeType();  // shCircle, shSquare, shTriangle
const rtl::TTypeInfo& ColorsType(); // clRed, clGreen, clBlue

using TNotify = rtl::TMethod<void(rtl::TObject* Sender)>;

class TGadgetItem : public rtl::TCollectionItem {
public:
    using rtl::TCollectionItem::TCollectionItem;
    std::string ClassName() const override { return "TGadgetItem"; }
    static const rtl::TClassInfo& StaticClassInfo();
    const rtl::TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    std::string Caption;
    int Width = 0;
};

// Published, in this order: Count (Integer, default 0), Big (Int64,
// nodefault), Enabled (Boolean, default True), Shape (default shCircle),
// Colors (set, default []), Caption (string), Ratio (Double), Lines
// (TStrings), Items (collection of TGadgetItem), Buddy (a component
// reference), OnChange (event). Defined after TComponent's: Data (binary,
// when not empty).
class TGadget : public rtl::TComponent {
public:
    explicit TGadget(rtl::TComponent* AOwner);
    ~TGadget() override;
    std::string ClassName() const override { return "TGadget"; }
    static const rtl::TClassInfo& StaticClassInfo();
    const rtl::TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    int Count = 0;
    // The property's setter: also notes the state the reader set it in.
    void SetCount(int Value);
    std::int64_t Big = 0;
    bool Enabled = true;
    TShape Shape = TShape::Circle;
    unsigned Colors = 0;
    std::string Caption;
    double Ratio = 0;
    rtl::TStringList* Lines() const { return FLines; }
    void SetLines(const rtl::TStrings* Value) { FLines->Assign(Value); }
    rtl::TCollection* Items() const { return FItems; }
    void SetItems(const rtl::TCollection* /*Value*/) {}
    TGadget* Buddy = nullptr;
    TNotify OnChange;
    std::string Data;

    TGadgetItem* AddItem(const std::string& Caption, int Width);

    void DefineProperties(rtl::TFiler* Filer) override;
    void Loaded() override;

    // What Loaded saw: the component state before it ran, and how many
    // components of the log had run Loaded before.
    rtl::TComponentState StateInLoaded = 0;
    int LoadedOrder = -1;
    // What SetCount saw: the state, and how many components had run Loaded.
    rtl::TComponentState StateInSetCount = 0;
    int LoadedBeforeSetCount = -1;

private:
    rtl::TStringList* FLines;
    rtl::TCollection* FItems;
};

// A form that publishes two methods for events to name, FormChange
// (TNotifyEvent) and Form1Translate (the translator's TTranslateEvent, which
// sets Skip), and counts their calls. Published: Tag alone.
class TTestForm : public rtl::TForm {
public:
    explicit TTestForm(rtl::TComponent* AOwner);
    ~TTestForm() override;
    std::string ClassName() const override { return "TTestForm"; }
    static const rtl::TClassInfo& StaticClassInfo();
    const rtl::TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    void Loaded() override;

    int ChangeCalls = 0;
    int TranslateCalls = 0;
    rtl::TComponentState StateInLoaded = 0;
    int LoadedOrder = -1;
};

// Which components ran Loaded, in order, and how many test forms exist.
std::vector<rtl::TComponent*>& LoadedLog();
int LiveTestForms();

} // namespace streamtest
