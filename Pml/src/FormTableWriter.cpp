// The translator's object written from a table as rtl::TWriter writes the
// component: its published properties in declaration order (TComponent's,
// then TPhrasemill's), each stored only when not at its default, then the
// defined ones (TComponent's Left and Top, then ResStrings), then the form's
// properties the component does not know. Keep in sync with
// TPhrasemill::StaticClassInfo and DefineProperties (PhrasemillStreaming.cpp),
// TComponent's (rtl/src/classes/Component.cpp) and TWriter's rules
// (rtl/src/streaming/Writer.cpp).
#include <Pml/FormTableWriter.h>
#include <Pml/SortList.h>

#include <rtl/Ascii.h>
#include <rtl/Streams.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace Pml {

namespace {

// The names a reader of the component takes as the component's own: they
// are written from what it read, never kept as the form had them.
constexpr std::array<std::string_view, 9> PublishedNames = {
    "Name", "Tag", "About", "FileName", "Locale", "Translate", "Translations", "OnTranslate", "OnTranslated"};
constexpr std::array<std::string_view, 3> DefinedNames = {"Left", "Top", "ResStrings"};

bool IsOneOf(std::string_view Name, const auto& Names)
{
    for (const std::string_view known : Names)
        if (rtl::SameText(Name, known))
            return true;
    return false;
}

// The values the component takes from the properties of its object, with
// the reader's type rules and messages (rtl/src/streaming/ReaderValues.cpp).
// A later property of the same name overrides an earlier one, as reading
// in order does.
class TNodeValues {
public:
    TNodeValues(const std::string& SourceName, const std::string& ComponentPath)
        : FSourceName(SourceName), FComponentPath(ComponentPath)
    {
    }

    int Tag = 0;
    std::uint16_t Left = 0; // the halves of the component's DesignInfo
    std::uint16_t Top = 0;
    std::string FileName;
    bool Translate = true;
    std::string OnTranslate;
    std::string OnTranslated;

    // Takes Property's value when the component reads it; returns false for
    // a property the component does not know, which the writer keeps.
    bool Read(const rtl::TFormProperty& Property)
    {
        const std::string_view name = Property.Name;
        const std::string_view head = name.substr(0, name.find('.'));
        if (head.size() < name.size()) {
            // Translations.Strings is the translations, which the table
            // holds; every other path below a property of the component's
            // is dropped as the writer drops it.
            if (rtl::SameText(name, "Translations.Strings"))
                CheckStrings(Property);
            return IsOneOf(head, PublishedNames);
        }
        if (rtl::SameText(name, "Tag"))
            Tag = Integer(Property);
        else if (rtl::SameText(name, "Left"))
            Left = static_cast<std::uint16_t>(Integer(Property));
        else if (rtl::SameText(name, "Top"))
            Top = static_cast<std::uint16_t>(Integer(Property));
        else if (rtl::SameText(name, "FileName"))
            FileName = String(Property);
        else if (rtl::SameText(name, "Name") || rtl::SameText(name, "About"))
            String(Property);
        else if (rtl::SameText(name, "Locale"))
            Integer(Property); // the table holds the locale
        else if (rtl::SameText(name, "Translate"))
            Translate = Boolean(Property);
        else if (rtl::SameText(name, "OnTranslate"))
            OnTranslate = MethodName(Property);
        else if (rtl::SameText(name, "OnTranslated"))
            OnTranslated = MethodName(Property);
        else
            return IsOneOf(name, PublishedNames) || IsOneOf(name, DefinedNames);
        return true;
    }

private:
    [[noreturn]] void Fail(const rtl::TFormProperty& Property, const rtl::TFormValue& Value,
                           const std::string& Message) const
    {
        throw rtl::EReadError(rtl::DescribePosition(FSourceName, Value.Position) + ": Error reading " + FComponentPath +
                              "." + Property.Name + ": " + Message);
    }

    [[noreturn]] void Expected(const rtl::TFormProperty& Property, const rtl::TFormValue& Value,
                               const std::string& What) const
    {
        Fail(Property, Value, What + " expected, " + rtl::ValueTypeName(Value.Type) + " found");
    }

    int Integer(const rtl::TFormProperty& Property) const
    {
        const rtl::TFormValue& value = Property.Value;
        const bool fits = value.Type == rtl::vaInt8 || value.Type == rtl::vaInt16 || value.Type == rtl::vaInt32 ||
                          (value.Type == rtl::vaInt64 && value.Int >= INT32_MIN && value.Int <= INT32_MAX);
        if (!fits)
            Expected(Property, value, "a 32-bit integer");
        return static_cast<int>(value.Int);
    }

    std::string String(const rtl::TFormProperty& Property) const
    {
        if (!Property.Value.IsString())
            Expected(Property, Property.Value, "a string");
        return Property.Value.Text();
    }

    bool Boolean(const rtl::TFormProperty& Property) const
    {
        const rtl::TFormValue& value = Property.Value;
        std::string ident;
        switch (value.Type) {
        case rtl::vaIdent:
            ident = value.Bytes;
            break;
        case rtl::vaFalse:
            return false;
        case rtl::vaTrue:
            return true;
        case rtl::vaNil:
            ident = "nil";
            break;
        case rtl::vaNull:
            ident = "Null";
            break;
        default:
            Expected(Property, value, "an identifier");
        }
        if (rtl::SameText(ident, "False"))
            return false;
        if (rtl::SameText(ident, "True"))
            return true;
        Fail(Property, value, "'" + ident + "' is not a value of Boolean");
    }

    std::string MethodName(const rtl::TFormProperty& Property) const
    {
        const rtl::TFormValue& value = Property.Value;
        if (value.Type == rtl::vaNil)
            return {};
        if (value.Type != rtl::vaIdent)
            Expected(Property, value, "a method name");
        return value.Bytes;
    }

    void CheckStrings(const rtl::TFormProperty& Property) const
    {
        if (Property.Value.Type != rtl::vaList)
            Expected(Property, Property.Value, "a list");
        for (const rtl::TFormValue& item : Property.Value.Items)
            if (!item.IsString())
                Expected(Property, item, "a string");
    }

    const std::string& FSourceName;
    const std::string& FComponentPath;
};

rtl::TFormProperty Property(std::string Name, rtl::TFormValue Value)
{
    rtl::TFormProperty property;
    property.Name = std::move(Name);
    property.Value = std::move(Value);
    return property;
}

rtl::TFormValue MethodValue(const std::string& Name)
{
    rtl::TFormValue value = rtl::TFormValue::OfType(rtl::vaIdent);
    value.Bytes = Name;
    return value;
}

} // namespace

rtl::TFormObject WriteFormTranslator(const rtl::TFormObject& Node, const TTable& Table, const std::string& SourceName,
                                     const std::string& ComponentPath)
{
    TNodeValues values(SourceName, ComponentPath);
    std::vector<rtl::TFormProperty> unknown;
    for (const rtl::TFormProperty& property : Node.Properties)
        if (!values.Read(property))
            unknown.push_back(property);
    if (!values.FileName.empty())
        throw std::logic_error("the table of a translator with a FileName lives in that properties file");

    std::vector<rtl::TFormProperty> properties;
    if (values.Tag != 0)
        properties.push_back(Property("Tag", rtl::TFormValue::FromInteger(values.Tag)));
    // Locale has no default: it is always stored.
    properties.push_back(Property("Locale", rtl::TFormValue::FromInteger(Table.Locale())));
    if (!values.Translate)
        properties.push_back(Property("Translate", rtl::TFormValue::FromIdent("False")));
    const rtl::TStringList& translations = Table.Translations();
    if (translations.Count() > 0) {
        rtl::TFormValue list = rtl::TFormValue::OfType(rtl::vaList);
        for (int i = 0; i < translations.Count(); ++i)
            list.Items.push_back(rtl::TFormValue::FromString(translations.StringView(i)));
        properties.push_back(Property("Translations.Strings", std::move(list)));
    }
    if (!values.OnTranslate.empty())
        properties.push_back(Property("OnTranslate", MethodValue(values.OnTranslate)));
    if (!values.OnTranslated.empty())
        properties.push_back(Property("OnTranslated", MethodValue(values.OnTranslated)));
    if (values.Left != 0)
        properties.push_back(Property("Left", rtl::TFormValue::FromInteger(values.Left)));
    if (values.Top != 0)
        properties.push_back(Property("Top", rtl::TFormValue::FromInteger(values.Top)));
    // ResStrings is written on every save: the pairs of original and index
    // into the translations, in table order.
    rtl::TFormValue pairs = rtl::TFormValue::OfType(rtl::vaList);
    const TSortList& originals = Table.Originals();
    for (int i = 0; i < originals.Count(); ++i) {
        pairs.Items.push_back(rtl::TFormValue::FromString(originals.StringView(i)));
        pairs.Items.push_back(rtl::TFormValue::FromInteger(rtl::ObjectToInt(originals.ObjectAt(i))));
    }
    properties.push_back(Property("ResStrings", std::move(pairs)));
    for (rtl::TFormProperty& property : unknown)
        properties.push_back(std::move(property));

    rtl::TFormObject written = Node;
    written.Properties = std::move(properties);
    return written;
}

} // namespace Pml
