/*
 * Exercises TReader and TWriter on the test components. Writing must match golden text and binary
 * forms, and only some properties are stored. The tests also cover the order Loaded runs in,
 * errors that name the place and leave nothing alive, unknown properties and unbound event names,
 * and the naming of roots under Application. One node of a form tree is read into a live
 * component, changed and written back. ReadText reads form text named form.txt and hands back the
 * root it built, or nothing when the caller gave the root. TMisuse gives a defined property that
 * breaks the rule of one value, to show that reading and writing both refuse it.
 */
#include "Scenarios.h"
#include "StreamTestSupport.h"
#include "TestComponents.h"

#include <Pml/Phrasemill.h>

#include <rtl/Application.h>
#include <rtl/Filer.h>
#include <rtl/FormFiles.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using streamtest::SameBytes;
using streamtest::TGadget;
using streamtest::TTestForm;

const std::string DataDir = STREAM_TEST_DATA_DIR;

// When Root is given, the reader fills it and the caller keeps it, so nothing is returned and
// nothing is freed twice.
std::unique_ptr<rtl::TComponent> ReadText(const std::string& Text, rtl::TComponent* Root = nullptr,
                                          bool IgnoreUnknown = true)
{
    rtl::TMemoryStream stream(Text);
    rtl::TReader reader(stream, "form.txt");
    reader.SetIgnoreUnknownProperties(IgnoreUnknown);
    rtl::TComponent* root = reader.ReadRootComponent(Root);
    return std::unique_ptr<rtl::TComponent>(Root == nullptr ? root : nullptr);
}

TGadget* Gadget(rtl::TComponent* Form, const std::string& Name)
{
    // Null when no component has that name or it is no TGadget.
    return dynamic_cast<TGadget*>(Form->FindComponent(Name));
}

TEST(ReaderWriter, ComponentsWriteTheGoldenFormsAndReadBackTheSame)
{
    // RichForm builds the form in code; writing it must give the golden files byte for byte.
    const auto form = streamtest::RichForm();
    const std::string text = streamtest::ReadBytes(DataDir + "/rich/form.txt");
    const std::string binary = streamtest::ReadBytes(DataDir + "/rich/form.bin");
    EXPECT_TRUE(SameBytes(text, streamtest::WriteForm(form.get(), rtl::TFormFormat::Text)));
    EXPECT_TRUE(SameBytes(binary, streamtest::WriteForm(form.get(), rtl::TFormFormat::Binary)));
    for (const std::string kind : {"form.txt", "form.bin"}) {
        SCOPED_TRACE(kind);
        // ReadComponentResFile tells the format from the file and makes the Application the owner
        // of the new root.
        std::unique_ptr<rtl::TComponent> read(rtl::ReadComponentResFile(DataDir + "/rich/" + kind));
        EXPECT_EQ(read->Owner(), rtl::Application);
        // Both files read back to the same component, so each writes the golden binary.
        EXPECT_TRUE(SameBytes(binary, streamtest::WriteForm(read.get(), rtl::TFormFormat::Binary)));
        // Gadget1's Buddy names Gadget2, which the form holds further on.
        EXPECT_EQ(Gadget(read.get(), "Gadget1")->Buddy, Gadget(read.get(), "Gadget2"));
    }
}

// The properties TWriter stores for a gadget: those not at their default,
// in declaration order, then the defined ones.
std::vector<std::string> StoredProperties(TGadget& Gadget)
{
    rtl::TFormObject node;
    // Writing to a tree node leaves the property names in order, with no stream to parse.
    rtl::TWriter(node).WriteComponentProperties(&Gadget);
    std::vector<std::string> names;
    for (const rtl::TFormProperty& property : node.Properties)
        names.push_back(property.Name);
    return names;
}

TEST(ReaderWriter, PropertiesAreStoredOnlyAwayFromTheirDefaults)
{
    using TNames = std::vector<std::string>;
    const struct {
        const char* Change;
        std::function<void(TGadget&)> Apply;
        TNames Expected;
    } cases[] = {
        // Big has no default and the collection is always written.
        {"nothing", [](TGadget&) {}, {"Big", "Items"}},
        {"Tag 3", [](TGadget& G) { G.SetTag(3); }, {"Tag", "Big", "Items"}},
        {"Count 1", [](TGadget& G) { G.Count = 1; }, {"Count", "Big", "Items"}},
        {"Enabled False", [](TGadget& G) { G.Enabled = false; }, {"Big", "Enabled", "Items"}},
        {"Shape square", [](TGadget& G) { G.Shape = streamtest::TShape::Square; }, {"Big", "Shape", "Items"}},
        {"Colors [clGreen]", [](TGadget& G) { G.Colors = 2; }, {"Big", "Colors", "Items"}},
        {"Caption", [](TGadget& G) { G.Caption = "x"; }, {"Big", "Caption", "Items"}},
        {"Ratio", [](TGadget& G) { G.Ratio = 0.5; }, {"Big", "Ratio", "Items"}},
        {"Lines", [](TGadget& G) { G.Lines()->Add("x"); }, {"Big", "Lines.Strings", "Items"}},
        {"Buddy", [](TGadget& G) { G.Buddy = &G; }, {"Big", "Items", "Buddy"}},
        {"OnChange", [](TGadget& G) { G.OnChange.Name = "FormChange"; }, {"Big", "Items", "OnChange"}},
        {"Left", [](TGadget& G) { G.SetDesignInfo(8); }, {"Big", "Items", "Left"}},
        {"Top", [](TGadget& G) { G.SetDesignInfo(8u << 16); }, {"Big", "Items", "Top"}},
        {"Data", [](TGadget& G) { G.Data = "x"; }, {"Big", "Items", "Data"}},
    };
    // Every row starts from a new gadget, so each list shows the effect of one change alone.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Change);
        TTestForm form(nullptr);
        auto* gadget = new TGadget(&form);
        gadget->SetName("Gadget1");
        row.Apply(*gadget);
        EXPECT_EQ(StoredProperties(*gadget), row.Expected);
    }
}

TEST(ReaderWriter, LoadedRunsForEveryComponentOnceTheWholeFormIsRead)
{
    // Gadget2 sits inside Gadget1 in the text; both belong to the form.
    const std::string text = "object Form1: TTestForm\n"
                             "  object Gadget1: TGadget\n"
                             "    Count = 1\n"
                             "    object Gadget2: TGadget\n"
                             "      Count = 2\n"
                             "    end\n"
                             "  end\n"
                             "  object Gadget3: TGadget\n"
                             "    Count = 3\n"
                             "  end\n"
                             "end\n";
    // The log is shared by all tests, so it is emptied before this read.
    streamtest::LoadedLog().clear();
    const auto form = ReadText(text);
    TGadget* gadgets[] = {Gadget(form.get(), "Gadget1"), Gadget(form.get(), "Gadget2"), Gadget(form.get(), "Gadget3")};
    // Gadget2 comes before Gadget1, which holds it in the text, and Gadget3 comes last, all after
    // the root.
    const std::vector<rtl::TComponent*> expectedOrder = {form.get(), gadgets[1], gadgets[0], gadgets[2]};
    EXPECT_EQ(streamtest::LoadedLog(), expectedOrder) << "the root first, then each component after those it holds";
    // The form still had csLoading when its Loaded ran.
    EXPECT_NE(static_cast<TTestForm*>(form.get())->StateInLoaded & rtl::csLoading, 0u);
    for (TGadget* gadget : gadgets) {
        ASSERT_NE(gadget, nullptr);
        EXPECT_EQ(gadget->Owner(), form.get());
        EXPECT_EQ(gadget->LoadedBeforeSetCount, 0) << "no Loaded before the whole form is read";
        // While Count was set, both csLoading and csReading were on; by Loaded only csLoading
        // remained, and after the read neither did.
        EXPECT_EQ(gadget->StateInSetCount & (rtl::csLoading | rtl::csReading), rtl::csLoading | rtl::csReading);
        EXPECT_EQ(gadget->StateInLoaded & (rtl::csLoading | rtl::csReading), rtl::csLoading);
        EXPECT_FALSE(gadget->HasState(rtl::csLoading));
    }
    EXPECT_FALSE(form->HasState(rtl::csLoading));
}

// Tells each row which exception class it expects.
enum class TError { ClassNotFound, Read };

TEST(ReaderWriter, BadFormsFailNamingThePlaceAndFreeWhatWasBuilt)
{
    const auto gadget = [](const std::string& Properties) {
        return "object Form1: TTestForm\n  object Gadget1: TGadget\n" + Properties + "  end\nend\n";
    };
    const struct {
        std::string Text;
        TError Error;
        std::string Message;
    } cases[] = {
        {"object Form1: TNope\nend\n", TError::ClassNotFound, "form.txt:1: Class TNope not found"},
        {"object Form1: TTestForm\n  object X: TNope\n  end\nend\n", TError::ClassNotFound,
         "form.txt:2: Class TNope not found"},
        {gadget("    Count = 'x'\n"), TError::Read,
         "form.txt:3: Error reading Form1.Gadget1.Count: a 32-bit integer expected, vaString found"},
        {gadget("    Shape = shHexagon\n"), TError::Read,
         "form.txt:3: Error reading Form1.Gadget1.Shape: 'shHexagon' is not a value of TShape"},
        {gadget("    Colors = [clRed, clPink]\n"), TError::Read,
         "form.txt:3: Error reading Form1.Gadget1.Colors: 'clPink' is not an element of TColors"},
        {gadget("    Colors = 3\n"), TError::Read,
         "form.txt:3: Error reading Form1.Gadget1.Colors: a set expected, vaInt8 found"},
        {gadget("    Lines.Strings = (\n      'a'\n      1)\n"), TError::Read,
         "form.txt:5: Error reading Form1.Gadget1.Lines.Strings: a string expected, vaInt8 found"},
        {gadget("    Caption.Size = 1\n"), TError::Read,
         "form.txt:3: Error reading Form1.Gadget1.Caption.Size: invalid property path: Caption holds no object"},
        {gadget("    Items = 3\n"), TError::Read,
         "form.txt:3: Error reading Form1.Gadget1.Items: nil, a collection or a component name expected, vaInt8 found"},
        {gadget("    OnChange = 'FormChange'\n"), TError::Read,
         "form.txt:3: Error reading Form1.Gadget1.OnChange: a method name expected, vaString found"},
        {gadget("    Left = 1.5\n"), TError::Read,
         "form.txt:3: Error reading Form1.Gadget1.Left: a 32-bit integer expected, vaExtended found"},
        {gadget("    Data = 'x'\n"), TError::Read,
         "form.txt:3: Error reading Form1.Gadget1.Data: binary data expected, vaString found"},
        {"object Form1: TTestForm\n  object Gadget1: TGadget\n  end\n  object Gadget1: TGadget\n  end\nend\n",
         TError::Read, "form.txt:4: A component named Gadget1 already exists"},
        {"object Form1: TTestForm\n  inherited Gadget9: TGadget\n  end\nend\n", TError::Read,
         "form.txt:2: Ancestor for 'Gadget9' not found"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Text);
        try {
            ReadText(row.Text);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EClassNotFound& error) {
            EXPECT_EQ(row.Error, TError::ClassNotFound);
            EXPECT_EQ(error.Message(), row.Message);
        } catch (const rtl::EReadError& error) {
            EXPECT_EQ(row.Error, TError::Read);
            EXPECT_EQ(error.Message(), row.Message);
        }
        EXPECT_EQ(streamtest::LiveTestForms(), 0) << "the form the reader constructed is freed";
    }
}

TEST(ReaderWriter, BinaryFormsNameTheByteOffset)
{
    // Tag takes an integer, so the string value fails.
    const std::string text = "object Form1: TTestForm\n  Tag = 'x'\nend\n";
    rtl::TMemoryStream stream(streamtest::TextToBinary(text));
    rtl::TReader reader(stream, "form.bin");
    try {
        reader.ReadRootComponent();
        FAIL() << "no exception";
    } catch (const rtl::EReadError& error) {
        // Offset 24 follows from the binary layout: the 4 signature bytes, the class TTestForm
        // with its length byte (10), the name Form1 (6) and the property name Tag (4) end at byte
        // 24, where the bad value begins.
        EXPECT_EQ(error.Message(),
                  "form.bin: offset 24: Error reading Form1.Tag: a 32-bit integer expected, vaString found");
    }
}

TEST(ReaderWriter, UnknownPropertiesAreSkippedUnlessAskedNotTo)
{
    const std::string text = "object Form1: TTestForm\n"
                             "  object Gadget1: TGadget\n"
                             "    Font.Style = [fsBold]\n"
                             "    Lines.Bar = (1 (2) <item A = 1 end>)\n"
                             "    Count = 4\n"
                             "  end\n"
                             "end\n";
    const auto form = ReadText(text);
    EXPECT_EQ(Gadget(form.get(), "Gadget1")->Count, 4);
    try {
        ReadText(text, nullptr, false);
        FAIL() << "no exception";
    } catch (const rtl::EReadError& error) {
        EXPECT_EQ(error.Message(), "form.txt:3: Error reading Form1.Gadget1.Font.Style: Unknown property Font.Style");
    }
}

TEST(ReaderWriter, EventsBindByNameAndUnknownNamesPassThrough)
{
    // Lines end in CR LF and hold the always stored Big and Items, so the form written back can
    // match this text exactly.
    const std::string text = "object Form1: TTestForm\r\n"
                             "  object Gadget1: TGadget\r\n"
                             "    Big = 0\r\n"
                             "    Items = <>\r\n"
                             "    OnChange = FormChange\r\n"
                             "  end\r\n"
                             "  object Gadget2: TGadget\r\n"
                             "    Big = 0\r\n"
                             "    Items = <>\r\n"
                             "    OnChange = NoSuchMethod\r\n"
                             "  end\r\n"
                             "end\r\n";
    const auto form = ReadText(text);
    TGadget* bound = Gadget(form.get(), "Gadget1");
    TGadget* unbound = Gadget(form.get(), "Gadget2");
    ASSERT_TRUE(bound->OnChange);
    // The bound handler is a method of the form and counts its calls there.
    bound->OnChange(bound);
    EXPECT_EQ(static_cast<TTestForm*>(form.get())->ChangeCalls, 1);
    // An unbound name is kept as text with no handler behind it, and it is written back unchanged.
    EXPECT_EQ(unbound->OnChange.Name, "NoSuchMethod");
    EXPECT_FALSE(unbound->OnChange);
    EXPECT_EQ(streamtest::WriteForm(form.get(), rtl::TFormFormat::Text), text);
}

TEST(ReaderWriter, RootsForApplicationGetNamesNoOtherFormHas)
{
    std::unique_ptr<rtl::TComponent> first(rtl::ReadComponentResFile(DataDir + "/rich/form.txt"));
    std::unique_ptr<rtl::TComponent> second(rtl::ReadComponentResFile(DataDir + "/rich/form.bin"));
    EXPECT_EQ(first->Name(), "Form1");
    // The Application already owns a Form1 from the first read, so the second root is renamed
    // Form1_1.
    EXPECT_EQ(second->Name(), "Form1_1");
    EXPECT_EQ(second->Owner(), rtl::Application);

    // A given instance is filled, not replaced.
    TTestForm given(nullptr);
    // With an instance given, the file's properties and components go into it and the same pointer
    // is returned.
    EXPECT_EQ(rtl::ReadComponentResFile(DataDir + "/rich/form.txt", &given), &given);
    // Tag 5 and the three components come from the rich form file.
    EXPECT_EQ(given.Tag(), 5);
    EXPECT_EQ(given.ComponentCount(), 3);
}

TEST(ReaderWriter, OneComponentOfAFormFileReadAndWrittenBack)
{
    // What a tool does: read one node into a live component, change it,
    // write it back. The form's properties the class does not know stay.
    rtl::TFormFile file;
    {
        rtl::TMemoryStream stream(std::string("object Gadget1: TGadget\n"
                                              "  Count = 1\n"
                                              "  Font.Style = [fsBold]\n"
                                              "  Caption = 'old'\n"
                                              "  object Child: TUnknown\n"
                                              "  end\n"
                                              "end\n"));
        // ReadForm only builds a tree, so the class TUnknown and the property Font.Style are kept
        // as they stand.
        file.Root = rtl::ReadForm(stream);
    }
    TTestForm form(nullptr);
    TGadget gadget(&form);
    // Reads the node's properties into the live gadget; Font.Style, unknown to it, is passed over
    // and the child is not built.
    rtl::TReader(file.Root).ReadComponentProperties(&gadget);
    EXPECT_EQ(gadget.Count, 1);
    EXPECT_EQ(gadget.Caption, "old");
    gadget.Caption = "new";
    // Writing into the same node rewrites the gadget's properties in class order, adds Big and
    // Items, which are always stored, and keeps Font.Style after them and the child as it was.
    rtl::TWriter(file.Root).WriteComponentProperties(&gadget);
    rtl::TMemoryStream text;
    rtl::WriteForm(text, file.Root, rtl::TFormFormat::Text);
    EXPECT_EQ(text.DataString(), "object Gadget1: TGadget\r\n"
                                 "  Count = 1\r\n"
                                 "  Big = 0\r\n"
                                 "  Caption = 'new'\r\n"
                                 "  Items = <>\r\n"
                                 "  Font.Style = [fsBold]\r\n"
                                 "  object Child: TUnknown\r\n"
                                 "  end\r\n"
                                 "end\r\n");
}

// A component whose defined property misuses the filer in the way Mode says.
class TMisuse : public rtl::TComponent {
public:
    // No owner and a fixed name, so the text forms below can name it Misuse1.
    TMisuse(std::string AMode) : rtl::TComponent(nullptr), Mode(std::move(AMode)) { SetName("Misuse1"); }
    void DefineProperties(rtl::TFiler* Filer) override
    {
        Filer->DefineProperty(
            "Bad",
            [this](rtl::TReader* Reader) {
                // Opens a list and, unless Mode is open list, closes it without reading any item.
                Reader->ReadListBegin();
                if (Mode != "open list")
                    Reader->ReadListEnd();
            },
            [this](rtl::TWriter* Writer) {
                // Always writes one empty list; open list leaves it open, and two values adds an
                // integer after it.
                Writer->WriteListBegin();
                if (Mode != "open list")
                    Writer->WriteListEnd();
                if (Mode == "two values")
                    Writer->WriteInteger(1);
            },
            true);
    }
    std::string Mode;
};

// Writing is refused after the defined property's writer returns, naming Bad; reading is refused
// with the form line and the path.
TEST(ReaderWriter, DefinedPropertiesMustReadAndWriteExactlyOneValue)
{
    const struct {
        const char* Mode;
        std::string Message;
    } writes[] = {
        {"two values", "Cannot write property Bad: 2 values where one belongs"},
        {"open list", "Cannot write property Bad: a list was begun and not ended"},
    };
    for (const auto& row : writes) {
        SCOPED_TRACE(row.Mode);
        // Each row gets a new TMisuse, since Mode is fixed when it is built.
        TMisuse misuse(row.Mode);
        try {
            streamtest::WriteForm(&misuse, rtl::TFormFormat::Text);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EWriteError& error) {
            EXPECT_EQ(error.Message(), row.Message);
        }
    }
    const struct {
        const char* Mode;
        std::string Text;
        std::string Message;
    } reads[] = {
        {"open list", "object Misuse1: TComponent\n  Bad = ()\nend\n",
         "form.txt:2: Error reading Misuse1.Bad: a list was not read to its end"},
        {"", "object Misuse1: TComponent\n  Bad = (\n    1)\nend\n",
         "form.txt:3: Error reading Misuse1.Bad: the end of the list expected, vaInt8 found"},
    };
    for (const auto& row : reads) {
        SCOPED_TRACE(row.Text);
        TMisuse misuse(row.Mode);
        try {
            // The misuse component is passed as the root, so the reader fills it and it is not
            // freed.
            ReadText(row.Text, &misuse);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EReadError& error) {
            EXPECT_EQ(error.Message(), row.Message);
        }
        // A failed read must still clear csLoading on the given root.
        EXPECT_FALSE(misuse.HasState(rtl::csLoading));
    }
}

} // namespace
