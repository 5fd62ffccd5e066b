/*
 * Supplies the design-time property and component editors and the process-wide registry that
 * packages fill. A package's Register adds property-editor, component-editor and palette entries,
 * each stamped with the package name set by SetRegisteringPackage, and UnregisterPackage drops
 * them again by that name. For a selection, GetComponentProperties picks an editor class for each
 * shared readable property through GetPropertyEditorClass. That function ranks registrations by
 * property name and class distance and falls back to a default chosen by type kind. Editors read
 * and write values as text or strings across all selected components and report changes to the
 * designer through Modified.
 */
#include <PmlDesign/DesignIntf.h>

#include <rtl/Ascii.h>
#include <rtl/PropertyText.h>
#include <rtl/SysUtils.h>
#include <rtl/TypInfo.h>

#include <algorithm>
#include <climits>

namespace PmlDesign {

// ============================================================ TPropertyEditor

TPropertyEditor::TPropertyEditor(TFormDesigner* ADesigner, std::vector<rtl::TComponent*> AComponents,
                                 const rtl::TPropInfo& AProp)
    : FDesigner(ADesigner), FComponents(std::move(AComponents)), FProp(AProp)
{
}

TPropertyEditor::~TPropertyEditor() = default;

bool TPropertyEditor::AllEqual()
{
    // With no component or only one there is nothing to differ, so the answer is true.
    if (FComponents.size() < 2)
        return true;
    // Values are compared in their text form, so two values with the same text count as equal.
    const std::string first = rtl::GetPropAsText(*FComponents.front(), FProp);
    return std::all_of(FComponents.begin() + 1, FComponents.end(), [&](const rtl::TComponent* Component) {
        return rtl::GetPropAsText(*Component, FProp) == first;
    });
}

void TPropertyEditor::Edit()
{
    // Only editors whose attributes include paValueList cycle through values; all others ignore
    // Edit.
    if ((GetAttributes() & paValueList) == 0)
        return;
    std::vector<std::string> values;
    GetValues([&](const std::string& Value) { values.push_back(Value); });
    if (values.empty())
        return;
    const std::string current = GetValue();
    // The current value is looked up in the list without regard to case.
    auto it =
        std::find_if(values.begin(), values.end(), [&](const std::string& V) { return rtl::SameText(V, current); });
    // Steps to the next value and wraps around. With values a, b, c, a current b gives c and a
    // current c gives a; a current value that is not in the list also gives a.
    SetValue(it == values.end() || it + 1 == values.end() ? values.front() : *(it + 1));
}

TPropertyAttributes TPropertyEditor::GetAttributes()
{
    // GetComponentProperties keeps an editor for a multi-selection only when paMultiSelect is
    // among these attributes.
    return paMultiSelect | paRevertable;
}

rtl::TComponent* TPropertyEditor::GetComponent(int Index) const
{
    // A negative or too-large index throws EListError with the index in the message instead of
    // reaching the vector.
    if (Index < 0 || static_cast<std::size_t>(Index) >= FComponents.size())
        throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(Index) + ")");
    return FComponents[static_cast<std::size_t>(Index)];
}

std::string TPropertyEditor::GetName() const
{
    return FProp.Name;
}

std::string TPropertyEditor::GetValue()
{
    // Placeholder text for editors that do not override GetValue.
    return "(Unknown)";
}

void TPropertyEditor::GetValues(const std::function<void(const std::string&)>& /*Proc*/) {}

void TPropertyEditor::SetValue(const std::string& /*Value*/) {}

void TPropertyEditor::Modified()
{
    // Without a designer the change is not reported anywhere.
    if (FDesigner != nullptr)
        FDesigner->Modified();
}

std::string TPropertyEditor::GetTextValue() const
{
    // Reads only the first selected component, so at least one must be selected; AllEqual tells
    // whether the others agree.
    return rtl::GetPropAsText(*FComponents.front(), FProp);
}

void TPropertyEditor::SetTextValue(const std::string& Value)
{
    // The designer's root, or null when there is no designer, is passed to every set, including
    // the rollback.
    const rtl::TComponent* root = FDesigner != nullptr ? FDesigner->Root() : nullptr;
    // Every component takes the value or none does: the text is checked on
    // the first before any other changes, and a component that refuses
    // after that (a name taken) gets its old value back with the others.
    std::vector<std::string> before;
    // Old texts are captured for all components before the first change, so before[i] belongs to
    // FComponents[i].
    for (rtl::TComponent* component : FComponents)
        before.push_back(rtl::GetPropAsText(*component, FProp));
    std::size_t done = 0;
    try {
        for (; done < FComponents.size(); ++done)
            rtl::SetPropAsText(*FComponents[done], FProp, Value, root);
    } catch (...) {
        // Only the components before the failing one, indexes 0 to done-1, were changed, so only
        // they are reset; then the original exception propagates.
        for (std::size_t i = 0; i < done; ++i)
            rtl::SetPropAsText(*FComponents[i], FProp, before[i], root);
        throw;
    }
    // Modified is reached only when every component took the value.
    Modified();
}

std::string TPropertyEditor::GetStrValue() const
{
    return FProp.GetStr(*FComponents.front());
}

void TPropertyEditor::SetStrValue(const std::string& Value)
{
    // There is no rollback here: a throw partway leaves the earlier components changed and skips
    // Modified.
    for (rtl::TComponent* component : FComponents)
        FProp.SetStr(*component, Value);
    Modified();
}

// ============================================================ plain editors

void TEnumProperty::GetValues(const std::function<void(const std::string&)>& Proc)
{
    // Offers every name of the property's enumeration type, in the type's own order.
    for (const std::string& name : GetPropInfo().Type.Names)
        Proc(name);
}

TPropertyAttributes TStringProperty::GetAttributes()
{
    return paMultiSelect | paRevertable;
}

std::string TStringProperty::GetValue()
{
    return GetStrValue();
}

void TStringProperty::SetValue(const std::string& Value)
{
    SetStrValue(Value);
}

void TMethodProperty::GetValues(const std::function<void(const std::string&)>& Proc)
{
    const rtl::TComponent* root = Designer() != nullptr ? Designer()->Root() : nullptr;
    // The candidates are the methods of the root that match the property's method type, offered in
    // sorted order.
    std::vector<std::string> names = rtl::MatchingMethods(root, GetPropInfo().Type);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        Proc(name);
}

void TComponentProperty::GetValues(const std::function<void(const std::string&)>& Proc)
{
    const rtl::TComponent* root = Designer() != nullptr ? Designer()->Root() : nullptr;
    // Without a designer root, or without a class function on the type, no candidates are offered.
    if (root == nullptr || GetPropInfo().Type.ClassType == nullptr)
        return;
    // ClassType is a function returning the class info, so it is called here.
    const rtl::TClassInfo& wanted = GetPropInfo().Type.ClassType();
    std::vector<std::string> names;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        const rtl::TComponent* component = root->Components(i);
        // Only named components whose class is the wanted class or a descendant of it are offered,
        // sorted by name.
        if (!component->Name().empty() && component->ClassInfo()->InheritsFrom(wanted))
            names.push_back(component->Name());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        Proc(name);
}

// ============================================================ TComponentEditor

TComponentEditor::TComponentEditor(rtl::TComponent* AComponent, TFormDesigner* ADesigner)
    : FComponent(AComponent), FDesigner(ADesigner)
{
}

TComponentEditor::~TComponentEditor() = default;

void TComponentEditor::Edit()
{
    // The default action runs the first verb; with no verbs, as in this base class, Edit does
    // nothing.
    if (GetVerbCount() > 0)
        ExecuteVerb(0);
}

void TComponentEditor::ExecuteVerb(int /*Index*/) {}

std::string TComponentEditor::GetVerb(int /*Index*/)
{
    return {};
}

int TComponentEditor::GetVerbCount()
{
    return 0;
}

// ============================================================ registrations

namespace {

// Each entry keeps the Registering package name current when it was added, and UnregisterPackage
// matches on that name.
struct TRegistry {
    std::vector<TPropertyEditorRegistration> PropertyEditors;
    std::vector<TComponentEditorRegistration> ComponentEditors;
    std::vector<TPaletteRegistration> Palette;
    // Name of the package whose Register is running; it is copied into each new entry.
    std::string Registering;
};

TRegistry& Registry()
{
    // A function-local static is built on first use, so any registration call finds the registry
    // constructed regardless of static initialisation order.
    static TRegistry registry;
    return registry;
}

// Kinds must agree first. For class types, the property's class may be the registered class or a
// descendant of it; other kinds match by type name without case.
bool TypeFits(const rtl::TTypeInfo& Registered, const rtl::TTypeInfo& Actual)
{
    if (Registered.Kind != Actual.Kind)
        return false;
    if (Registered.Kind == rtl::TTypeKind::Class)
        return Registered.ClassType != nullptr && Actual.ClassType != nullptr &&
               Actual.ClassType().InheritsFrom(Registered.ClassType());
    return rtl::SameText(Registered.Name, Actual.Name);
}

// How many steps up from Class to Ancestor; INT_MAX when it is none.
int Distance(const rtl::TClassInfo* Class, const rtl::TClassInfo* Ancestor)
{
    int steps = 0;
    // Walks the Parent chain counting steps: the class itself is 0 and its parent is 1. A null
    // Class gives INT_MAX.
    for (const rtl::TClassInfo* info = Class; info != nullptr; info = info->Parent(), ++steps)
        if (info == Ancestor)
            return steps;
    return INT_MAX;
}

const TPropertyEditorClass& DefaultEditorClass(const rtl::TPropInfo& Prop)
{
    // Chooses a built-in editor by the property's type kind when no registration fits.
    switch (Prop.Type.Kind) {
    case rtl::TTypeKind::Integer:
    case rtl::TTypeKind::Int64:
        return PropertyEditorClass<TIntegerProperty>("TIntegerProperty");
    case rtl::TTypeKind::Enumeration:
        return PropertyEditorClass<TEnumProperty>("TEnumProperty");
    case rtl::TTypeKind::Set:
        return PropertyEditorClass<TSetProperty>("TSetProperty");
    case rtl::TTypeKind::String:
        // A string property named exactly Name, with case counting here, gets the component-name
        // editor.
        if (Prop.Name == "Name")
            return PropertyEditorClass<TComponentNameProperty>("TComponentNameProperty");
        return PropertyEditorClass<TStringProperty>("TStringProperty");
    case rtl::TTypeKind::Float:
        return PropertyEditorClass<TFloatProperty>("TFloatProperty");
    case rtl::TTypeKind::Method:
        return PropertyEditorClass<TMethodProperty>("TMethodProperty");
    case rtl::TTypeKind::Class:
        // Class properties whose type descends from TComponent get the component-reference editor.
        // Other classes, and a type without a class function, get TClassProperty.
        if (Prop.Type.ClassType != nullptr && Prop.Type.ClassType().InheritsFrom(rtl::TComponent::StaticClassInfo()))
            return PropertyEditorClass<TComponentProperty>("TComponentProperty");
        return PropertyEditorClass<TClassProperty>("TClassProperty");
    }
    // Kinds not listed above fall back to the base editor.
    return PropertyEditorClass<TPropertyEditor>("TPropertyEditor");
}

} // namespace

void RegisterPropertyEditor(const rtl::TTypeInfo& PropertyType, const rtl::TClassInfo* ComponentClass,
                            const std::string& PropertyName, const TPropertyEditorClass& EditorClass)
{
    // Only the address of EditorClass is stored, so the object passed in must outlive the
    // registration.
    Registry().PropertyEditors.push_back(
        {PropertyType, ComponentClass, PropertyName, &EditorClass, Registry().Registering});
}

void RegisterComponentEditor(const rtl::TClassInfo& ComponentClass, const TComponentEditorClass& EditorClass)
{
    Registry().ComponentEditors.push_back({&ComponentClass, &EditorClass, Registry().Registering});
}

void RegisterComponents(const std::string& Page, const std::vector<const rtl::TClassInfo*>& ComponentClasses)
{
    Registry().Palette.push_back({Page, ComponentClasses, Registry().Registering});
}

rtl::TTypeInfo ClassTypeInfo(const rtl::TClassInfo& (*Class)())
{
    // Builds a class-kind type info named after the class that keeps the function itself, so
    // TypeFits and DefaultEditorClass can call it later.
    rtl::TTypeInfo type;
    type.Kind = rtl::TTypeKind::Class;
    type.Name = Class().ClassName();
    type.ClassType = Class;
    return type;
}

const std::vector<TPropertyEditorRegistration>& PropertyEditorRegistrations()
{
    return Registry().PropertyEditors;
}
const std::vector<TComponentEditorRegistration>& ComponentEditorRegistrations()
{
    return Registry().ComponentEditors;
}
const std::vector<TPaletteRegistration>& PaletteRegistrations()
{
    return Registry().Palette;
}

void SetRegisteringPackage(const std::string& Package)
{
    // Set to the package name before its Register calls and cleared afterwards, so registrations
    // made later are not tagged with that package.
    Registry().Registering = Package;
}

void UnregisterPackage(const std::string& Package)
{
    TRegistry& registry = Registry();
    const auto fromPackage = [&](const auto& Entry) { return Entry.Package == Package; };
    // std::erase_if shifts the remaining entries, so references to elements of these vectors taken
    // earlier do not survive this call.
    std::erase_if(registry.PropertyEditors, fromPackage);
    std::erase_if(registry.ComponentEditors, fromPackage);
    std::erase_if(registry.Palette, fromPackage);
}

const TPropertyEditorClass& GetPropertyEditorClass(const rtl::TPropInfo& Prop, const rtl::TClassInfo& ComponentClass)
{
    // A registration that names the property beats any that does not; among equals, the smaller
    // class distance wins. A null ComponentClass fits every class at INT_MAX - 1, so it loses to
    // any registration for the component's class or one of its ancestors.
    const TPropertyEditorRegistration* best = nullptr;
    int bestNamed = 0;
    int bestDistance = INT_MAX;
    for (const TPropertyEditorRegistration& entry : PropertyEditorRegistrations()) {
        if (!TypeFits(entry.PropertyType, Prop.Type))
            continue;
        if (!entry.PropertyName.empty() && !rtl::SameText(entry.PropertyName, Prop.Name))
            continue;
        const int distance =
            entry.ComponentClass != nullptr ? Distance(&ComponentClass, entry.ComponentClass) : INT_MAX - 1;
        // The registration is for a class that is neither ComponentClass nor one of its ancestors.
        if (distance == INT_MAX)
            continue;
        // For example, for property Caption on a TButton, an entry naming Caption for any class
        // wins over an unnamed entry registered for TButton exactly.
        const int named = entry.PropertyName.empty() ? 0 : 1;
        // Later registrations win ties.
        if (best == nullptr || named > bestNamed || (named == bestNamed && distance <= bestDistance)) {
            best = &entry;
            bestNamed = named;
            bestDistance = distance;
        }
    }
    // With no fitting registration, the type kind decides.
    return best != nullptr ? *best->EditorClass : DefaultEditorClass(Prop);
}

std::vector<std::unique_ptr<TPropertyEditor>> GetComponentProperties(TFormDesigner* Designer,
                                                                     const std::vector<rtl::TComponent*>& Selection)
{
    std::vector<std::unique_ptr<TPropertyEditor>> editors;
    if (Selection.empty())
        return editors;
    // Properties are enumerated from the first selected component's class, and editor classes are
    // picked for that class.
    const rtl::TClassInfo& first = *Selection.front()->ClassInfo();
    for (const rtl::TPropInfo* prop : first.Properties()) {
        if (!prop->IsReadable())
            continue;
        // With several components, the property must be the same one
        // (declared by a shared ancestor) in every selected class.
        const bool shared = std::all_of(Selection.begin(), Selection.end(), [&](const rtl::TComponent* Component) {
            // Compares the property info by pointer, so a same-named property declared separately
            // in another class does not count as shared.
            return Component->ClassInfo()->FindProperty(prop->Name) == prop;
        });
        if (!shared)
            continue;
        // The editor is built for the whole selection; its attributes then decide whether it
        // stays.
        auto editor = GetPropertyEditorClass(*prop, first).Create(Designer, Selection, *prop);
        // For a multi-selection, editors without paMultiSelect are dropped.
        if (Selection.size() > 1 && (editor->GetAttributes() & paMultiSelect) == 0)
            continue;
        editors.push_back(std::move(editor));
    }
    return editors;
}

std::unique_ptr<TComponentEditor> GetComponentEditor(rtl::TComponent* Component, TFormDesigner* Designer)
{
    const TComponentEditorRegistration* best = nullptr;
    int bestDistance = INT_MAX;
    for (const TComponentEditorRegistration& entry : ComponentEditorRegistrations()) {
        // The nearest ancestor wins, and because of <= a later registration wins at equal
        // distance.
        const int distance = Distance(Component->ClassInfo(), entry.ComponentClass);
        if (distance != INT_MAX && distance <= bestDistance) {
            best = &entry;
            bestDistance = distance;
        }
    }
    if (best != nullptr)
        return best->EditorClass->Create(Component, Designer);
    // With no registration, the base editor, which has no verbs, is returned.
    return std::make_unique<TComponentEditor>(Component, Designer);
}

} // namespace PmlDesign
