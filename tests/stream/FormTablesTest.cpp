// Pml::ReadFormTranslators against the reader of live components: every
// form of the test data and the demo, forms made here for what tables hold
// (order, repeats, codes, wide and long strings, every string type of the
// binary form, nesting, properties files), damaged forms and forms cut
// short. The reference reads the form whole into the form tree and each
// translator's node into a TPhrasemill, as a tool does; both must give the
// same tables, or the same error.
#include "StreamTestSupport.h"

#include <Pml/FormTables.h>
#include <Pml/Phrasemill.h>
#include <Pml/PropertiesFile.h>

#include <rtl/Application.h>
#include <rtl/Ascii.h>
#include <rtl/BinaryForm.h>
#include <rtl/Files.h>
#include <rtl/SysUtils.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using streamtest::ReadBytes;

// A component that passes for the form's root: its name and class name.
class TStandInRoot : public rtl::TComponent {
public:
    // Has no owner and reports the class name it was built with, so it can stand in for any form
    // root read from the tree.
    explicit TStandInRoot(std::string ClassName) : rtl::TComponent(nullptr), FClassName(std::move(ClassName)) {}
    std::string ClassName() const override { return FClassName; }

private:
    std::string FClassName;
};

// What a translator of a form reads as, in one comparable text.
std::string Describe(const std::vector<std::size_t>& Path, const std::string& Name, const std::string& OwnerName,
                     const std::string& FileName, bool Translate, bool StoresResStrings, const Pml::TTable& Table)
{
    // The path indexes come first, then the scalar settings, the originals with their translation
    // indexes, and the translations, one per line, so the results of two readers compare as one
    // string.
    std::string text = "path";
    for (const std::size_t index : Path)
        text += " " + std::to_string(index);
    text += "\nname " + Name + "\nowner " + OwnerName + "\nfile " + FileName + "\ntranslate " +
            (Translate ? "True" : "False") + "\nresstrings " + (StoresResStrings ? "yes" : "no") + "\nlocale " +
            std::to_string(Table.Locale()) + "\n";
    for (int i = 0; i < Table.Count(); ++i)
        text += "original " + streamtest::Printable(std::string(Table.Original(i))) + " -> " +
                std::to_string(rtl::ObjectToInt(Table.Originals().ObjectAt(i))) + "\n";
    for (int i = 0; i < Table.Translations().Count(); ++i)
        text += "translation " + streamtest::Printable(std::string(Table.Translations().StringView(i))) + "\n";
    // The lookups find what the lists hold.
    for (int i = 0; i < Table.Count(); ++i) {
        // For each original, Translate must return the length of the translation at its index, or
        // -1 when that translation is empty; a mismatch is added as a line, so it makes the two
        // descriptions differ. For example, 'Cancel' pointing at 'Abbrechen' must give 9.
        char buffer[8192];
        const std::string_view translation = Table.TranslationAt(i);
        const int length = Table.Translate(Table.Original(i), buffer, sizeof buffer);
        if (length != (translation.empty() ? -1 : static_cast<int>(translation.size())))
            text += "lookup of original " + std::to_string(i) + " gives " + std::to_string(length) + "\n";
    }
    return text;
}

// The application merges the properties file FileName while it reads
// ResStrings, from where it finds one; the table then keeps the
// translations its originals point at.
void MergeAsTheApplication(Pml::TFormTranslator& Translator)
{
    // Only a translator that stores ResStrings and names a file merges anything; otherwise the
    // table stays as it was read.
    if (!Translator.StoresResStrings || Translator.FileName.empty())
        return;
    std::string path = Translator.FileName;
    // A name not found as given is tried beside the executable, when an application object exists;
    // a file found in neither place is skipped without an error.
    if (!rtl::FileExists(path)) {
        path = (rtl::Application != nullptr ? rtl::ExtractFilePath(rtl::Application->ExeName()) : std::string()) +
               Translator.FileName;
        if (!rtl::FileExists(path))
            return;
    }
    Pml::LoadPropertiesFile(Translator.Table, Translator.OwnerName, path);
    // Compacted after loading, so the fast path's translation list matches what the live
    // translator keeps.
    Translator.Table.CompactTranslations();
}

std::string ReadFast(const std::string& Bytes, const std::string& FileName)
{
    std::string text;
    try {
        // Each translator is merged and described in the order the table reader returns it, which
        // must match the depth-first order of ReadLiveChildren.
        for (Pml::TFormTranslator& translator : Pml::ReadFormTranslators(Bytes, FileName)) {
            MergeAsTheApplication(translator);
            text += Describe(translator.Path, translator.Name, translator.OwnerName, translator.FileName,
                             translator.Translate, translator.StoresResStrings, translator.Table);
        }
    } catch (const rtl::EReadError& error) {
        // A read error replaces the whole result with one error line, dropping any translators
        // already described, just as the reference does.
        return "error " + error.Message();
    }
    return text;
}

void ReadLive(const rtl::TFormObject& Root, const rtl::TFormObject& Node, const std::vector<std::size_t>& Path,
              const std::string& FileName, std::string& Text)
{
    TStandInRoot root(Root.ClassName);
    root.SetName(Root.Name);
    auto* translator = new Pml::TPhrasemill(&root);
    translator->SetName(Node.Name);
    rtl::TReader(Node, FileName).ReadComponentProperties(translator, &root);
    Text += Describe(Path, Node.Name, Pml::PropertiesOwnerName(Root.Name, Root.ClassName), translator->FileName(),
                     translator->Translate(), Node.FindProperty("ResStrings") != nullptr, translator->Table());
}

// Walks the tree depth first, with Path holding the child index at each level, so translators
// appear in document order with the paths the table reader records.
void ReadLiveChildren(const rtl::TFormObject& Root, const rtl::TFormObject& Object, std::vector<std::size_t>& Path,
                      const std::string& FileName, std::string& Text)
{
    for (std::size_t i = 0; i < Object.Children.size(); ++i) {
        Path.push_back(i);
        // Class names match in any case, and a translator's own children are still searched
        // afterwards, so nested translators are found too.
        if (rtl::SameText(Object.Children[i].ClassName, "TPhrasemill"))
            ReadLive(Root, Object.Children[i], Path, FileName, Text);
        ReadLiveChildren(Root, Object.Children[i], Path, FileName, Text);
        Path.pop_back();
    }
}

std::string ReadThroughComponents(const std::string& Bytes, const std::string& FileName)
{
    std::string text;
    try {
        rtl::TMemoryStream stream(Bytes);
        const rtl::TFormObject root = rtl::ReadForm(stream, FileName);
        // ReadForm may stop at the form's end with bytes left over; the reference then raises the
        // same trailing-data message ReadFormFile gives, at the offset where the extra bytes
        // begin.
        if (stream.Position() != stream.Size()) {
            rtl::TSourcePosition position;
            position.Offset = stream.Position();
            throw rtl::EReadError(rtl::DescribePosition(FileName, position) + ": Data after the end of the form");
        }
        std::vector<std::size_t> path;
        ReadLiveChildren(root, root, path, FileName, text);
    } catch (const rtl::EReadError& error) {
        return "error " + error.Message();
    } catch (const rtl::Exception& error) {
        // A name no component may take: the live reader stops before the
        // table.
        return "refused " + error.Message();
    }
    return text;
}

// Both readers give the same; a table the live translator refuses only
// once it is loaded (Translations assigned after ResStrings) is told
// without a place there, with the translator's here.
void ExpectSameTables(const std::string& Bytes, const std::string& FileName = "form")
{
    const std::string expected = ReadThroughComponents(Bytes, FileName);
    const std::string actual = ReadFast(Bytes, FileName);
    // When the live reader refuses the form, nothing is compared, whatever the table reader gave.
    if (expected.starts_with("refused "))
        return;
    // These errors arise only after the whole node is read, so the reference message has no
    // position; the table reader must give the same message after a position in FileName, such as
    // "error form.txt:" followed by its place and ": " and the message.
    if (expected.find("once the form is read") != std::string::npos) {
        const std::string message = expected.substr(std::string("error ").size());
        EXPECT_TRUE(actual.starts_with("error " + FileName + ":") && actual.ends_with(": " + message))
            << "expected the error " << message << "\nfound " << actual;
        return;
    }
    EXPECT_EQ(expected, actual);
}

std::string TextToBinary(const std::string& Text)
{
    rtl::TMemoryStream in(Text);
    rtl::TMemoryStream out;
    rtl::ObjectTextToBinary(in, out);
    return out.DataString();
}

// Checks the text form and its binary twin.
void ExpectSameTablesBothWays(const std::string& Text)
{
    {
        SCOPED_TRACE("text");
        // The text is named form.txt, and its binary twin form.bin, so messages differ between the
        // two runs only by the file name.
        ExpectSameTables(Text, "form.txt");
    }
    std::string binary;
    try {
        // A text the converter rejects has no binary twin, so only the text run takes part.
        binary = TextToBinary(Text);
    } catch (const rtl::EReadError&) {
        return; // the text error was compared above
    }
    SCOPED_TRACE("binary");
    ExpectSameTables(binary, "form.bin");
}

std::string Form(const std::string& Body)
{
    // Wraps Body in a root Form1 of class TForm with CRLF line ends; Body lines carry their own
    // two-space indent.
    return "object Form1: TForm\r\n" + Body + "end\r\n";
}

std::string Translator(const std::string& Properties, const std::string& Name = "Phrasemill1")
{
    // The default name is Phrasemill1; the properties need a four-space indent to sit inside it.
    return "  object " + Name + ": TPhrasemill\r\n" + Properties + "  end\r\n";
}

// Two translations, and originals listed out of index order: 'Can''t save' points at 1 and
// 'Cancel' at 0, so a reader that kept list positions instead of stored indexes would differ.
const std::string Table = "    Locale = 7\r\n"
                          "    Translations.Strings = (\r\n"
                          "      'Abbrechen'\r\n"
                          "      'Kann nicht speichern')\r\n"
                          "    ResStrings = (\r\n"
                          "      'Can''t save'\r\n"
                          "      1\r\n"
                          "      'Cancel'\r\n"
                          "      0)\r\n";

// Every value type of the text form, where the table does not look.
const std::string OtherValues = "    Int = -70000\r\n"
                                "    Big = 1099511627776\r\n"
                                "    QWord = 18446744073709551615\r\n"
                                "    Hex = $FF\r\n"
                                "    Floats = (1.5 0.1s 45000.25d 15000c 2.5c)\r\n"
                                "    Strings = ('a' #13#10 'Euro '#8364)\r\n"
                                "    Idents = (clRed Form1.Button1 True False nil Null)\r\n"
                                "    Null = Null\r\n"
                                "    Set = [akLeft, akTop]\r\n"
                                "    EmptySet = []\r\n"
                                "    Binary = {000102FF}\r\n"
                                "    Items = <\r\n"
                                "      item\r\n"
                                "        Caption = 'one'\r\n"
                                "        Sub = <item [2] A = (1 (2)) end>\r\n"
                                "      end>\r\n"
                                "    Empty = ()\r\n";

TEST(FormTables, TheTablesOfEveryFormOfTheTestDataAndTheDemo)
{
    std::vector<std::filesystem::path> files;
    // Both folders are scanned recursively, and every regular file counts, form or not; each one
    // must give the same result from both readers, an error included.
    for (const char* folder : {"tests/data", "demo/forms"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(PROJECT_DIR) + "/" + folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    // More than 40 files guard against a wrong PROJECT_DIR letting the loop pass over nothing.
    ASSERT_GT(files.size(), 40u);
    int forms = 0;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadBytes(file.string());
        ExpectSameTables(bytes, file.filename().string());
        // A file counts as a form when the reference reads it without an error line.
        forms += ReadThroughComponents(bytes, "form").starts_with("error ") ? 0 : 1;
    }
    // Most files there are no forms; those that are must be among them.
    EXPECT_GE(forms, 15);
}

TEST(FormTables, TablesAsTheLiveReaderReadsThem)
{
    // The first group holds tables both readers must read alike; the second holds values the live
    // reader rejects, where both must give the same message, the first fault in the document being
    // the one reported.
    const struct {
        const char* Name;
        std::string Text;
    } cases[] = {
        // --- tables
        {"a table", Form(Translator(Table))},
        {"no table", Form(Translator(""))},
        {"an empty table", Form(Translator("    Locale = 9\r\n    ResStrings = ()\r\n"))},
        {"no name, an unnamed root",
         "object TMainForm\r\n  object TPhrasemill\r\n    Locale = 7\r\n    ResStrings = ()\r\n  end\r\nend\r\n"},
        {"originals out of order and repeated, the later one kept",
         Form(Translator("    Translations.Strings = ('x' 'y' 'z')\r\n"
                         "    ResStrings = ('b' 0 'a' 1 'b' 2 'c' 0 'a' 2)\r\n"))},
        {"quotes, codes, UTF-8, wide strings",
         Form(Translator("    Translations.Strings = (\r\n"
                         "      'Zeile 1'#13#10'Zeile 2'\r\n"
                         "      'Gr''''üße'#9#0#255#128\r\n"
                         "      'Euro '#8364' und '#55357#56832\r\n"
                         "      ''\r\n"
                         "      'ü'#252)\r\n"
                         "    ResStrings = (\r\n"
                         "      'Line 1'#13#10'Line 2' 0 'Gr''üße' 1 'Euro '#8364 2 '' 3 #36#0 4)\r\n"))},
        {"long strings split over lines",
         Form(Translator("    Translations.Strings = (\r\n      '" + std::string(70, 't') + "' +\r\n      '" +
                         std::string(200, 'u') + "' + \r\n       '" + std::string(100, 'v') +
                         "' +\r\n      #8364)\r\n" + "    ResStrings = (\r\n      '" + std::string(64, 'o') +
                         "' +\r\n      '" + std::string(300, 'p') + "'\r\n      0)\r\n"))},
        {"every property again: the later one counts",
         Form(Translator(Table + "    Locale = 9\r\n    Translate = False\r\n    Translate = True\r\n" +
                         "    Translations.Strings = ('A' 'B' 'C')\r\n" + "    ResStrings = ('x' 2 'w' 0)\r\n" +
                         "    FileName = 'a.txt'\r\n    FileName = 'b.txt'\r\n"))},
        {"Translations again after ResStrings, still holding every index",
         Form(Translator(Table + "    Translations.Strings = ('eins' 'zwei' 'drei')\r\n"))},
        {"switched off, with a file",
         Form(Translator("    FileName = 'no such file.txt'\r\n    Translate = False\r\n" + Table))},
        {"nested translators, and translators in other objects",
         Form("  object Panel1: TPanel\r\n" + Translator(Table, "Inner") + "    object Deeper: TPanel\r\n" +
              Translator("    Locale = 12\r\n    ResStrings = ()\r\n  object Sub: TPhrasemill\r\n    Locale = 13\r\n"
                         "    end\r\n",
                         "Deepest") +
              "    end\r\n  end\r\n" + Translator(Table) + Translator("    Locale = 8\r\n", "Phrasemill2"))},
        {"a translator's other properties and values of every type are passed over",
         Form(Translator("    About = 'x'\r\n    Tag = 3\r\n    OnTranslate = Form1Translate\r\n    Left = 8\r\n"
                         "    Top = 16\r\n    Translations.Sorted = True\r\n    Translations.Strings.Count = 2\r\n"
                         "    Unknown.Path = 'x'\r\n" +
                         OtherValues + Table + "    Future = 42\r\n"))},
        {"other objects' values of every type are passed over",
         Form("  object Grid1: TStringGrid\r\n" + OtherValues + "  end\r\n" + Translator(Table))},
        {"property names in any case", Form(Translator("    locale = 7\r\n    TRANSLATIONS.strings = ('a')\r\n"
                                                       "    resstrings = ('b' 0)\r\n    translate = false\r\n"))},
        // --- what the live reader refuses
        {"a Locale that is no integer", Form(Translator("    Locale = 'x'\r\n"))},
        {"a Locale that is a float", Form(Translator("    Locale = 1.5\r\n"))},
        {"a Locale beyond 32 bits", Form(Translator("    Locale = 2147483648\r\n"))},
        {"a Locale of 64 bits within 32", Form(Translator("    Locale = -2147483648\r\n"))},
        {"Translate that is no Boolean", Form(Translator("    Translate = 1\r\n"))},
        {"Translate by the names of its values", Form(Translator("    Translate = false\r\n"))},
        {"Translate by an identifier that is none of them", Form(Translator("    Translate = Maybe\r\n"))},
        {"Translate nil", Form(Translator("    Translate = nil\r\n"))},
        {"a FileName that is no string", Form(Translator("    FileName = 3\r\n"))},
        {"Translations.Strings that is no list", Form(Translator("    Translations.Strings = 'a'\r\n"))},
        {"a translation that is no string",
         Form(Translator("    Translations.Strings = (\r\n      'a'\r\n      1)\r\n"))},
        {"ResStrings that is no list", Form(Translator("    ResStrings = 3\r\n"))},
        {"an original without its index",
         Form(Translator(
             "    Translations.Strings = ('a')\r\n    ResStrings = (\r\n      'a'\r\n      0\r\n      'b')\r\n"))},
        {"an original that is no string",
         Form(Translator("    Translations.Strings = ('a')\r\n    ResStrings = (1 0)\r\n"))},
        {"an index that is no integer",
         Form(Translator("    Translations.Strings = ('a')\r\n    ResStrings = ('a' 'b')\r\n"))},
        {"an index beyond 32 bits",
         Form(Translator("    Translations.Strings = ('a')\r\n    ResStrings = ('a' 4294967296)\r\n"))},
        {"an index outside Translations",
         Form(Translator("    Translations.Strings = ('a')\r\n    ResStrings = ('a' 1)\r\n"))},
        {"a negative index", Form(Translator("    Translations.Strings = ('a')\r\n    ResStrings = ('a' -1)\r\n"))},
        {"an index with no Translations at all", Form(Translator("    ResStrings = ('a' 0)\r\n"))},
        {"ResStrings before Translations",
         Form(Translator("    ResStrings = ('a' 0)\r\n    Translations.Strings = ('x')\r\n"))},
        {"Translations again, too short for ResStrings",
         Form(Translator(Table + "    Translations.Strings = ('eins')\r\n"))},
        {"a path through a property that holds no object", Form(Translator("    Locale.Value = 7\r\n"))},
        {"the first of two faults", Form(Translator("    Locale = 'x'\r\n    Translate = 2\r\n") +
                                         Translator("    FileName = 1\r\n", "Phrasemill2"))},
        {"a fault of a table and a damaged form further on",
         Form(Translator("    Locale = 'x'\r\n") + "  object Broken: TPanel\r\n    Caption = 'open\r\n  end\r\n")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        // Every case runs as text and, when the converter accepts it, as binary too.
        ExpectSameTablesBothWays(row.Text);
    }
}

// Strings in every type the binary form stores, integers in every width:
// what a text form cannot say.
TEST(FormTables, EveryStringTypeOfTheBinaryForm)
{
    // Builds a value of any string type: Bytes holds narrow content and Wide UTF-16 content,
    // whichever the type uses, the other being left empty.
    const auto string = [](rtl::TValueType Type, const std::string& Bytes, const std::u16string& Wide = {}) {
        rtl::TFormValue value = rtl::TFormValue::OfType(Type);
        value.Bytes = Bytes;
        value.Wide = Wide;
        return value;
    };
    const auto integer = [](rtl::TValueType Type, std::int64_t Value) {
        rtl::TFormValue value = rtl::TFormValue::OfType(Type);
        value.Int = Value;
        return value;
    };
    const auto list = [](std::vector<rtl::TFormValue> Items) {
        rtl::TFormValue value = rtl::TFormValue::OfType(rtl::vaList);
        value.Items = std::move(Items);
        return value;
    };
    // Writes a one-translator form straight to binary, so values keep types the text parser would
    // never produce, such as vaUString or an integer wider than needed.
    const auto form = [](std::vector<rtl::TFormProperty> Properties) {
        rtl::TFormObject root;
        root.ClassName = "TForm";
        root.Name = "Form1";
        rtl::TFormObject& translator = root.Children.emplace_back();
        translator.ClassName = "TPhrasemill";
        translator.Name = "Phrasemill1";
        translator.Properties = std::move(Properties);
        rtl::TMemoryStream stream;
        rtl::WriteBinaryForm(stream, root);
        return stream.DataString();
    };
    const rtl::TFormValue translations =
        list({string(rtl::vaLString, "long string"), string(rtl::vaWString, "", u"wide \u20ac"),
              string(rtl::vaUTF8String, "UTF-8 \xc3\xbc"), string(rtl::vaUString, "", u"unicode \xfc\xd800"),
              string(rtl::vaString, "short"), string(rtl::vaLString, std::string(70000, 'x'))});
    // The pairs mix every string type with every integer width; indexes 1, 2, 3, 0 and 5 all fall
    // within the six translations, 'e' pointing at the 70000-character one.
    const rtl::TFormValue originals =
        list({string(rtl::vaUString, "", u"\u20ac"), integer(rtl::vaInt64, 1), string(rtl::vaUTF8String, "b"),
              integer(rtl::vaInt16, 2), string(rtl::vaLString, "c"), integer(rtl::vaInt32, 3),
              string(rtl::vaWString, "", u"d"), integer(rtl::vaInt8, 0), string(rtl::vaString, "e"),
              integer(rtl::vaInt64, 5)});
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"every string type, every integer width",
         form({{"Locale", integer(rtl::vaInt64, 7), {}},
               {"Translations.Strings", translations, {}},
               {"ResStrings", originals, {}},
               {"FileName", string(rtl::vaWString, "", u"f\u00fcr.txt"), {}}})},
        {"a Locale of vaQWord", form({{"Locale", integer(rtl::vaQWord, 7), {}}})},
        {"Translate by an identifier", form({{"Translate", string(rtl::vaIdent, "fALSE"), {}}})},
        {"Translate Null", form({{"Translate", rtl::TFormValue::OfType(rtl::vaNull), {}}})},
        {"a Locale of vaCurrency", form({{"Locale", integer(rtl::vaCurrency, 7), {}}})},
        {"an index of vaInt64 beyond 32 bits",
         form({{"Translations.Strings", translations, {}},
               {"ResStrings", list({string(rtl::vaString, "a"), integer(rtl::vaInt64, 1LL << 40)}), {}}})},
    };
    // Each form exists only in binary, so the text run of ExpectSameTablesBothWays does not apply.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        ExpectSameTables(row.Bytes, "form.bin");
    }
}

TEST(FormTables, AFileNameMergesThePropertiesFileAsTheApplicationDoes)
{
    const streamtest::TTempDir dir;
    // The file sits in a temporary folder and is named by its full path, so MergeAsTheApplication
    // finds it as given, without the executable's folder.
    const std::string file = dir.File("texts.txt");
    streamtest::WriteBytes(file, "#1Form1.Res0%-1='Cancel'\r\n#1Form1.Res0%7='Abbrechen'\r\n"
                                 "#1Form1.Res1%-1='Help'\r\n#1Form1.Res1%7='Hilfe'\r\n"
                                 "#1Form1.Res2%-1='Zoom'\r\n#1Form1.Res2%9='Zoom fr'\r\n");
    const std::string fileName = "    FileName = '" + file + "'\r\n";
    // With Locale 7 and ResStrings present, the file's entries are merged into the table read from
    // the form.
    ExpectSameTablesBothWays(Form(Translator(fileName + Table)));
    // Without ResStrings the application merges nothing.
    ExpectSameTablesBothWays(Form(Translator(fileName + "    Locale = 7\r\n")));
    // ResStrings is present but empty, so the merge runs on an empty table under Locale 9.
    ExpectSameTablesBothWays(Form(Translator(fileName + "    Locale = 9\r\n    ResStrings = ()\r\n")));
}

// Cut short anywhere, a form must fail as the form tree's reader fails.
TEST(FormTables, FormsCutShortFailAsTheTreeReaderFails)
{
    // Two translators around a grid whose values cover every type, so cuts fall inside passed-over
    // values as well as inside tables.
    const std::string text = Form(Translator(OtherValues + Table) + "  object Grid1: TStringGrid\r\n" + OtherValues +
                                  "  end\r\n" + Translator(Table, "Phrasemill2"));
    const std::string binary = TextToBinary(text);
    // Every prefix of the binary is tried, together with the whole form with one extra byte
    // inserted at that position; each damaged copy must fail, or read, alike in both readers.
    for (std::size_t length = 0; length < binary.size(); ++length) {
        SCOPED_TRACE("binary cut at " + std::to_string(length));
        ExpectSameTables(binary.substr(0, length), "form.bin");
        ExpectSameTables(binary.substr(0, length) + "\x63" + binary.substr(length), "form.bin");
    }
    // One byte after the complete form must give the trailing-data error in both readers.
    ExpectSameTables(binary + "x", "form.bin");
    // The text is only cut short; inserted bytes are tried on the binary alone.
    for (std::size_t length = 0; length < text.size(); ++length) {
        SCOPED_TRACE("text cut at " + std::to_string(length));
        ExpectSameTables(text.substr(0, length), "form.txt");
    }
}

} // namespace
