// The design-time interface between a designer host and the component
// packages it loads: property editors, component editors and their
// registration. A package's Register calls the Register* functions below;
// the host reads the registrations, creates an editor object for each use
// (a property shown in its inspector, a component's context menu or
// double-click) and frees it afterwards.
//
// This library is shared: the host and every package reach one set of
// registrations. It knows nothing of Qt; editors that show windows live in
// the packages.
#pragma once

#include <rtl/Component.h>
#include <rtl/TypInfo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PmlDesign {

// How the property inspector treats a property (TPropertyAttributes).
enum TPropertyAttribute : unsigned {
    paValueList = 1u << 0,     // GetValues offers a list of values
    paSubProperties = 1u << 1, // the value has properties of its own
    paDialog = 1u << 2,        // Edit opens a dialog: the inspector shows an ellipsis button
    paMultiSelect = 1u << 3,   // shown while several components are selected
    paAutoUpdate = 1u << 4,    // SetValue on every keystroke
    paSortList = 1u << 5,      // the value list is sorted
    paReadOnly = 1u << 6,      // the value cannot be typed
    paRevertable = 1u << 7,    // the value can be reverted to the inherited one
};
using TPropertyAttributes = unsigned;

// What a host offers the editors of the form they work on.
class TFormDesigner {
public:
    virtual ~TFormDesigner() = default;
    // The form changed: the host marks it changed and saves it with the
    // next save, and brings its views (the inspector) up to date.
    virtual void Modified() = 0;
    // The root component of the form (the form or data module).
    virtual rtl::TComponent* Root() const = 0;
};

// Edits one published property of the selected components. Each editor
// works on the components it was created for; GetComponent(0) is the first.
class TPropertyEditor {
public:
    TPropertyEditor(TFormDesigner* ADesigner, std::vector<rtl::TComponent*> AComponents, const rtl::TPropInfo& AProp);
    virtual ~TPropertyEditor();
    TPropertyEditor(const TPropertyEditor&) = delete;
    TPropertyEditor& operator=(const TPropertyEditor&) = delete;

    // The editor's class name, as registered ("TResourceEditor").
    virtual std::string EditorClassName() const { return "TPropertyEditor"; }

    // --- the virtual operations, in their slot order ---
    virtual void Activate() {}
    // True when every selected component has the same value.
    virtual bool AllEqual();
    // The ellipsis button or a double-click on the value. By default, for a
    // property with a value list, the next value of the list.
    virtual void Edit();
    // paMultiSelect and paRevertable by default.
    virtual TPropertyAttributes GetAttributes();
    rtl::TComponent* GetComponent(int Index) const;
    virtual std::string GetName() const;
    // The value column's text; "(Unknown)" for the base class.
    virtual std::string GetValue();
    // Calls Proc for each value the value list offers.
    virtual void GetValues(const std::function<void(const std::string&)>& Proc);
    // A value typed into the value column; the base class ignores it.
    virtual void SetValue(const std::string& Value);

    // Tells the form designer that the form changed.
    void Modified();

    int PropCount() const { return static_cast<int>(FComponents.size()); }
    const rtl::TPropInfo& GetPropInfo() const { return FProp; }
    TFormDesigner* Designer() const { return FDesigner; }

protected:
    // The value as text for the first component, through rtl::GetPropAsText.
    std::string GetTextValue() const;
    // Sets the text on every selected component, then calls Modified.
    void SetTextValue(const std::string& Value);
    std::string GetStrValue() const;
    void SetStrValue(const std::string& Value);

private:
    TFormDesigner* FDesigner;
    std::vector<rtl::TComponent*> FComponents;
    const rtl::TPropInfo& FProp;
};

// The plain editors the host uses for each kind of property that no package
// registered an editor for. Values are typed as rtl/PropertyText.h shows
// them.
class TOrdinalTextProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    std::string EditorClassName() const override { return "TOrdinalProperty"; }
    std::string GetValue() override { return GetTextValue(); }
    void SetValue(const std::string& Value) override { SetTextValue(Value); }
};
class TIntegerProperty : public TOrdinalTextProperty {
public:
    using TOrdinalTextProperty::TOrdinalTextProperty;
    std::string EditorClassName() const override { return "TIntegerProperty"; }
};
class TFloatProperty : public TOrdinalTextProperty {
public:
    using TOrdinalTextProperty::TOrdinalTextProperty;
    std::string EditorClassName() const override { return "TFloatProperty"; }
};
class TSetProperty : public TOrdinalTextProperty {
public:
    using TOrdinalTextProperty::TOrdinalTextProperty;
    std::string EditorClassName() const override { return "TSetProperty"; }
};
// Enumerations and booleans: a list of the type's names.
class TEnumProperty : public TOrdinalTextProperty {
public:
    using TOrdinalTextProperty::TOrdinalTextProperty;
    std::string EditorClassName() const override { return "TEnumProperty"; }
    TPropertyAttributes GetAttributes() override { return paMultiSelect | paValueList | paRevertable; }
    void GetValues(const std::function<void(const std::string&)>& Proc) override;
};
class TStringProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    std::string EditorClassName() const override { return "TStringProperty"; }
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void SetValue(const std::string& Value) override;
};
// Name: typed, checked by the component; one component at a time.
class TComponentNameProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    std::string EditorClassName() const override { return "TComponentNameProperty"; }
    TPropertyAttributes GetAttributes() override { return 0; }
    // Through the component's SetName, which refuses a bad or taken name.
    void SetValue(const std::string& Value) override { SetTextValue(Value); }
};
// Events: the root's methods of the event's signature.
class TMethodProperty : public TOrdinalTextProperty {
public:
    using TOrdinalTextProperty::TOrdinalTextProperty;
    std::string EditorClassName() const override { return "TMethodProperty"; }
    TPropertyAttributes GetAttributes() override { return paMultiSelect | paValueList | paSortList | paRevertable; }
    void GetValues(const std::function<void(const std::string&)>& Proc) override;
};
// Component references: the root's components of the property's class.
class TComponentProperty : public TOrdinalTextProperty {
public:
    using TOrdinalTextProperty::TOrdinalTextProperty;
    std::string EditorClassName() const override { return "TComponentProperty"; }
    TPropertyAttributes GetAttributes() override { return paMultiSelect | paValueList | paSortList | paRevertable; }
    void GetValues(const std::function<void(const std::string&)>& Proc) override;
};
// Other objects (string lists, collections): shown by class name, not typed.
class TClassProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    std::string EditorClassName() const override { return "TClassProperty"; }
    TPropertyAttributes GetAttributes() override { return paMultiSelect | paReadOnly; }
    std::string GetValue() override { return GetTextValue(); }
};

// The verbs of one component's context menu and its double-click action.
class TComponentEditor {
public:
    TComponentEditor(rtl::TComponent* AComponent, TFormDesigner* ADesigner);
    virtual ~TComponentEditor();
    TComponentEditor(const TComponentEditor&) = delete;
    TComponentEditor& operator=(const TComponentEditor&) = delete;

    virtual std::string EditorClassName() const { return "TComponentEditor"; }

    // --- the virtual operations, in their slot order ---
    // Double-click: verb 0 when there is at least one verb.
    virtual void Edit();
    virtual void ExecuteVerb(int Index);
    virtual std::string GetVerb(int Index);
    virtual int GetVerbCount();
    // Copies the component to the clipboard; the base class does nothing.
    virtual void Copy() {}

    rtl::TComponent* Component() const { return FComponent; }
    TFormDesigner* Designer() const { return FDesigner; }

private:
    rtl::TComponent* FComponent;
    TFormDesigner* FDesigner;
};

// A class reference for an editor class: its name and how to construct it.
struct TPropertyEditorClass {
    std::string ClassName;
    std::function<std::unique_ptr<TPropertyEditor>(TFormDesigner*, std::vector<rtl::TComponent*>,
                                                   const rtl::TPropInfo&)>
        Create;
};
struct TComponentEditorClass {
    std::string ClassName;
    std::function<std::unique_ptr<TComponentEditor>(rtl::TComponent*, TFormDesigner*)> Create;
};

// The class reference of editor class T, named ClassName.
template <class T>
const TPropertyEditorClass& PropertyEditorClass(const char* ClassName)
{
    static const TPropertyEditorClass Class{
        ClassName, [](TFormDesigner* Designer, std::vector<rtl::TComponent*> Components, const rtl::TPropInfo& Prop) {
            return std::unique_ptr<TPropertyEditor>(new T(Designer, std::move(Components), Prop));
        }};
    return Class;
}
template <class T>
const TComponentEditorClass& ComponentEditorClass(const char* ClassName)
{
    static const TComponentEditorClass Class{ClassName, [](rtl::TComponent* Component, TFormDesigner* Designer) {
                                                 return std::unique_ptr<TComponentEditor>(new T(Component, Designer));
                                             }};
    return Class;
}

// --- registration, called by a package's Register ---

// Use EditorClass for properties of type PropertyType (the same kind and
// name; for classes, that class or a descendant) named PropertyName (empty:
// any name) of ComponentClass and its descendants (null: any class).
void RegisterPropertyEditor(const rtl::TTypeInfo& PropertyType, const rtl::TClassInfo* ComponentClass,
                            const std::string& PropertyName, const TPropertyEditorClass& EditorClass);
// Use EditorClass for components of ComponentClass and its descendants.
void RegisterComponentEditor(const rtl::TClassInfo& ComponentClass, const TComponentEditorClass& EditorClass);
// Puts the classes on the named palette page.
void RegisterComponents(const std::string& Page, const std::vector<const rtl::TClassInfo*>& ComponentClasses);

// The type of a property whose value is an object of class Class, for
// RegisterPropertyEditor (the TStrings in "property Translations: TStrings").
rtl::TTypeInfo ClassTypeInfo(const rtl::TClassInfo& (*Class)());

// --- what the host reads ---

struct TPropertyEditorRegistration {
    rtl::TTypeInfo PropertyType;
    const rtl::TClassInfo* ComponentClass;
    std::string PropertyName;
    const TPropertyEditorClass* EditorClass;
    std::string Package; // the package whose Register made it
};
struct TComponentEditorRegistration {
    const rtl::TClassInfo* ComponentClass;
    const TComponentEditorClass* EditorClass;
    std::string Package;
};
struct TPaletteRegistration {
    std::string Page;
    std::vector<const rtl::TClassInfo*> ComponentClasses;
    std::string Package;
};

// The registrations in the order they were made.
const std::vector<TPropertyEditorRegistration>& PropertyEditorRegistrations();
const std::vector<TComponentEditorRegistration>& ComponentEditorRegistrations();
const std::vector<TPaletteRegistration>& PaletteRegistrations();

// The host names the package whose Register runs, so each registration
// records it; UnregisterPackage drops them before the package is unloaded.
void SetRegisteringPackage(const std::string& Package);
void UnregisterPackage(const std::string& Package);

// The editor for Prop of ComponentClass: the registered one that fits best
// (a property name named before any name, then the closest component class,
// then the latest), else the plain editor of the property's kind.
const TPropertyEditorClass& GetPropertyEditorClass(const rtl::TPropInfo& Prop, const rtl::TClassInfo& ComponentClass);

// The editors the inspector shows for Selection (empty: none): one per
// readable published property of the first component that every selected
// component has, in the class's order; while several components are
// selected, only those whose editor says paMultiSelect.
std::vector<std::unique_ptr<TPropertyEditor>> GetComponentProperties(TFormDesigner* Designer,
                                                                     const std::vector<rtl::TComponent*>& Selection);

// The component editor of Component's class (the closest registered
// class), else a default editor without verbs.
std::unique_ptr<TComponentEditor> GetComponentEditor(rtl::TComponent* Component, TFormDesigner* Designer);

} // namespace PmlDesign
