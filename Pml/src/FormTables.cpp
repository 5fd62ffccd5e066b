#include <Pml/FormTables.h>
#include <Pml/PropertiesFile.h>

#include <rtl/Ascii.h>
#include <rtl/Files.h>
#include <rtl/FormFiles.h>
#include <rtl/Streams.h>
#include <rtl/SysUtils.h>

namespace Pml {

namespace {

struct TFormReading {
    const std::string& FileName;
    std::string OwnerName;
    std::vector<TFormTranslator> Found;

    [[noreturn]] void Error(const rtl::TSourcePosition& Position, const std::string& Message) const
    {
        throw rtl::EReadError(rtl::DescribePosition(FileName, Position) + ": " + Message);
    }

    // The string a property holds; a value of another type is the form's
    // fault.
    std::string Text(const rtl::TFormProperty& Property) const
    {
        if (!Property.Value.IsString())
            Error(Property.Position, "Error reading " + Property.Name + ": a string expected, " +
                                         rtl::ValueTypeName(Property.Value.Type) + " found");
        return Property.Value.Text();
    }

    void Read(const rtl::TFormObject& Object, std::vector<std::size_t>& Path)
    {
        for (std::size_t i = 0; i < Object.Children.size(); ++i) {
            const rtl::TFormObject& child = Object.Children[i];
            Path.push_back(i);
            if (rtl::SameText(child.ClassName, "TPhrasemill"))
                Found.push_back(Translator(child, Path));
            Read(child, Path);
            Path.pop_back();
        }
    }

    TFormTranslator Translator(const rtl::TFormObject& Node, const std::vector<std::size_t>& Path) const
    {
        TFormTranslator translator;
        translator.Path = Path;
        translator.Name = Node.Name;
        translator.OwnerName = OwnerName;
        translator.Position = Node.Position;
        const std::string name = OwnerName + "." + Node.Name;
        const rtl::TFormProperty* resStrings = nullptr;
        TTable& table = translator.Table;
        const TTable::TBatch batch(table);
        for (const rtl::TFormProperty& property : Node.Properties) {
            const rtl::TFormValue& value = property.Value;
            if (rtl::SameText(property.Name, "Locale") && value.Type >= rtl::vaInt8 && value.Type <= rtl::vaInt32) {
                table.SetLocale(static_cast<int>(value.Int));
            } else if (rtl::SameText(property.Name, "Translate")) {
                translator.Translate = value.Type != rtl::vaFalse;
            } else if (rtl::SameText(property.Name, "FileName")) {
                translator.FileName = Text(property);
            } else if (rtl::SameText(property.Name, "Translations.Strings") && value.Type == rtl::vaList) {
                for (const rtl::TFormValue& item : value.Items) {
                    if (!item.IsString())
                        Error(item.Position, "Error reading Translations.Strings: a string expected, " +
                                                 rtl::ValueTypeName(item.Type) + " found");
                    table.Translations().Add(item.Text());
                }
            } else if (rtl::SameText(property.Name, "ResStrings")) {
                resStrings = &property;
            }
        }
        if (resStrings == nullptr)
            return translator;
        translator.StoresResStrings = true;
        // The pairs of original and index into Translations, which the
        // application reads after Translations.
        const std::vector<rtl::TFormValue>& items = resStrings->Value.Items;
        const int translations = table.Translations().Count();
        for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
            const rtl::TFormValue& original = items[i];
            const rtl::TFormValue& index = items[i + 1];
            if (!original.IsString() || index.Type < rtl::vaInt8 || index.Type > rtl::vaInt32)
                Error(original.Position, "Error reading ResStrings: a string and an integer expected");
            if (index.Int < 0 || index.Int >= translations)
                Error(index.Position, name + ": ResStrings index " + std::to_string(index.Int) +
                                          " is outside Translations (" + std::to_string(translations) +
                                          (translations == 1 ? " item)" : " items)"));
            table.Originals().AddObject(original.Text(), rtl::IntToObject(index.Int));
        }
        if (items.size() % 2 != 0)
            Error(resStrings->Position, "Error reading ResStrings: an index expected after the last original");
        table.MendOrder();
        return translator;
    }
};

} // namespace

std::vector<TFormTranslator> ReadFormTranslators(std::string_view Bytes, const std::string& FileName)
{
    rtl::TMemoryStream stream{std::string(Bytes)};
    const rtl::TFormObject root = rtl::ReadForm(stream, FileName);
    if (stream.Position() != stream.Size()) {
        rtl::TSourcePosition position;
        position.Offset = stream.Position();
        throw rtl::EReadError(rtl::DescribePosition(FileName, position) + ": Data after the end of the form");
    }
    TFormReading reading{FileName, PropertiesOwnerName(root.Name, root.ClassName), {}};
    std::vector<std::size_t> path;
    reading.Read(root, path);
    return std::move(reading.Found);
}

std::vector<TFormTranslator> ReadFormTranslators(const std::string& FileName)
{
    return ReadFormTranslators(rtl::ReadWholeFile(FileName), FileName);
}

} // namespace Pml
