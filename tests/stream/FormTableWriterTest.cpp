// A translator's object written from its table (FormTableWriter.h) against
// the component's own writer: the form's object read into a live translator
// and written back with rtl::TWriter must give the same properties, in the
// same order and types, whatever the form held; and a value the component
// cannot read must fail with the reader's message.
#include "StreamTestSupport.h"

#include <Pml/FormTableWriter.h>
#include <Pml/FormTables.h>
#include <Pml/Phrasemill.h>

#include <rtl/Ascii.h>
#include <rtl/BinaryForm.h>
#include <rtl/Component.h>
#include <rtl/Filer.h>
#include <rtl/FormFiles.h>
#include <rtl/TextForm.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Builds a text form whose only child is the translator Phrasemill1, holding Properties and a
// TLabel child; root.Children.at(0) below is therefore always the translator. Each Properties line
// must carry its own four-space indent and newline.
std::string FormWith(const std::string& Properties)
{
    return "object Form1: TForm1\n  Caption = 'x'\n  object Phrasemill1: TPhrasemill\n" + Properties +
           "    object Child: TLabel\n    end\n  end\nend\n";
}

// Parses the bytes into the form tree, with "form.txt" as the name used in messages.
rtl::TFormObject ReadTree(const std::string& Bytes)
{
    rtl::TMemoryStream stream(Bytes);
    return rtl::ReadForm(stream, "form.txt");
}

std::string TextOf(const rtl::TFormObject& Object)
{
    rtl::TMemoryStream stream;
    rtl::WriteTextForm(stream, Object);
    return stream.DataString();
}

// What the component writes after reading Node, given the same change.
rtl::TFormObject WrittenByTheComponent(const rtl::TFormObject& Node, const std::function<void(Pml::TTable&)>& Change)
{
    // The reference path: Node is read into a live TPhrasemill under a root named Form1, the
    // change is applied to its table, and the component's properties are then written into a copy
    // of Node, so the result starts from Node's name, class and children.
    rtl::TComponent root(nullptr);
    root.SetName("Form1");
    auto* translator = new Pml::TPhrasemill(&root);
    translator->SetName(Node.Name);
    // A value the component cannot read throws EReadError here, and the second test takes that
    // message as the expected one.
    rtl::TReader(Node, "form.txt").ReadComponentProperties(translator, &root);
    Change(translator->Table());
    rtl::TFormObject written = Node;
    rtl::TWriter(written).WriteComponentProperties(translator, &root);
    return written;
}

rtl::TFormObject WrittenFromTheTable(const std::string& Bytes, const std::function<void(Pml::TTable&)>& Change)
{
    // The table reader reads the same bytes; FormWith puts one translator in the form, so exactly
    // one is expected.
    std::vector<Pml::TFormTranslator> translators = Pml::ReadFormTranslators(Bytes, "form.txt");
    EXPECT_EQ(translators.size(), 1u);
    Pml::TFormTranslator& translator = translators.front();
    Change(translator.Table);
    // The tree is read again from the bytes only to get the translator's node; the changed table
    // then supplies what the writer stores.
    const rtl::TFormObject root = ReadTree(Bytes);
    return Pml::WriteFormTranslator(root.Children.at(0), translator.Table, "form.txt", "Form1.Phrasemill1");
}

// Values in types wider than the writer's: what a binary form from another
// writer holds.
void Widen(rtl::TFormObject& Node)
{
    for (rtl::TFormProperty& property : Node.Properties) {
        rtl::TFormValue& value = property.Value;
        if (value.Type == rtl::vaInt8 || value.Type == rtl::vaInt16)
            value.Type = rtl::SameText(property.Name, "Tag") ? rtl::vaInt64 : rtl::vaInt32;
        // Only list items are retyped; a string stored directly as a property's value keeps its
        // type.
        for (rtl::TFormValue& item : value.Items)
            if (item.Type == rtl::vaString) {
                item.Type = rtl::vaUTF8String;
            }
    }
}

TEST(FormTableWriter, WritesWhatTheComponentWrites)
{
    const struct {
        const char* Title;
        std::string Properties;
    } rows[] = {
        {"the table and an event",
         "    Locale = 7\n    Translations.Strings = ('Abbrechen' '' 'Zeile'#13#10'zwei')\n"
         "    OnTranslate = Form1Translate\n    ResStrings = ('Cancel' 0 'Close' 1 'Line'#13#10'two' 2)\n"},
        {"every property of the component's",
         "    Tag = 5\n    About = 'ignored'\n    Left = 16\n    Top = 24\n    Locale = 1031\n"
         "    Translate = False\n    OnTranslated = Done\n    OnTranslate = nil\n    Translations.Strings = ('a')\n"
         "    ResStrings = ('A' 0)\n"},
        {"defaults are not stored, Locale always is",
         "    Tag = 0\n    Translate = True\n    Left = 0\n    ResStrings = ()\n"},
        {"names in any case, a later value winning",
         "    tag = 1\n    TAG = 2\n    locale = 9\n    translate = false\n    left = -1\n    resstrings = ()\n"},
        {"properties the component does not know keep their place after its own",
         "    Future = 42\n    Locale = 7\n    Font.Name = 'Tahoma'\n    Translations.Sorted = True\n"
         "    Left.Extra = 1\n    Translations.Strings = ('x')\n    ResStrings = ('X' 0)\n    Items = <\n"
         "      item\n        Caption = 'one'\n      end>\n"},
        {"no ResStrings and no Translations", "    Locale = 3\n"},
        {"translations nothing points at", "    Translations.Strings = ('a' 'b' 'c')\n    ResStrings = ('B' 1)\n"},
    };
    // Three changes for every row: none, setting the translation of an original that may exist and
    // of a new one, and clearing the table.
    const std::function<void(Pml::TTable&)> changes[] = {
        [](Pml::TTable&) {},
        [](Pml::TTable& Table) {
            Table.SetTranslation("Cancel", "Abbruch");
            Table.SetTranslation("Open", "Offen");
        },
        [](Pml::TTable& Table) { Table.Clear(); },
    };
    for (const auto& row : rows) {
        // Each row runs with the form's own types and with widened ones, under each change: 7 rows
        // × 2 × 3 = 42 cases.
        for (const bool wide : {false, true}) {
            for (std::size_t change = 0; change < std::size(changes); ++change) {
                SCOPED_TRACE(std::string(row.Title) + (wide ? ", wide types" : "") + ", change " +
                             std::to_string(change));
                rtl::TFormObject root = ReadTree(FormWith(row.Properties));
                if (wide)
                    Widen(root.Children.at(0));
                rtl::TMemoryStream binary;
                rtl::WriteBinaryForm(binary, root);
                // The expected side reads the tree directly, while the table side reads the binary
                // bytes, so the binary round trip is exercised as well.
                const rtl::TFormObject expected = WrittenByTheComponent(root.Children.at(0), changes[change]);
                const rtl::TFormObject written = WrittenFromTheTable(binary.DataString(), changes[change]);
                // Tree equality also checks the value types; the text comparison gives a readable
                // difference when the trees disagree.
                EXPECT_TRUE(written == expected);
                EXPECT_EQ(TextOf(written), TextOf(expected));
            }
        }
    }
}

TEST(FormTableWriter, AValueTheComponentCannotReadFailsAsReadingIt)
{
    // Each line gives a property a value of a type or range the component's reader rejects.
    const char* const rows[] = {
        "    Tag = 'x'\n",
        "    Left = 1.5\n",
        "    Top = 70000000000\n",
        "    Translate = Maybe\n",
        "    Translate = 1\n",
        "    Translate = nil\n",
        "    OnTranslate = 'Form1Translate'\n",
        "    About = 7\n",
        "    Locale = 'seven'\n",
        "    Translations.Strings = 'x'\n",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        const rtl::TFormObject root = ReadTree(FormWith(row));
        std::string expected;
        try {
            WrittenByTheComponent(root.Children.at(0), [](Pml::TTable&) {});
            ADD_FAILURE() << "the component read it";
        } catch (const rtl::EReadError& error) {
            expected = error.what();
        }
        // The table is empty, so the failure must come from reading the node and not from what the
        // table holds.
        const Pml::TTable table;
        try {
            Pml::WriteFormTranslator(root.Children.at(0), table, "form.txt", "Form1.Phrasemill1");
            ADD_FAILURE() << "written";
        } catch (const rtl::EReadError& error) {
            EXPECT_EQ(std::string(error.what()), expected);
        }
    }
}

TEST(FormTableWriter, RefusesATranslatorWhoseTableLivesInAPropertiesFile)
{
    const rtl::TFormObject root = ReadTree(FormWith("    FileName = 'texts.txt'\n"));
    // A translator with a FileName is refused with logic_error, not with a read error.
    EXPECT_THROW(Pml::WriteFormTranslator(root.Children.at(0), Pml::TTable(), "form.txt", "Form1.Phrasemill1"),
                 std::logic_error);
}

} // namespace
