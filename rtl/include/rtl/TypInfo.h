// Published properties: each class describes its properties once (name,
// type, how to read and write them, default, whether they are stored), and
// the stream reader, the stream writer and a designer's property inspector
// all work from that description.
#pragma once

#include <rtl/Method.h>
#include <rtl/Object.h>

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace rtl {

class TComponent;
class TClassInfo;

enum class TTypeKind {
    Integer,     // 32-bit signed integer
    Int64,       // 64-bit signed integer
    Enumeration, // one of Names, by ordinal; Boolean is the enumeration False, True
    Set,         // a bit mask over Names (bit i stands for Names[i])
    String,      // byte string
    Float,       // double
    Class,       // a TPersistent-valued property (TStrings, a collection, a component reference)
    Method,      // an event: TMethod<Signature>
};

// The type of a property as the stream and the inspector see it.
struct TTypeInfo {
    TTypeKind Kind = TTypeKind::Integer;
    std::string Name; // "Integer", "Boolean", "TAlign", "TStrings", "TTranslateEvent"
    // Enumeration: the value names by ordinal. Set: the element names by bit.
    std::vector<std::string> Names;
    // Class: the declared class of the property's value.
    const TClassInfo& (*ClassType)() = nullptr;
    // Method: the type of the callable a root publishes for a method that
    // fits the event (std::function of the event's signature).
    const std::type_info* MethodType = nullptr;

    // The ordinal of an enumeration value or set element, names compared
    // without case; -1 when there is none of that name.
    int ValueOf(std::string_view AName) const;
};

const TTypeInfo& IntegerType();
const TTypeInfo& Int64Type();
const TTypeInfo& BooleanType();
const TTypeInfo& StringType();
const TTypeInfo& DoubleType();

// When the writer stores a property.
enum class TStoredKind { Yes, No, Predicate };

// One published property. Exactly the accessors of its kind are set:
// ordinal kinds (Integer, Int64, Enumeration, Set) use GetOrd / SetOrd,
// strings GetStr / SetStr, floats GetFloat / SetFloat, classes GetObject /
// SetObject, methods GetMethodName / SetMethod. A property without a setter
// is shown but neither read nor written by the stream.
struct TPropInfo {
    std::string Name;
    TTypeInfo Type;

    std::function<std::int64_t(const TObject&)> GetOrd;
    std::function<void(TObject&, std::int64_t)> SetOrd;
    std::function<std::string(const TObject&)> GetStr;
    std::function<void(TObject&, const std::string&)> SetStr;
    std::function<double(const TObject&)> GetFloat;
    std::function<void(TObject&, double)> SetFloat;
    std::function<TObject*(const TObject&)> GetObject;
    std::function<void(TObject&, TObject*)> SetObject;
    std::function<std::string(const TObject&)> GetMethodName;
    // Names the method of Root that the event calls; a name Root does not
    // publish (or a null Root) leaves the event unbound but keeps the name.
    std::function<void(TObject&, const std::string& MethodName, const TComponent* Root)> SetMethod;

    // Ordinal kinds: HasDefault false ("nodefault") stores the property
    // whatever its value; otherwise a value equal to Default is not stored.
    // Strings and floats: the default is the empty string or 0 unless
    // NoDefault() was asked for.
    bool HasDefault = false;
    std::int64_t Default = 0;

    TStoredKind Stored = TStoredKind::Yes;
    std::function<bool(const TObject&)> StoredWhen;

    TPropInfo& SetDefault(std::int64_t Value)
    {
        HasDefault = true;
        Default = Value;
        return *this;
    }
    TPropInfo& NoDefault()
    {
        HasDefault = false;
        return *this;
    }
    TPropInfo& StoredNever()
    {
        Stored = TStoredKind::No;
        return *this;
    }
    TPropInfo& StoredIf(std::function<bool(const TObject&)> Predicate)
    {
        Stored = TStoredKind::Predicate;
        StoredWhen = std::move(Predicate);
        return *this;
    }

    bool IsReadable() const;
    bool IsWritable() const;
    // The stored specifier alone (Yes, No, or the predicate's answer).
    bool IsStored(const TObject& Instance) const;
    // True when the value equals the default, so the writer leaves it out.
    bool HasDefaultValue(const TObject& Instance) const;
};

// Which method Root publishes under Name (compared without case), as
// published by TComponent::PublishMethod; null when none.
const std::any* FindPublishedMethod(const TComponent* Root, std::string_view Name);

// The names of the methods Root publishes whose signature fits the event
// type EventType (a TTypeKind::Method type), in the order Root published
// them: the choices a property inspector offers for an event. Empty for a
// null Root or a type that is no event.
std::vector<std::string> MatchingMethods(const TComponent* Root, const TTypeInfo& EventType);

// The description of one class: its name, its parent's description, its
// published properties, and how to construct it (components only).
class TClassInfo {
public:
    using TCreateProc = TComponent* (*)(TComponent* Owner);

    TClassInfo(std::string AClassName, const TClassInfo* AParent, std::vector<TPropInfo> AOwnProperties,
               TCreateProc ACreate = nullptr);
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    const std::string& ClassName() const { return FClassName; }
    const TClassInfo* Parent() const { return FParent; }
    // The parent's properties first, then this class's own, each in
    // declaration order: the order in which the stream holds them.
    const std::vector<const TPropInfo*>& Properties() const { return FProperties; }
    // The property of that name (compared without case), or null.
    const TPropInfo* FindProperty(std::string_view Name) const;
    bool InheritsFrom(const TClassInfo& Ancestor) const;

    bool CanCreate() const { return FCreate != nullptr; }
    // Constructs an instance owned by Owner. Throws EFilerError when the
    // class cannot be constructed.
    TComponent* Create(TComponent* Owner) const;

private:
    std::string FClassName;
    const TClassInfo* FParent;
    std::vector<TPropInfo> FOwnProperties;
    std::vector<const TPropInfo*> FProperties;
    TCreateProc FCreate;
};

// Collects the published properties of class T in declaration order. The
// getters and setters are member functions or data members of T.
template <class T>
class TPublishedProperties {
public:
    template <class TGet, class TSet>
    TPropInfo& Integer(std::string Name, TGet Get, TSet Set)
    {
        return AddOrdinal(std::move(Name), IntegerType(), Get, Set);
    }
    template <class TGet, class TSet>
    TPropInfo& Int64(std::string Name, TGet Get, TSet Set)
    {
        return AddOrdinal(std::move(Name), Int64Type(), Get, Set);
    }
    template <class TGet, class TSet>
    TPropInfo& Boolean(std::string Name, TGet Get, TSet Set)
    {
        return AddOrdinal(std::move(Name), BooleanType(), Get, Set);
    }
    // The getter returns an enumeration (or integer) whose values index Type.Names.
    template <class TGet, class TSet>
    TPropInfo& Enumeration(std::string Name, const TTypeInfo& Type, TGet Get, TSet Set)
    {
        return AddOrdinal(std::move(Name), Type, Get, Set);
    }
    // The getter returns an unsigned bit mask; bit i stands for Type.Names[i].
    template <class TGet, class TSet>
    TPropInfo& Set(std::string Name, const TTypeInfo& Type, TGet Get, TSet Set)
    {
        return AddOrdinal(std::move(Name), Type, Get, Set);
    }
    template <class TGet, class TSet>
    TPropInfo& String(std::string Name, TGet Get, TSet Set)
    {
        TPropInfo& info = Add(std::move(Name), StringType());
        info.HasDefault = true;
        info.GetStr = [Get](const TObject& Instance) { return std::string(std::invoke(Get, Self(Instance))); };
        if constexpr (!std::is_null_pointer_v<TSet>)
            info.SetStr = [Set](TObject& Instance, const std::string& Value) { Put(Self(Instance), Set, Value); };
        return info;
    }
    template <class TGet, class TSet>
    TPropInfo& Float(std::string Name, TGet Get, TSet Set)
    {
        TPropInfo& info = Add(std::move(Name), DoubleType());
        info.HasDefault = true;
        info.GetFloat = [Get](const TObject& Instance) {
            return static_cast<double>(std::invoke(Get, Self(Instance)));
        };
        if constexpr (!std::is_null_pointer_v<TSet>)
            info.SetFloat = [Set](TObject& Instance, double Value) { Put(Self(Instance), Set, Value); };
        return info;
    }
    // The getter returns a pointer to a TPersistent descendant; the setter
    // (nullptr for none) takes such a pointer.
    template <class TGet, class TSet>
    TPropInfo& Object(std::string Name, TGet Get, TSet Set)
    {
        using TValue =
            std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<std::invoke_result_t<TGet, const T&>>>>;
        TTypeInfo type;
        type.Kind = TTypeKind::Class;
        type.ClassType = &TValue::StaticClassInfo;
        TPropInfo& info = Add(std::move(Name), type);
        info.GetObject = [Get](const TObject& Instance) -> TObject* {
            return const_cast<TValue*>(std::invoke(Get, Self(Instance)));
        };
        if constexpr (!std::is_null_pointer_v<TSet>)
            info.SetObject = [Set](TObject& Instance, TObject* Value) {
                auto* value = dynamic_cast<TValue*>(Value);
                if (Value != nullptr && value == nullptr)
                    ThrowWrongClass(*Value, TValue::StaticClassInfo());
                Put(Self(Instance), Set, value);
            };
        return info;
    }
    // An event: a data member of type TMethod<Signature>.
    template <class Signature>
    TPropInfo& Method(std::string Name, std::string TypeName, TMethod<Signature> T::*Field)
    {
        TTypeInfo type;
        type.Kind = TTypeKind::Method;
        type.Name = std::move(TypeName);
        type.MethodType = &typeid(std::function<Signature>);
        TPropInfo& info = Add(std::move(Name), type);
        info.GetMethodName = [Field](const TObject& Instance) { return (Self(Instance).*Field).Name; };
        info.SetMethod = [Field](TObject& Instance, const std::string& MethodName, const TComponent* Root) {
            TMethod<Signature>& method = Self(Instance).*Field;
            method.Name = MethodName;
            method.Code = nullptr;
            if (const std::any* published = FindPublishedMethod(Root, MethodName))
                if (const auto* code = std::any_cast<std::function<Signature>>(published))
                    method.Code = *code;
        };
        return info;
    }

    std::vector<TPropInfo> Take() { return std::move(FProperties); }

private:
    static const T& Self(const TObject& Instance) { return static_cast<const T&>(Instance); }
    static T& Self(TObject& Instance) { return static_cast<T&>(Instance); }

    template <class TSet, class TValue>
    static void Put(T& Instance, TSet Set, TValue&& Value)
    {
        if constexpr (std::is_member_object_pointer_v<TSet>)
            Instance.*Set = std::forward<TValue>(Value);
        else
            std::invoke(Set, Instance, std::forward<TValue>(Value));
    }

    [[noreturn]] static void ThrowWrongClass(const TObject& Value, const TClassInfo& Expected);

    TPropInfo& Add(std::string Name, const TTypeInfo& Type)
    {
        TPropInfo& info = FProperties.emplace_back();
        info.Name = std::move(Name);
        info.Type = Type;
        return info;
    }

    template <class TGet, class TSet>
    TPropInfo& AddOrdinal(std::string Name, const TTypeInfo& Type, TGet Get, TSet Set)
    {
        using TValue = std::remove_cvref_t<std::invoke_result_t<TGet, const T&>>;
        TPropInfo& info = Add(std::move(Name), Type);
        info.GetOrd = [Get](const TObject& Instance) {
            return static_cast<std::int64_t>(std::invoke(Get, Self(Instance)));
        };
        if constexpr (!std::is_null_pointer_v<TSet>)
            info.SetOrd = [Set](TObject& Instance, std::int64_t Value) {
                Put(Self(Instance), Set, static_cast<TValue>(Value));
            };
        return info;
    }

    std::vector<TPropInfo> FProperties;
};

[[noreturn]] void ThrowPropertyClassMismatch(const TObject& Value, const TClassInfo& Expected);

template <class T>
void TPublishedProperties<T>::ThrowWrongClass(const TObject& Value, const TClassInfo& Expected)
{
    ThrowPropertyClassMismatch(Value, Expected);
}

// Builds the description of class T, a descendant of TParent, whose own
// published properties Describe adds in declaration order. Components that
// can be constructed from an owner get a constructor the reader can call.
// The result is meant for a function-local static of T::StaticClassInfo:
//   static const TClassInfo Info = DescribeClass<T, TParent>("T", ...);
template <class T, class TParent, class TDescribe>
TClassInfo DescribeClass(std::string ClassName, TDescribe Describe)
{
    static_assert(std::is_base_of_v<TParent, T>, "the parent class must be a base of the class");
    TPublishedProperties<T> properties;
    Describe(properties);
    TClassInfo::TCreateProc create = nullptr;
    if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> && std::is_constructible_v<T, TComponent*>)
        create = [](TComponent* Owner) -> TComponent* { return new T(Owner); };
    return TClassInfo(std::move(ClassName), &TParent::StaticClassInfo(), properties.Take(), create);
}

// Same, for a class that publishes nothing of its own.
template <class T, class TParent>
TClassInfo DescribeClass(std::string ClassName)
{
    return DescribeClass<T, TParent>(std::move(ClassName), [](TPublishedProperties<T>&) {});
}

} // namespace rtl
