/*
 * TWriter turns a live component tree into TFormObject nodes, then stores the root in a form held
 * in memory or writes it to a stream in the chosen format. WriteComponent recurses through
 * GetChildren; WriteProperties walks published properties, then lets the instance add its own
 * through DefineProperty. Values flow through two pieces of shared state: FProperties, the list
 * AddProperty appends to, and FTargets, a stack of value lists that every Write method pushes
 * onto. AddProperty opens one frame per property and lists nest frames inside it.
 */
#include <rtl/Filer.h>

#include <rtl/Collection.h>
#include <rtl/Component.h>
#include <rtl/FormFiles.h>
#include <rtl/TypInfo.h>

#include "classes/Identifiers.h"

#include <algorithm>

namespace rtl {

TWriter::TWriter(TStream& Stream, TFormFormat Format) : FStream(&Stream), FFormat(Format) {}

TWriter::TWriter(TFormObject& Form) : FForm(&Form) {}

TWriter::~TWriter() = default;

// ----------------------------------------------------------------- components

void TWriter::WriteRootComponent(TComponent* Root)
{
    // Reference names are resolved against FLookupRoot and children are listed against FRoot.
    FRoot = FLookupRoot = Root;
    TFormObject form = WriteComponent(Root);
    // A writer built on a form replaces that form with the new tree; one built on a stream writes
    // the tree out.
    if (FForm != nullptr)
        *FForm = std::move(form);
    else
        WriteForm(*FStream, form, FFormat);
}

TFormObject TWriter::WriteComponent(TComponent* Component)
{
    // Components that GetChildren nests deeper than a form may hold (or in a
    // cycle) are refused before they exhaust the stack.
    if (FNesting >= MaxFormNesting)
        throw EWriteError("Cannot write component " + Component->Name() + ": components nested more than " +
                          std::to_string(MaxFormNesting) + " levels deep");
    // TLeave undoes the increment on every exit, normal or thrown.
    ++FNesting;
    struct TLeave {
        int& Nesting;
        ~TLeave() { --Nesting; }
    } leave{FNesting};
    TFormObject node;
    node.ClassName = Component->ClassName();
    node.Name = Component->Name();
    // The previous csWriting state is restored rather than cleared, so a component already being
    // written stays marked.
    const bool wasWriting = Component->HasState(csWriting);
    Component->SetState(csWriting, true);
    std::vector<TFormProperty>* const savedProperties = FProperties;
    try {
        // Each component gets its own property list and an empty path; the caller's list is put
        // back before the children are written.
        FProperties = &node.Properties;
        FPropPath.clear();
        WriteProperties(Component);
        FProperties = savedProperties;
        // Children are written after all properties and recurse with the same FRoot.
        Component->GetChildren([this, &node](TComponent* Child) { node.Children.push_back(WriteComponent(Child)); },
                               FRoot);
    } catch (...) {
        // On any failure the caller's list and the component's state are restored before
        // rethrowing.
        FProperties = savedProperties;
        Component->SetState(csWriting, wasWriting);
        throw;
    }
    Component->SetState(csWriting, wasWriting);
    return node;
}

void TWriter::WriteComponentProperties(TComponent* Instance, TComponent* LookupRoot)
{
    // Only a writer built on a form can merge properties into it.
    if (FForm == nullptr)
        throw EWriteError("Cannot write the properties of " + Instance->Name() +
                          ": the writer has no form to write into");
    // Lookup root: the one given, else the owner, else the instance itself; references are named
    // relative to it.
    FRoot = FLookupRoot = LookupRoot != nullptr          ? LookupRoot
                          : Instance->Owner() != nullptr ? Instance->Owner()
                                                         : Instance;
    std::vector<TFormProperty> properties;
    FProperties = &properties;
    FPropPath.clear();
    // FDefinedNames collects the top-level names DefineProperties declares, for the merge below.
    FDefinedNames.clear();
    const bool wasWriting = Instance->HasState(csWriting);
    Instance->SetState(csWriting, true);
    try {
        WriteProperties(Instance);
    } catch (...) {
        Instance->SetState(csWriting, wasWriting);
        FProperties = nullptr;
        throw;
    }
    Instance->SetState(csWriting, wasWriting);
    FProperties = nullptr;
    // Properties of the form that the component does not know (a newer
    // version's, say) are kept, after the component's own.
    const TClassInfo& info = *Instance->ClassInfo();
    // An existing property is kept only when the first segment of its name is no published
    // property of the class and the whole name was not defined; e.g. Font.Size is dropped when the
    // class publishes Font, while an unknown OldProp is appended after the new properties.
    for (TFormProperty& property : FForm->Properties) {
        const std::string_view head = std::string_view(property.Name).substr(0, property.Name.find('.'));
        const bool defined = std::any_of(FDefinedNames.begin(), FDefinedNames.end(),
                                         [&](const std::string& Name) { return SameText(Name, property.Name); });
        if (info.FindProperty(head) == nullptr && !defined)
            properties.push_back(std::move(property));
    }
    FForm->Properties = std::move(properties);
}

void TWriter::WriteProperties(const TPersistent* Instance)
{
    // Published properties in class order, skipping those IsStored rejects, then DefineProperties,
    // which calls back into DefineProperty or DefineBinaryProperty; the cast is needed because
    // DefineProperties is not const.
    for (const TPropInfo* property : Instance->ClassInfo()->Properties())
        if (property->IsStored(*Instance))
            WriteProperty(Instance, *property);
    const_cast<TPersistent*>(Instance)->DefineProperties(this);
}

void TWriter::WriteProperty(const TPersistent* Instance, const TPropInfo& Property)
{
    // As the classic writer, only properties that can be read back are
    // written.
    if (!Property.IsReadable() || !Property.IsWritable())
        return;
    const TTypeInfo& type = Property.Type;
    switch (type.Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Int64:
        // Each simple kind is left out while it holds its default value, so the form records only
        // changes.
        if (!Property.HasDefaultValue(*Instance))
            AddProperty(Property.Name, [&] { WriteInteger(Property.GetOrd(*Instance)); });
        break;
    case TTypeKind::Enumeration:
        if (!Property.HasDefaultValue(*Instance)) {
            const std::int64_t value = Property.GetOrd(*Instance);
            // An ordinal outside the type's name table has no identifier to write and is refused.
            if (value < 0 || static_cast<std::size_t>(value) >= type.Names.size())
                throw EWriteError("Cannot write property " + FPropPath + Property.Name + ": " + std::to_string(value) +
                                  " is not a value of " + type.Name);
            AddProperty(Property.Name, [&] { WriteIdent(type.Names[static_cast<std::size_t>(value)]); });
        }
        break;
    case TTypeKind::Set:
        if (!Property.HasDefaultValue(*Instance))
            AddProperty(Property.Name, [&] { WriteSet(static_cast<std::uint64_t>(Property.GetOrd(*Instance)), type); });
        break;
    case TTypeKind::String:
        if (!Property.HasDefaultValue(*Instance))
            AddProperty(Property.Name, [&] { WriteString(Property.GetStr(*Instance)); });
        break;
    case TTypeKind::Float:
        if (!Property.HasDefaultValue(*Instance))
            AddProperty(Property.Name, [&] { WriteFloat(Property.GetFloat(*Instance)); });
        break;
    case TTypeKind::Method: {
        // An event is written as its handler's name; one with an empty name is left out.
        const std::string name = Property.GetMethodName(*Instance);
        if (!name.empty())
            AddProperty(Property.Name, [&] {
                TFormValue value = TFormValue::OfType(vaIdent);
                value.Bytes = name;
                WriteFormValue(std::move(value));
            });
        break;
    }
    case TTypeKind::Class: {
        const TObject* object = Property.GetObject(*Instance);
        if (object == nullptr)
            break;
        if (const auto* component = dynamic_cast<const TComponent*>(object)) {
            // A referenced component is written as its name path; one that yields no name is left
            // out.
            const std::string reference = ReferenceName(component);
            if (!reference.empty())
                AddProperty(Property.Name, [&] {
                    TFormValue value = TFormValue::OfType(vaIdent);
                    value.Bytes = reference;
                    WriteFormValue(std::move(value));
                });
            break;
        }
        const auto* persistent = dynamic_cast<const TPersistent*>(object);
        if (persistent == nullptr)
            break;
        // A persistent object's properties follow as Name.Property.
        const std::string savedPath = FPropPath;
        FPropPath += Property.Name + ".";
        try {
            WriteProperties(persistent);
        } catch (...) {
            FPropPath = savedPath;
            throw;
        }
        FPropPath = savedPath;
        // A collection gets its own sub-properties first, then its items as one collection value
        // under the property's plain name.
        if (const auto* collection = dynamic_cast<const TCollection*>(persistent))
            AddProperty(Property.Name, [&] { WriteCollection(collection); });
        break;
    }
    }
}

std::string TWriter::ReferenceName(const TComponent* Component) const
{
    // The path from the lookup root: Button1, or Frame1.Button1 for a
    // component of a component, Owner for the lookup root itself, and
    // Form2.Button1.Owner for a component of another root without owner.
    std::string name;
    // Walks up the owner chain, prefixing names: Button1 owned by the lookup root gives Button1,
    // Button1 owned by Frame1 owned by the root gives Frame1.Button1, and the lookup root itself
    // gives Owner.
    const TComponent* current = Component;
    while (current != nullptr && !current->Name().empty()) {
        if (!name.empty())
            name = "." + name;
        if (current->Owner() == FLookupRoot) {
            name = current->Name() + name;
            break;
        }
        if (current == FLookupRoot) {
            name = "Owner" + name;
            break;
        }
        name = current->Name() + name;
        current = current->Owner();
    }
    // When the walk ran off the top and the component itself has no owner, .Owner is added: an
    // unowned Form2 that is not the lookup root gives Form2.Owner.
    if (current == nullptr && Component->Owner() == nullptr && !name.empty())
        name += ".Owner";
    return name;
}

// ----------------------------------------------------------------- values

std::vector<TFormValue>& TWriter::Target()
{
    // Every value writer needs an open frame, which AddProperty or WriteListBegin provides.
    if (FTargets.empty())
        throw EWriteError("No property is being written");
    return *FTargets.back().Values;
}

void TWriter::AddProperty(const std::string& Name, const std::function<void()>& Write)
{
    if (FProperties == nullptr)
        throw EWriteError("Cannot write property " + Name + ": no component is being written");
    TFormProperty property;
    property.Name = FPropPath + Name;
    std::vector<TFormValue> values;
    // The stack is cut back to the depth found here, on success and on failure alike.
    const std::size_t depth = FTargets.size();
    FTargets.push_back({&values, false});
    try {
        Write();
    } catch (...) {
        FTargets.resize(depth);
        throw;
    }
    // Exactly this frame must remain; a WriteListBegin without its WriteListEnd leaves an extra
    // one.
    const bool balanced = FTargets.size() == depth + 1;
    FTargets.resize(depth);
    if (!balanced)
        throw EWriteError("Cannot write property " + property.Name + ": a list was begun and not ended");
    // A property holds one value: a callback that wrote none, or two integers, is refused, while a
    // list counts as one value.
    if (values.size() != 1)
        throw EWriteError("Cannot write property " + property.Name + ": " + std::to_string(values.size()) +
                          " values where one belongs");
    property.Value = std::move(values.front());
    FProperties->push_back(std::move(property));
}

void TWriter::WriteListBegin()
{
    std::vector<TFormValue>& target = Target();
    // The list joins the current frame and its Items become the new top; the vector holding an
    // open list is not appended to until that list ends, so the stored pointer stays valid.
    target.push_back(TFormValue::OfType(vaList));
    FTargets.push_back({&target.back().Items, true});
}

void TWriter::WriteListEnd()
{
    // Only a list frame may be popped here, so WriteListEnd cannot close AddProperty's own frame.
    if (FTargets.empty() || !FTargets.back().IsList)
        throw EWriteError("WriteListEnd without WriteListBegin");
    FTargets.pop_back();
}

void TWriter::WriteString(std::string_view Value)
{
    Target().push_back(TFormValue::FromString(Value));
}

void TWriter::WriteInteger(std::int64_t Value)
{
    Target().push_back(TFormValue::FromInteger(Value));
}

void TWriter::WriteBoolean(bool Value)
{
    Target().push_back(TFormValue::FromBoolean(Value));
}

void TWriter::WriteIdent(std::string_view Ident)
{
    std::vector<TFormValue>& target = Target();
    TFormValue value = TFormValue::FromIdent(Ident);
    // A list ends at a null byte, so Null in a list stays an identifier.
    if (value.Type == vaNull && FTargets.back().IsList) {
        value.Type = vaIdent;
        value.Bytes = Ident;
    }
    target.push_back(std::move(value));
}

void TWriter::WriteFloat(long double Value)
{
    Target().push_back(TFormValue::FromExtended(Value));
}

void TWriter::WriteSingle(float Value)
{
    Target().push_back(TFormValue::FromSingle(Value));
}

void TWriter::WriteDate(double Value)
{
    Target().push_back(TFormValue::FromDate(Value));
}

void TWriter::WriteCurrency(std::int64_t TenThousandths)
{
    Target().push_back(TFormValue::FromCurrency(TenThousandths));
}

void TWriter::WriteSet(std::uint64_t Value, const TTypeInfo& SetType)
{
    TFormValue value = TFormValue::OfType(vaSet);
    // Each set bit names the element at that index: 0b101 with names A, B, C gives [A, C].
    for (std::size_t bit = 0; bit < 64; ++bit) {
        if ((Value >> bit & 1u) == 0)
            continue;
        if (bit >= SetType.Names.size())
            throw EWriteError("Cannot write a set of " + SetType.Name + ": bit " + std::to_string(bit) +
                              " names no element");
        value.Elements.push_back(SetType.Names[bit]);
    }
    Target().push_back(std::move(value));
}

void TWriter::WriteCollection(const TCollection* Collection)
{
    TFormValue value = TFormValue::OfType(vaCollection);
    std::vector<TFormProperty>* const savedProperties = FProperties;
    const std::string savedPath = FPropPath;
    try {
        // A null collection yields an empty collection value.
        for (int i = 0; Collection != nullptr && i < Collection->Count(); ++i) {
            TFormCollectionItem& item = value.Collection.emplace_back();
            // Each item's properties go into the item's own list with no prefix; FProperties and
            // FPropPath are put back afterwards, on failure too.
            FProperties = &item.Properties;
            FPropPath.clear();
            WriteProperties(Collection->Items(i));
        }
    } catch (...) {
        FProperties = savedProperties;
        FPropPath = savedPath;
        throw;
    }
    FProperties = savedProperties;
    FPropPath = savedPath;
    Target().push_back(std::move(value));
}

void TWriter::WriteBinary(std::string_view Data)
{
    Target().push_back(TFormValue::FromBinary(Data));
}

void TWriter::WriteFormValue(TFormValue Value)
{
    Target().push_back(std::move(Value));
}

// ----------------------------------------------------------------- defined properties

void TWriter::DefineProperty(const std::string& Name, const TReaderProc& /*ReadData*/, const TWriterProc& WriteData,
                             bool HasData)
{
    // Only top-level names are recorded, since the merge in WriteComponentProperties compares them
    // with the component's own property names.
    if (FPropPath.empty())
        FDefinedNames.push_back(Name);
    // Nothing is written unless HasData is set and a writer callback exists.
    if (HasData && WriteData)
        AddProperty(Name, [&] { WriteData(this); });
}

void TWriter::DefineBinaryProperty(const std::string& Name, const TStreamProc& /*ReadData*/,
                                   const TStreamProc& WriteData, bool HasData)
{
    if (FPropPath.empty())
        FDefinedNames.push_back(Name);
    if (!HasData || !WriteData)
        return;
    // The data is written to a memory stream first, then stored as one binary value.
    TMemoryStream data;
    WriteData(&data);
    AddProperty(Name, [&] { WriteBinary(data.DataString()); });
}

} // namespace rtl
