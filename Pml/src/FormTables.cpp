// Reading a form's translators as tables (FormTables.h): one pass of an
// object reader over the form's bytes. A translator's table properties go
// straight into its table; every other property, and every object's
// properties but a translator's, are skipped without being built. The form
// tree is never made.
#include <Pml/FormTables.h>
#include <Pml/PropertiesFile.h>

#include <rtl/Ascii.h>
#include <rtl/Files.h>
#include <rtl/ObjectReader.h>
#include <rtl/Streams.h>
#include <rtl/SysUtils.h>

#include <optional>

namespace Pml {

namespace {

// The properties of a translator that make its table, as the reader of
// live components reads them into a TPhrasemill (its class description,
// TStrings' Strings, its own ResStrings).
enum class TTableProperty { Locale, Translate, FileName, TranslationsStrings, ResStrings, Other, BadPath };

// Which of them Name is. Paths through a published property that holds no
// object are the form's fault; anything else the class does not read into
// the table (About, Tag, the events, paths through unknown names) is Other.
TTableProperty Classify(std::string_view Name)
{
    const std::size_t dot = Name.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view first = Name.substr(0, dot);
        if (rtl::SameText(first, "Translations"))
            return rtl::SameText(Name.substr(dot + 1), "Strings") ? TTableProperty::TranslationsStrings
                                                                  : TTableProperty::Other;
        for (const std::string_view plain :
             {"Name", "Tag", "About", "FileName", "Locale", "Translate", "OnTranslate", "OnTranslated"})
            if (rtl::SameText(first, plain))
                return TTableProperty::BadPath;
        return TTableProperty::Other;
    }
    if (rtl::SameText(Name, "Locale"))
        return TTableProperty::Locale;
    if (rtl::SameText(Name, "Translate"))
        return TTableProperty::Translate;
    if (rtl::SameText(Name, "FileName"))
        return TTableProperty::FileName;
    if (rtl::SameText(Name, "ResStrings"))
        return TTableProperty::ResStrings;
    return TTableProperty::Other;
}

bool IsStringType(rtl::TValueType Type)
{
    return Type == rtl::vaString || Type == rtl::vaLString || Type == rtl::vaUTF8String || Type == rtl::vaWString ||
           Type == rtl::vaUString;
}

bool IsInt32Type(rtl::TValueType Type)
{
    return Type == rtl::vaInt8 || Type == rtl::vaInt16 || Type == rtl::vaInt32;
}

class TTranslatorScan {
public:
    TTranslatorScan(rtl::TObjectReader& Reader, const std::string& FileName) : FReader(Reader), FFileName(FileName) {}

    std::vector<TFormTranslator> Read(std::size_t FormBytes)
    {
        rtl::TComponentHeader root;
        FReader.ReadRootComponent(root);
        FRootName = root.Name.empty() ? root.ClassName : root.Name;
        FOwnerName = PropertiesOwnerName(root.Name, root.ClassName);
        SkipProperties();
        std::vector<std::size_t> path;
        ReadChildren(path);
        const std::uint64_t consumed = FReader.EndForm();
        if (consumed != FormBytes) {
            rtl::TSourcePosition position;
            position.Offset = consumed;
            Fail(position, "Data after the end of the form");
        }
        // Faults of a table count once the whole form has read, as when the
        // form is first read whole and its translators then.
        if (FFault)
            throw rtl::EReadError(*FFault);
        return std::move(FFound);
    }

private:
    [[noreturn]] void Fail(const rtl::TSourcePosition& Position, const std::string& Message) const
    {
        throw rtl::EReadError(rtl::DescribePosition(FFileName, Position) + ": " + Message);
    }

    // The first fault of a table; reading goes on, so that a damaged form
    // further on is told first.
    void Fault(const rtl::TSourcePosition& Position, const std::string& Message)
    {
        if (!FFault)
            FFault = rtl::DescribePosition(FFileName, Position) + ": " + Message;
    }

    void SkipProperties()
    {
        while (FReader.NextProperty(FName, FPosition))
            FReader.SkipValue();
    }

    void ReadChildren(std::vector<std::size_t>& Path)
    {
        rtl::TComponentHeader child;
        for (std::size_t i = 0; FReader.NextComponent(child); ++i) {
            Path.push_back(i);
            if (rtl::SameText(child.ClassName, "TPhrasemill"))
                ReadTranslator(child, Path);
            else
                SkipProperties();
            ReadChildren(Path);
            Path.pop_back();
        }
    }

    void ReadTranslator(const rtl::TComponentHeader& Header, const std::vector<std::size_t>& Path)
    {
        TFormTranslator& translator = FFound.emplace_back();
        translator.Path = Path;
        translator.Name = Header.Name;
        translator.OwnerName = FOwnerName;
        translator.Position = Header.Position;
        // As the reader of live components names the translator and its
        // properties: the root's and its own name, or class names.
        FContext = FRootName + "." + (Header.Name.empty() ? Header.ClassName : Header.Name);
        TTable& table = translator.Table;
        {
            const TTable::TBatch batch(table);
            while (FReader.NextProperty(FName, FPosition))
                ReadProperty(translator);
        }
        // Translations may come again after ResStrings: only now can every
        // original's index be checked against the final list.
        const int translations = table.Translations().Count();
        for (int i = 0; i < table.Count(); ++i) {
            const auto index = rtl::ObjectToInt(table.Originals().ObjectAt(i));
            if (index < 0 || index >= translations) {
                Fault(Header.Position, IndexMessage(index, translations) +
                                           " once the form is read: Translations was assigned after ResStrings");
                break;
            }
        }
    }

    void ReadProperty(TFormTranslator& Translator)
    {
        FPath = FContext + "." + FName;
        switch (Classify(FName)) {
        case TTableProperty::Locale:
            if (const std::optional<int> locale = ReadInteger())
                Translator.Table.SetLocale(*locale);
            break;
        case TTableProperty::Translate:
            if (const std::optional<bool> translate = ReadBoolean())
                Translator.Translate = *translate;
            break;
        case TTableProperty::FileName:
            if (IsStringType(FReader.NextValue()))
                Translator.FileName = FReader.ReadText();
            else
                SkipBadValue("a string");
            break;
        case TTableProperty::TranslationsStrings:
            ReadTranslations(Translator.Table);
            break;
        case TTableProperty::ResStrings:
            Translator.StoresResStrings = true;
            ReadResStrings(Translator.Table);
            break;
        case TTableProperty::BadPath:
            Fault(FPosition, "Error reading " + FPath + ": invalid property path: " + FName.substr(0, FName.find('.')) +
                                 " holds no object");
            FReader.SkipValue();
            break;
        case TTableProperty::Other:
            FReader.SkipValue();
            break;
        }
    }

    // TStrings' Strings: the list replaces the translations.
    void ReadTranslations(TTable& Table)
    {
        if (!BeginList())
            return;
        rtl::TStringList& translations = Table.Translations();
        translations.Clear();
        for (rtl::TValueType type; (type = FReader.NextValue()) != rtl::vaNull;) {
            FValuePosition = FReader.ValuePosition();
            if (!IsStringType(type))
                return SkipRestOfList("a string", type);
            translations.Add(FReader.ReadText());
        }
        FReader.EndList();
    }

    // Pairs of an original and its index into Translations, which must
    // hold it when the pair is read; originals in ordinal order afterwards.
    void ReadResStrings(TTable& Table)
    {
        if (!BeginList())
            return;
        const int translations = Table.Translations().Count();
        TSortList& originals = Table.Originals();
        originals.Clear();
        for (rtl::TValueType type; (type = FReader.NextValue()) != rtl::vaNull;) {
            FValuePosition = FReader.ValuePosition();
            if (!IsStringType(type))
                return SkipRestOfList("a string", type);
            FOriginal.assign(FReader.ReadText());
            const rtl::TValueType indexType = FReader.NextValue();
            if (indexType == rtl::vaNull) {
                // The end of the list where an index belongs.
                Fault(FValuePosition,
                      "Error reading " + FPath + ": a 32-bit integer expected, the end of the value found");
                break;
            }
            FValuePosition = FReader.ValuePosition();
            const std::optional<int> index = ReadInteger();
            if (!index)
                return SkipRestOfList();
            if (*index < 0 || *index >= translations) {
                Fault(FValuePosition, IndexMessage(*index, translations));
                return SkipRestOfList();
            }
            originals.AddObject(FOriginal, rtl::IntToObject(*index));
        }
        FReader.EndList();
        Table.MendOrder();
    }

    std::string IndexMessage(std::intptr_t Index, int Translations) const
    {
        return FContext + ": ResStrings index " + std::to_string(Index) + " is outside Translations (" +
               std::to_string(Translations) + (Translations == 1 ? " item)" : " items)");
    }

    // A 32-bit integer, as the reader of live components takes one (a
    // vaInt64 within 32 bits too); nothing, with the fault noted, for
    // another value.
    std::optional<int> ReadInteger()
    {
        const rtl::TValueType type = FReader.NextValue();
        const rtl::TSourcePosition position = FReader.ValuePosition();
        if (IsInt32Type(type))
            return static_cast<int>(FReader.ReadInteger());
        if (type == rtl::vaInt64) {
            const std::int64_t value = FReader.ReadInteger();
            if (value >= INT32_MIN && value <= INT32_MAX)
                return static_cast<int>(value);
            TypeFault("a 32-bit integer", type, position);
            return std::nullopt;
        }
        SkipBadValue("a 32-bit integer");
        return std::nullopt;
    }

    // A Boolean as the enumeration (False, True) it is: by its own types,
    // or by an identifier of either name.
    std::optional<bool> ReadBoolean()
    {
        const rtl::TValueType type = FReader.NextValue();
        const rtl::TSourcePosition position = FReader.ValuePosition();
        std::string ident;
        switch (type) {
        case rtl::vaFalse:
        case rtl::vaTrue:
            FReader.SkipValue();
            return type == rtl::vaTrue;
        case rtl::vaIdent:
            ident = FReader.ReadBytes();
            if (rtl::SameText(ident, "False") || rtl::SameText(ident, "True"))
                return rtl::SameText(ident, "True");
            break;
        case rtl::vaNil:
        case rtl::vaNull:
            ident = type == rtl::vaNil ? "nil" : "Null";
            FReader.SkipValue();
            break;
        default:
            SkipBadValue("an identifier");
            return std::nullopt;
        }
        Fault(position, "Error reading " + FPath + ": '" + ident + "' is not a value of Boolean");
        return std::nullopt;
    }

    bool BeginList()
    {
        if (FReader.NextValue() != rtl::vaList) {
            SkipBadValue("a list");
            return false;
        }
        FReader.BeginList();
        return true;
    }

    void TypeFault(const std::string& Expected, rtl::TValueType Found)
    {
        TypeFault(Expected, Found, FReader.ValuePosition());
    }

    void TypeFault(const std::string& Expected, rtl::TValueType Found, const rtl::TSourcePosition& Position)
    {
        Fault(Position,
              "Error reading " + FPath + ": " + Expected + " expected, " + rtl::ValueTypeName(Found) + " found");
    }

    void SkipBadValue(const std::string& Expected)
    {
        TypeFault(Expected, FReader.NextValue());
        FReader.SkipValue();
    }

    void SkipRestOfList(const std::string& Expected, rtl::TValueType Found)
    {
        TypeFault(Expected, Found);
        SkipRestOfList();
    }

    void SkipRestOfList()
    {
        while (FReader.NextValue() != rtl::vaNull)
            FReader.SkipValue();
        FReader.EndList();
    }

    rtl::TObjectReader& FReader;
    const std::string& FFileName;
    std::string FRootName;
    std::string FOwnerName;
    std::vector<TFormTranslator> FFound;
    std::optional<std::string> FFault;
    // The property being read, reused from one to the next.
    std::string FName;
    rtl::TSourcePosition FPosition;
    std::string FContext; // "Form1.Phrasemill1"
    std::string FPath;    // "Form1.Phrasemill1.ResStrings"
    rtl::TSourcePosition FValuePosition;
    std::string FOriginal;
};

} // namespace

std::vector<TFormTranslator> ReadFormTranslators(std::string_view Bytes, const std::string& FileName)
{
    const std::unique_ptr<rtl::TObjectReader> reader = rtl::MakeObjectReader(Bytes, FileName);
    return TTranslatorScan(*reader, FileName).Read(Bytes.size());
}

std::vector<TFormTranslator> ReadFormTranslators(const std::string& FileName)
{
    return ReadFormTranslators(rtl::ReadWholeFile(FileName), FileName);
}

} // namespace Pml
