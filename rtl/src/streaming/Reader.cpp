// TReader: the form's components made into live components as its object
// reader (ObjectReader.h) meets them, their properties, and the component
// references resolved once the whole form is read. The typed values the
// properties take are in ReaderValues.cpp.
#include <rtl/Filer.h>

#include <rtl/Application.h>
#include <rtl/ClassRegistry.h>
#include <rtl/Collection.h>
#include <rtl/Component.h>
#include <rtl/FormFiles.h>
#include <rtl/TypInfo.h>

#include "classes/Identifiers.h"

#include <algorithm>
#include <exception>

namespace rtl {

namespace {

std::string DisplayName(const TComponent* Component)
{
    // Unnamed components appear by their class name in paths and messages.
    return Component->Name().empty() ? Component->ClassName() : Component->Name();
}

// Name, or Name_1, Name_2 ... when another component of Owner has it.
std::string UniqueName(const TComponent* Owner, const std::string& Name, const TComponent* Self)
{
    // Without an owner or a name, there is nothing to clash with.
    if (Owner == nullptr || Name.empty())
        return Name;
    std::string candidate = Name;
    // Tries Name, then Name_1, Name_2 and so on: with Form1 and Form1_1 taken, it returns Form1_2.
    // A name held by Self does not count as a clash.
    for (int i = 1;; ++i) {
        const TComponent* holder = Owner->FindComponent(candidate);
        if (holder == nullptr || holder == Self)
            return candidate;
        candidate = Name + "_" + std::to_string(i);
    }
}

// Splits at every dot: "A.B" gives A and B, and a name without dots gives one part. An empty
// string, or a trailing dot, gives an empty part.
std::vector<std::string_view> SplitPath(std::string_view Path)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t dot = Path.find('.');
        parts.push_back(Path.substr(0, dot));
        if (dot == std::string_view::npos)
            return parts;
        Path.remove_prefix(dot + 1);
    }
}

} // namespace

TReader::TReader(TStream& Stream, std::string SourceName)
    : FSourceName(std::move(SourceName)), FStream(&Stream), FStreamStart(Stream.Position())
{
    // Everything from the current position on is read at once. EndOfForm later moves the stream
    // back to just past the form.
    FBytes = Stream.ReadRest();
    FDriver = MakeObjectReader(FBytes, FSourceName, FStreamStart);
}

TReader::TReader(const TFormObject& Form, std::string SourceName)
    : FSourceName(std::move(SourceName)), FDriver(MakeTreeObjectReader(Form, FSourceName))
{
}

TReader::~TReader() = default;

// ----------------------------------------------------------------- errors

void TReader::ErrorAt(const TSourcePosition& Position, const std::string& Message) const
{
    throw EReadError(DescribePosition(FSourceName, Position) + ": " + Message);
}

void TReader::Error(const std::string& Message) const
{
    ErrorAt(FPosition, Message);
}

void TReader::PropertyError(const std::string& Message) const
{
    // Prefixes the property being read, as in "Error reading Form1.Button1.Caption: ...".
    Error(FPropertyPath.empty() ? Message : "Error reading " + FPropertyPath + ": " + Message);
}

void TReader::ValueError(const std::string& Expected) const
{
    // When a value is pending, the message names its actual type and position. TypeError throws,
    // so the message below is used only when no value is left.
    if (HasValue())
        TypeError(Expected, FDriver->NextValue(), FDriver->ValuePosition());
    const std::string message = Expected + " expected, the end of the value found";
    ErrorAt(FPosition, FPropertyPath.empty() ? message : "Error reading " + FPropertyPath + ": " + message);
}

void TReader::TypeError(const std::string& Expected, TValueType Found, const TSourcePosition& Position) const
{
    const std::string message = Expected + " expected, " + ValueTypeName(Found) + " found";
    ErrorAt(Position, FPropertyPath.empty() ? message : "Error reading " + FPropertyPath + ": " + message);
}

// ----------------------------------------------------------------- defined properties

void TReader::DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& /*WriteData*/,
                             bool /*HasData*/)
{
    // Called from the instance's DefineProperties for each defined property. Only the one named by
    // FPropName is read, and clearing FPropName makes later definitions in the same call do
    // nothing.
    if (FPropName.empty() || !ReadData || !SameText(Name, FPropName))
        return;
    FPropName.clear();
    FPropertyHandled = true;
    ReadData(this);
}

void TReader::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                   const TStreamProc& /*WriteData*/, bool /*HasData*/)
{
    if (FPropName.empty() || !ReadData || !SameText(Name, FPropName))
        return;
    FPropName.clear();
    FPropertyHandled = true;
    // The binary block is handed over as a memory stream, so the callback reads its bytes like any
    // other stream.
    TMemoryStream data(ReadBinary());
    ReadData(&data);
}

// ----------------------------------------------------------------- components

TComponent* TReader::ReadRootComponent(TComponent* Root, TComponent* AOwner)
{
    TComponentHeader form;
    FDriver->ReadRootComponent(form);
    FPosition = form.Position;
    std::unique_ptr<TComponent> created;
    // Without a given root, the class is looked up by the form's class name and created with
    // AOwner. created owns it until the read succeeds.
    if (Root == nullptr) {
        const TClassInfo* info = GetClass(form.ClassName, FClassModule);
        if (info == nullptr)
            throw EClassNotFound(DescribePosition(FSourceName, form.Position) + ": Class " + form.ClassName +
                                 " not found");
        if (!info->CanCreate())
            Error("Class " + form.ClassName + " cannot be constructed from a form");
        created.reset(info->Create(AOwner));
        Root = created.get();
    }
    // Child lookups and references resolve against this root. FLoaded starts with the root, so it
    // is the first to get Loaded.
    FRoot = FLookupRoot = Root;
    FLoaded.assign(1, Root);
    FFixups.clear();
    Root->SetState(csLoading, true);
    Root->SetState(csReading, true);
    try {
        try {
            // A name that clashes on the owner becomes Name_1 and so on. A name the component
            // refuses is reported at the form's position.
            Root->SetName(UniqueName(Root->Owner(), form.Name, Root));
        } catch (const EComponentError& error) {
            Error(error.Message());
        }
        ReadData(Root);
        // Trailing data is checked before references are resolved, so a form rejected here assigns
        // no references.
        EndOfForm();
        Root->SetState(csReading, false);
        ResolveFixups();
    } catch (...) {
        // On the way out, created destroys a root this call made, so only a given root needs its
        // states reset.
        if (!created) {
            // The components read so far stay with the given root; none of
            // them is loading any more.
            Root->SetState(csReading, false);
            Root->SetLoading(false);
        }
        throw;
    }
    const std::vector<TComponent*> loaded = std::move(FLoaded);
    FLoaded.clear();
    // Every component gets its Loaded, even after one refused the form, so
    // that none stays loading; the first refusal is raised after them.
    std::exception_ptr refusal;
    for (TComponent* component : loaded) {
        try {
            component->Loaded();
        } catch (...) {
            if (!refusal)
                refusal = std::current_exception();
        }
    }
    if (refusal)
        std::rethrow_exception(refusal);
    // release hands a root created here to the caller.
    return created ? created.release() : Root;
}

void TReader::ReadComponentProperties(TComponent* Instance, TComponent* LookupRoot)
{
    // Names are looked up from LookupRoot, otherwise from the owner, otherwise from the instance
    // itself.
    FRoot = FLookupRoot = LookupRoot != nullptr          ? LookupRoot
                          : Instance->Owner() != nullptr ? Instance->Owner()
                                                         : Instance;
    FFixups.clear();
    Instance->SetState(csLoading, true);
    Instance->SetState(csReading, true);
    try {
        TComponentHeader header;
        FDriver->ReadRootComponent(header);
        // Only the root's properties are applied to Instance. The header's class and name are
        // neither checked nor used.
        ReadProperties(Instance, ComponentPath(Instance));
        // The children are not read, but the form is still read whole.
        TComponentHeader child;
        while (FDriver->NextComponent(child))
            FDriver->SkipComponent();
        EndOfForm();
        Instance->SetState(csReading, false);
        ResolveFixups();
    } catch (...) {
        Instance->SetState(csReading, false);
        Instance->SetState(csLoading, false);
        throw;
    }
    // Only Instance gets Loaded, because no children were created.
    Instance->Loaded();
}

std::string TReader::ComponentPath(const TComponent* Component) const
{
    // Paths have at most two levels, the root and the component, because every component of a form
    // belongs to its root.
    if (FRoot == nullptr || Component == FRoot)
        return DisplayName(Component);
    return DisplayName(FRoot) + "." + DisplayName(Component);
}

void TReader::EndOfForm()
{
    const std::uint64_t consumed = FDriver->EndForm();
    if (FStream == nullptr)
        return;
    // The stream is left just past the form, so the next read starts after it.
    FStream->SetPosition(FStreamStart + consumed);
    // A text form reads to its end; a binary one stops after the root.
    if (FStreamHoldsOneForm && consumed != FBytes.size()) {
        TSourcePosition position;
        position.Offset = FStreamStart + consumed;
        ErrorAt(position, "Data after the end of the form");
    }
}

void TReader::ReadData(TComponent* Instance)
{
    ReadProperties(Instance, ComponentPath(Instance));
    // The components a form holds belong to its root, whatever their nesting.
    TComponentHeader child;
    while (FDriver->NextComponent(child))
        ReadComponent(child);
}

TComponent* TReader::ReadComponent(const TComponentHeader& Node)
{
    FPosition = Node.Position;
    // A tree made in memory may nest deeper than a form file can; the
    // recursion stops where the form readers stop.
    if (FNesting + 1 >= MaxFormNesting)
        Error("Components nested more than " + std::to_string(MaxFormNesting) + " levels deep");
    ++FNesting;
    // TLeave undoes the increment on every exit, including errors thrown below.
    struct TLeave {
        int& Nesting;
        ~TLeave() { --Nesting; }
    } leave{FNesting};
    TComponent* component = nullptr;
    std::unique_ptr<TComponent> created;
    // An inherited component already exists in the root, so only its properties are read into it.
    if ((Node.Flags & ffInherited) != 0) {
        component = FRoot->FindComponent(Node.Name);
        if (component == nullptr)
            Error("Ancestor for '" + Node.Name + "' not found");
    } else {
        const TClassInfo* info = GetClass(Node.ClassName, FClassModule);
        if (info == nullptr)
            throw EClassNotFound(DescribePosition(FSourceName, Node.Position) + ": Class " + Node.ClassName +
                                 " not found");
        if (!info->CanCreate())
            Error("Class " + Node.ClassName + " cannot be constructed from a form");
        // The component is created with FRoot as its owner. If reading fails, created deletes it
        // again.
        created.reset(info->Create(FRoot));
        component = created.get();
        // csLoading is set before SetName, so the renaming happens while the component is loading.
        component->SetState(csLoading, true);
        try {
            component->SetName(Node.Name);
        } catch (const EComponentError& error) {
            Error(error.Message());
        }
    }
    component->SetState(csLoading, true);
    component->SetState(csReading, true);
    try {
        ReadData(component);
    } catch (...) {
        component->SetState(csReading, false);
        throw;
    }
    component->SetState(csReading, false);
    // Reading succeeded, so from here on created no longer deletes the component.
    created.release();
    // An inherited component can appear in a form more than once, but it is queued for Loaded only
    // once.
    if (std::find(FLoaded.begin(), FLoaded.end(), component) == FLoaded.end())
        FLoaded.push_back(component);
    return component;
}

// ----------------------------------------------------------------- properties

void TReader::ReadProperties(TPersistent* Instance, const std::string& Context)
{
    std::string name;
    TSourcePosition position;
    while (FDriver->NextProperty(name, position))
        ReadProperty(Instance, name, position, Context);
}

void TReader::ReadProperty(TPersistent* Instance, const std::string& Name, const TSourcePosition& Position,
                           const std::string& Context)
{
    // A collection item's properties are read in the middle of the
    // collection property: everything below is restored on the way out.
    const std::string savedPath = std::move(FPropertyPath);
    const std::string savedName = std::move(FPropName);
    const bool savedHandled = FPropertyHandled;
    // FFrames tracks the value frames this property opens. restore drops any extra ones.
    const std::size_t savedDepth = FFrames.size();
    const auto restore = [&] {
        FPropertyPath = savedPath;
        FPropName = savedName;
        FPropertyHandled = savedHandled;
        FFrames.resize(savedDepth);
    };
    FPropertyPath = Context + "." + Name;
    FPosition = Position;
    // This frame's Taken flag is set once the property's value has been consumed, and it is
    // checked at the end.
    FFrames.push_back({false, false});
    try {
        TPersistent* target = Instance;
        // Dotted names walk sub-objects: "Font.Size" gets Font from Instance and then sets Size on
        // that object.
        const std::vector<std::string_view> path = SplitPath(Name);
        bool known = true;
        for (std::size_t i = 0; known && i + 1 < path.size(); ++i) {
            const TPropInfo* info = target->ClassInfo()->FindProperty(path[i]);
            if (info == nullptr) {
                known = false;
                break;
            }
            TPersistent* next = nullptr;
            // Only a class property with a getter can lead on. Any other kind of property, or a
            // null object, is an error.
            if (info->Type.Kind == TTypeKind::Class && info->GetObject)
                next = dynamic_cast<TPersistent*>(info->GetObject(*target));
            if (next == nullptr)
                PropertyError("invalid property path: " + std::string(path[i]) + " holds no object");
            target = next;
        }
        if (known) {
            // Published properties are read directly. Any other name goes to DefineProperties, and
            // FPropertyHandled reports whether a definition took the value.
            if (const TPropInfo* info = target->ClassInfo()->FindProperty(path.back())) {
                ReadPropValue(target, *info);
            } else {
                FPropName = std::string(path.back());
                FPropertyHandled = false;
                target->DefineProperties(this);
                known = FPropertyHandled;
                FPropName.clear();
            }
        }
        // With FIgnoreUnknownProperties set, the value is skipped and marked as taken.
        if (!known) {
            if (!FIgnoreUnknownProperties)
                ErrorAt(Position, "Error reading " + FPropertyPath + ": Unknown property " + Name);
            FDriver->SkipValue();
            FFrames.back().Taken = true;
        }
        // A property must leave exactly its own frame behind. More frames mean a list was opened
        // and not closed.
        if (FFrames.size() != savedDepth + 1)
            PropertyError("a list was not read to its end");
        if (!FFrames.back().Taken)
            ErrorAt(FDriver->ValuePosition(), "Error reading " + FPropertyPath + ": the value was not read to its end");
    } catch (const EFilerError&) {
        restore();
        throw;
    } catch (const Exception& error) {
        const std::string path = FPropertyPath;
        restore();
        ErrorAt(Position, "Error reading " + path + ": " + error.Message());
    }
    restore();
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo& Property)
{
    const TTypeInfo& type = Property.Type;
    // Setters are checked before the value is read, so a read-only property fails at its own
    // position.
    const auto requireSetter = [&](bool HasSetter) {
        if (!HasSetter)
            PropertyError("the property is read-only");
    };
    switch (type.Kind) {
    case TTypeKind::Integer:
        requireSetter(static_cast<bool>(Property.SetOrd));
        Property.SetOrd(*Instance, ReadInteger());
        break;
    case TTypeKind::Int64:
        requireSetter(static_cast<bool>(Property.SetOrd));
        Property.SetOrd(*Instance, ReadInt64());
        break;
    case TTypeKind::Enumeration: {
        requireSetter(static_cast<bool>(Property.SetOrd));
        const std::string ident = ReadIdent();
        // ValueOf returns a negative number for an identifier the type does not know.
        const int value = type.ValueOf(ident);
        if (value < 0)
            PropertyError("'" + ident + "' is not a value of " + type.Name);
        Property.SetOrd(*Instance, value);
        break;
    }
    case TTypeKind::Set: {
        requireSetter(static_cast<bool>(Property.SetOrd));
        // NextValue is checked first, so a value that is not a set gets a message naming its
        // actual type.
        if (NextValue() != vaSet)
            ValueError("a set");
        Property.SetOrd(*Instance, static_cast<std::int64_t>(ReadSet(type)));
        break;
    }
    case TTypeKind::String:
        requireSetter(static_cast<bool>(Property.SetStr));
        Property.SetStr(*Instance, ReadString());
        break;
    case TTypeKind::Float:
        requireSetter(static_cast<bool>(Property.SetFloat));
        Property.SetFloat(*Instance, static_cast<double>(ReadFloat()));
        break;
    case TTypeKind::Class: {
        const TValueType value = NextValue();
        if (value == vaCollection) {
            // A collection is filled in place through the getter, so no setter is needed.
            auto* collection = dynamic_cast<TCollection*>(Property.GetObject(*Instance));
            if (collection == nullptr)
                PropertyError("a collection value for a property that holds no collection");
            ReadCollection(collection);
        } else if (value == vaNil) {
            requireSetter(static_cast<bool>(Property.SetObject));
            SkipValue();
            Property.SetObject(*Instance, nullptr);
        } else if (value == vaIdent) {
            requireSetter(static_cast<bool>(Property.SetObject));
            // Resolved once the whole form is read: the component may come later.
            Take();
            // FPosition is the property's position, kept with the fixup for a later error.
            const TSourcePosition position = FPosition;
            FFixups.push_back({Instance, &Property, std::string(FDriver->ReadBytes()), FPropertyPath, position});
        } else {
            ValueError("nil, a collection or a component name");
        }
        break;
    }
    case TTypeKind::Method: {
        requireSetter(static_cast<bool>(Property.SetMethod));
        const TValueType value = NextValue();
        if (value == vaNil) {
            SkipValue();
            // nil clears the handler by passing an empty method name.
            Property.SetMethod(*Instance, std::string(), FLookupRoot);
        } else if (value == vaIdent) {
            Take();
            // The method is given by name, and FLookupRoot is passed along for resolving it.
            Property.SetMethod(*Instance, std::string(FDriver->ReadBytes()), FLookupRoot);
        } else {
            ValueError("a method name");
        }
        break;
    }
    }
}

void TReader::ResolveFixups()
{
    // A name is a path from the root (Button1, Frame1.Button1); Owner stands
    // for the component the path has reached, a first name the root does
    // not know for a form of Application.
    for (const TFixup& fixup : FFixups) {
        // For example, Frame1.Button1 finds Frame1 under the lookup root and then Button1 under
        // Frame1.
        const std::vector<std::string_view> path = SplitPath(fixup.Reference);
        TComponent* component = FLookupRoot;
        for (std::size_t i = 0; component != nullptr && i < path.size(); ++i) {
            TComponent* next = component->FindComponent(std::string(path[i]));
            // An "Owner" step stays on the current component when no child has that name.
            if (next == nullptr && SameText(path[i], "Owner"))
                next = component;
            // Only the first step can fall back to a component of Application, such as another
            // form.
            if (next == nullptr && i == 0 && Application != nullptr)
                next = Application->FindComponent(std::string(path[i]));
            component = next;
        }
        // An unresolved name leaves the property as it was, with no error.
        if (component == nullptr)
            continue;
        // The setter refuses a component of another class than the property's.
        try {
            fixup.Property->SetObject(*fixup.Instance, component);
        } catch (const Exception& error) {
            ErrorAt(fixup.Position, "Error reading " + fixup.PropertyPath + ": " + error.Message());
        }
    }
    // Cleared so that a later ResolveFixups does nothing.
    FFixups.clear();
}

} // namespace rtl
