/*
 * Converts published property values to and from text, choosing the form by the property's type
 * kind. GetPropAsText writes enumerations and sets by name, floats in shortest round-trip form,
 * and component references by name, adding the owner's name when the reference lies outside the
 * instance's owner. SetPropAsText parses those forms, checks ranges, names and classes, and
 * reports each rejection as an EPropertyError that quotes the text and the property. A reference
 * set to another owner's component also registers a free notification.
 */
#include <rtl/PropertyText.h>

#include <rtl/Application.h>
#include <rtl/Component.h>
#include <rtl/TypInfo.h>

#include "classes/Identifiers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace rtl {

namespace {

[[noreturn]] void Refuse(const TPropInfo& Property, std::string_view Text, const std::string& Why)
{
    throw EPropertyError("'" + std::string(Text) + "' is not a valid value for property " + Property.Name + ": " + Why);
}

// Only spaces and tabs are stripped, so a line break or other whitespace stays in the text and
// makes a number fail to parse.
std::string_view Trim(std::string_view Text)
{
    while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
        Text.remove_prefix(1);
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t'))
        Text.remove_suffix(1);
    return Text;
}

// Accepts an optional sign, then an optional '$' for hexadecimal, then the digits. from_chars
// reads only the unsigned magnitude, and the sign is applied afterwards: "-$1F" gives base 16,
// magnitude 31 and value -31.
std::int64_t ParseInteger(const TPropInfo& Property, std::string_view Text, std::int64_t Low, std::int64_t High)
{
    const std::string_view digits = Trim(Text);
    bool negative = false;
    std::string_view rest = digits;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    int base = 10;
    if (!rest.empty() && rest.front() == '$') {
        base = 16;
        rest.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, base);
    // Rejects an empty digit run, such as "-" or "$" alone, and trailing characters, such as
    // "12a". An overflowing digit run is left to the range test below.
    if (rest.empty() || error == std::errc::invalid_argument || end != rest.data() + rest.size())
        Refuse(Property, Text, "not an integer");
    // The largest negative magnitude is computed as -(Low+1)+1 so that a Low of INT64_MIN never
    // overflows. For Int32 this is 2147483647 + 1 = 2147483648, so "-2147483648" passes and
    // "2147483648" does not.
    const bool tooBig =
        error == std::errc::result_out_of_range ||
        magnitude > (negative ? static_cast<std::uint64_t>(-(Low + 1)) + 1 : static_cast<std::uint64_t>(High));
    if (tooBig)
        Refuse(Property, Text, "outside " + IntToStr(Low) + " .. " + IntToStr(High));
    // In unsigned arithmetic 0 - magnitude wraps, so a magnitude of 2^63 becomes INT64_MIN after
    // the conversion.
    const std::int64_t value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < Low || value > High)
        Refuse(Property, Text, "outside " + IntToStr(Low) + " .. " + IntToStr(High));
    return value;
}

// Bit i of the mask selects Names[i], up to 64 names. With the names a, b, c, the mask 0b101 gives
// "[a,c]" and a mask of 0 gives "[]".
std::string SetText(const TTypeInfo& Type, std::int64_t Mask)
{
    std::string text = "[";
    for (std::size_t i = 0; i < Type.Names.size() && i < 64; ++i) {
        if ((static_cast<std::uint64_t>(Mask) >> i & 1u) == 0)
            continue;
        if (text.size() > 1)
            text += ',';
        text += Type.Names[i];
    }
    return text + "]";
}

// Each element between the brackets is trimmed and looked up by name. "[ a , c ]" gives 0b101,
// "[]" gives 0, and a trailing comma, as in "[a,]", is refused as an empty element.
std::int64_t ParseSet(const TPropInfo& Property, std::string_view Text)
{
    std::string_view rest = Trim(Text);
    if (rest.size() < 2 || rest.front() != '[' || rest.back() != ']')
        Refuse(Property, Text, "a set is written [a,b]");
    rest = Trim(rest.substr(1, rest.size() - 2));
    std::uint64_t mask = 0;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = Trim(rest.substr(0, comma));
        const int bit = Property.Type.ValueOf(name);
        if (bit < 0)
            Refuse(Property, Text, name.empty() ? std::string("an empty element") : "no element " + std::string(name));
        mask |= std::uint64_t{1} << bit;
        if (comma == std::string_view::npos)
            break;
        rest = rest.substr(comma + 1);
        if (Trim(rest).empty())
            Refuse(Property, Text, "an empty element");
    }
    return static_cast<std::int64_t>(mask);
}

// Called with no format, to_chars writes the shortest text that reads back to the same double.
std::string FloatText(double Value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    return std::string(buffer, result.ptr);
}

// from_chars does not depend on the locale and accepts no leading '+', so "1.5" parses and "+1.5"
// is refused. It does parse infinities and NaN, which the finiteness check then refuses.
double ParseFloat(const TPropInfo& Property, std::string_view Text)
{
    const std::string_view digits = Trim(Text);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        Refuse(Property, Text, "not a number");
    if (!std::isfinite(value))
        Refuse(Property, Text, "not a finite number");
    return value;
}

// Root's own components by name, other roots' as "Root.Name".
TComponent* FindReference(const TPropInfo& Property, std::string_view Text, const TComponent* Root)
{
    const std::string_view name = Trim(Text);
    const std::size_t dot = name.find('.');
    const TComponent* owner = Root;
    std::string_view local = name;
    if (dot != std::string_view::npos) {
        // The part before the first dot names an owner looked up among the Application's
        // components. Everything after that dot, further dots included, is the name looked up in
        // that owner.
        owner = Application != nullptr ? Application->FindComponent(std::string(name.substr(0, dot))) : nullptr;
        local = name.substr(dot + 1);
        if (owner == nullptr)
            Refuse(Property, Text, "no form " + std::string(name.substr(0, dot)));
    }
    if (owner == nullptr)
        Refuse(Property, Text, "no form to look the component up in");
    TComponent* component = owner->FindComponent(std::string(local));
    if (component == nullptr)
        Refuse(Property, Text, "no component of that name");
    return component;
}

} // namespace

std::string GetPropAsText(const TObject& Instance, const TPropInfo& Property)
{
    if (!Property.IsReadable())
        throw EPropertyError("Property " + Property.Name + " cannot be read");
    const TTypeInfo& type = Property.Type;
    switch (type.Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Int64:
        return IntToStr(Property.GetOrd(Instance));
    case TTypeKind::Enumeration: {
        const std::int64_t ordinal = Property.GetOrd(Instance);
        // An ordinal outside the name list, such as 5 when there are three names, falls back to
        // its number.
        if (ordinal >= 0 && static_cast<std::uint64_t>(ordinal) < type.Names.size())
            return type.Names[static_cast<std::size_t>(ordinal)];
        return IntToStr(ordinal);
    }
    case TTypeKind::Set:
        return SetText(type, Property.GetOrd(Instance));
    case TTypeKind::String:
        return Property.GetStr(Instance);
    case TTypeKind::Float:
        return FloatText(Property.GetFloat(Instance));
    case TTypeKind::Method:
        return Property.GetMethodName(Instance);
    case TTypeKind::Class: {
        TObject* value = Property.GetObject(Instance);
        const auto* component = dynamic_cast<const TComponent*>(value);
        // Only a class property whose declared type descends from TComponent is written as a
        // reference. Any other object shows just its class name in parentheses.
        const bool isReference =
            type.ClassType != nullptr && type.ClassType().InheritsFrom(TComponent::StaticClassInfo());
        if (!isReference)
            return "(" + (type.ClassType != nullptr ? type.ClassType().ClassName() : std::string("TObject")) + ")";
        if (component == nullptr)
            return {};
        const auto* instanceComponent = dynamic_cast<const TComponent*>(&Instance);
        const TComponent* root = instanceComponent != nullptr ? instanceComponent->Owner() : nullptr;
        // A component with the same owner as the instance, with no owner, or with an unnamed owner
        // is written bare. Any other is written "Owner.Name", which FindReference reads back.
        if (component->Owner() == root || component->Owner() == nullptr || component->Owner()->Name().empty())
            return component->Name();
        return component->Owner()->Name() + "." + component->Name();
    }
    }
    return {};
}

void SetPropAsText(TObject& Instance, const TPropInfo& Property, std::string_view Text, const TComponent* Root)
{
    if (!Property.IsWritable())
        throw EPropertyError("Property " + Property.Name + " is read-only");
    const TTypeInfo& type = Property.Type;
    switch (type.Kind) {
    case TTypeKind::Integer:
        // Integer properties are checked against the 32-bit range and Int64 properties against the
        // 64-bit range before SetOrd.
        Property.SetOrd(Instance, ParseInteger(Property, Text, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
        return;
    case TTypeKind::Int64:
        Property.SetOrd(Instance, ParseInteger(Property, Text, std::numeric_limits<std::int64_t>::min(),
                                               std::numeric_limits<std::int64_t>::max()));
        return;
    case TTypeKind::Enumeration: {
        const int ordinal = type.ValueOf(Trim(Text));
        if (ordinal < 0)
            Refuse(Property, Text, "no value of that name in " + type.Name);
        Property.SetOrd(Instance, ordinal);
        return;
    }
    case TTypeKind::Set:
        Property.SetOrd(Instance, ParseSet(Property, Text));
        return;
    case TTypeKind::String:
        // Strings are stored as given, surrounding blanks included.
        Property.SetStr(Instance, std::string(Text));
        return;
    case TTypeKind::Float:
        Property.SetFloat(Instance, ParseFloat(Property, Text));
        return;
    case TTypeKind::Method: {
        const std::string_view name = Trim(Text);
        // Empty text clears the handler: SetMethod gets an empty name and no lookup is done.
        if (!name.empty()) {
            if (!IsValidIdent(name))
                Refuse(Property, Text, "not a method name");
            const std::any* code = FindPublishedMethod(Root, name);
            if (code == nullptr)
                Refuse(Property, Text, "the form has no method of that name");
            // When the property declares a method type, the published std::any must hold exactly
            // that type, so a handler with another signature is refused.
            if (type.MethodType != nullptr && code->type() != *type.MethodType)
                Refuse(Property, Text, "the method does not fit " + type.Name);
        }
        Property.SetMethod(Instance, std::string(name), Root);
        return;
    }
    case TTypeKind::Class: {
        const bool isReference =
            type.ClassType != nullptr && type.ClassType().InheritsFrom(TComponent::StaticClassInfo());
        if (!isReference)
            throw EPropertyError("Property " + Property.Name + " cannot be set from text");
        if (Trim(Text).empty()) {
            Property.SetObject(Instance, nullptr);
            return;
        }
        TComponent* component = FindReference(Property, Text, Root);
        // The component found must be of the property's declared class or one of its descendants.
        if (!component->ClassInfo()->InheritsFrom(type.ClassType()))
            Refuse(Property, Text,
                   component->Name() + " is a " + component->ClassName() + ", not a " + type.ClassType().ClassName());
        Property.SetObject(Instance, component);
        // A reference to a component of another form must hear of its end.
        if (auto* self = dynamic_cast<TComponent*>(&Instance); self != nullptr && component->Owner() != self->Owner())
            self->FreeNotification(component);
        return;
    }
    }
}

} // namespace rtl
