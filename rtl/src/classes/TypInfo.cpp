/*
 * Describes the types and published properties of streamable classes. TTypeInfo names a kind and,
 * for enumerations, the value names. TPropInfo picks the accessor for its type's kind when asked
 * whether it can be read, written, stored or left at its default. TClassInfo chains each class to
 * its parent, lists inherited properties before its own, and constructs instances through an
 * optional create procedure.
 */
#include <rtl/TypInfo.h>

#include <rtl/Component.h>
#include <rtl/Streams.h>

#include "classes/Identifiers.h"

namespace rtl {

// Compares with SameText and returns the index of the first matching name, or -1 when none
// matches.
int TTypeInfo::ValueOf(std::string_view AName) const
{
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (SameText(Names[i], AName))
            return static_cast<int>(i);
    return -1;
}

namespace {

TTypeInfo MakeType(TTypeKind Kind, std::string Name, std::vector<std::string> Names = {})
{
    TTypeInfo type;
    type.Kind = Kind;
    type.Name = std::move(Name);
    type.Names = std::move(Names);
    return type;
}

} // namespace

// Each of these type descriptors is a function-local static, built on its first call and shared by
// every later caller.
const TTypeInfo& IntegerType()
{
    static const TTypeInfo Type = MakeType(TTypeKind::Integer, "Integer");
    return Type;
}

const TTypeInfo& Int64Type()
{
    static const TTypeInfo Type = MakeType(TTypeKind::Int64, "Int64");
    return Type;
}

const TTypeInfo& BooleanType()
{
    // Boolean is an enumeration whose ordinal is the index in Names, so "False" is 0 and "True" is
    // 1.
    static const TTypeInfo Type = MakeType(TTypeKind::Enumeration, "Boolean", {"False", "True"});
    return Type;
}

const TTypeInfo& StringType()
{
    static const TTypeInfo Type = MakeType(TTypeKind::String, "string");
    return Type;
}

const TTypeInfo& DoubleType()
{
    static const TTypeInfo Type = MakeType(TTypeKind::Float, "Double");
    return Type;
}

bool TPropInfo::IsReadable() const
{
    // The type's kind chooses which getter must be present. Every kind not listed, such as
    // Integer, Int64 and Enumeration, goes through the ordinal getter.
    switch (Type.Kind) {
    case TTypeKind::String:
        return static_cast<bool>(GetStr);
    case TTypeKind::Float:
        return static_cast<bool>(GetFloat);
    case TTypeKind::Class:
        return static_cast<bool>(GetObject);
    case TTypeKind::Method:
        return static_cast<bool>(GetMethodName);
    default:
        return static_cast<bool>(GetOrd);
    }
}

bool TPropInfo::IsWritable() const
{
    switch (Type.Kind) {
    case TTypeKind::String:
        return static_cast<bool>(SetStr);
    case TTypeKind::Float:
        return static_cast<bool>(SetFloat);
    case TTypeKind::Class:
        return static_cast<bool>(SetObject);
    case TTypeKind::Method:
        return static_cast<bool>(SetMethod);
    default:
        return static_cast<bool>(SetOrd);
    }
}

bool TPropInfo::IsStored(const TObject& Instance) const
{
    // A Predicate property asks StoredWhen about this instance. A value outside the three cases
    // falls through and counts as stored.
    switch (Stored) {
    case TStoredKind::Yes:
        return true;
    case TStoredKind::No:
        return false;
    case TStoredKind::Predicate:
        return StoredWhen(Instance);
    }
    return true;
}

bool TPropInfo::HasDefaultValue(const TObject& Instance) const
{
    // Only ordinal kinds compare against Default. Strings, floats, objects and methods count as
    // default when empty, zero or null, whatever Default holds.
    if (!HasDefault)
        return false;
    switch (Type.Kind) {
    case TTypeKind::String:
        return GetStr(Instance).empty();
    case TTypeKind::Float:
        return GetFloat(Instance) == 0.0;
    case TTypeKind::Class:
        return GetObject(Instance) == nullptr;
    case TTypeKind::Method:
        return GetMethodName(Instance).empty();
    default:
        return GetOrd(Instance) == Default;
    }
}

const std::any* FindPublishedMethod(const TComponent* Root, std::string_view Name)
{
    return Root != nullptr ? Root->MethodAddress(Name) : nullptr;
}

std::vector<std::string> MatchingMethods(const TComponent* Root, const TTypeInfo& EventType)
{
    std::vector<std::string> names;
    // Gives an empty list when there is no root, or when the type is not a method type with a
    // signature to compare.
    if (Root == nullptr || EventType.Kind != TTypeKind::Method || EventType.MethodType == nullptr)
        return names;
    // type_info compares by name, so a method published by one module fits
    // an event declared in another.
    for (const std::string& name : Root->MethodNames())
        if (const std::any* code = Root->MethodAddress(name); code != nullptr && code->type() == *EventType.MethodType)
            names.push_back(name);
    return names;
}

void ThrowPropertyClassMismatch(const TObject& Value, const TClassInfo& Expected)
{
    throw EConvertError("Cannot assign a " + Value.ClassName() + " to a property of class " + Expected.ClassName());
}

TClassInfo::TClassInfo(std::string AClassName, const TClassInfo* AParent, std::vector<TPropInfo> AOwnProperties,
                       TCreateProc ACreate)
    : FClassName(std::move(AClassName)), FParent(AParent), FOwnProperties(std::move(AOwnProperties)), FCreate(ACreate)
{
    if (FParent != nullptr)
        FProperties = FParent->FProperties;
    // Inherited properties come first. Because FindProperty returns the first match, an ancestor's
    // property hides a same-named property of a descendant. The pointers address elements of
    // FOwnProperties, so that vector must not be resized after construction. The parent's list
    // must already be complete when this runs.
    for (const TPropInfo& property : FOwnProperties)
        FProperties.push_back(&property);
}

const TPropInfo* TClassInfo::FindProperty(std::string_view Name) const
{
    for (const TPropInfo* property : FProperties)
        if (SameText(property->Name, Name))
            return property;
    return nullptr;
}

bool TClassInfo::InheritsFrom(const TClassInfo& Ancestor) const
{
    // Walks up the parent chain starting at this class, so a class inherits from itself.
    for (const TClassInfo* info = this; info != nullptr; info = info->FParent)
        if (info == &Ancestor)
            return true;
    return false;
}

TComponent* TClassInfo::Create(TComponent* Owner) const
{
    // Classes without a create procedure can be described but cannot be instantiated while reading
    // a form.
    if (FCreate == nullptr)
        throw EFilerError("Class " + FClassName + " cannot be constructed from a form");
    return FCreate(Owner);
}

} // namespace rtl
