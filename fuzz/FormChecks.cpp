/*
 * Checks the form pipeline in two ways: a binary form converted to text and back must give the
 * same binary on a second round, and live components read from a form tree must write the same
 * binary twice. The converters wrap the rtl conversions in memory streams. Before the first read,
 * every FileName property in the tree is pointed at a scratch properties file; after it, each
 * translator's file name is cleared so that writes keep the table inside the form. The loaded log
 * is cleared after each read.
 */
#include "FormChecks.h"

#include "ArmedInterception.h"
#include "Checks.h"
#include "Scratch.h"
#include "TestComponents.h"

#include <Pml/Phrasemill.h>

#include <rtl/Component.h>
#include <rtl/Filer.h>
#include <rtl/FormFiles.h>
#include <rtl/Streams.h>

#include <memory>

namespace pmlfuzz {

namespace {

// Exceptions from the conversion are not caught here; callers choose which ones end a check
// quietly.
std::string BinaryToText(const std::string& Binary)
{
    rtl::TMemoryStream input(Binary);
    rtl::TMemoryStream output;
    rtl::ObjectBinaryToText(input, output);
    return output.DataString();
}

std::string TextToBinary(const std::string& Text)
{
    rtl::TMemoryStream input(Text);
    rtl::TMemoryStream output;
    rtl::ObjectTextToBinary(input, output);
    return output.DataString();
}

// A properties file with lines for a translator on Form1, made once.
const std::string& ScratchPropertiesFile()
{
    // The lambda runs on the first call only, so the file is written once per process and every
    // later call returns the same path.
    static const std::string FileName = [] {
        const std::string name = ScratchFile("form-texts.txt");
        WriteBytes(name, "#1Form1.Res0%-1='Cancel'\r\n#1Form1.Res0%7='Abbrechen'\r\n"
                         "#1Form1.Res1%-1='Help'\r\n#1Form1.Res1%9='Aide'\r\n");
        return name;
    }();
    return FileName;
}

// Recurses through the whole tree, so any object of any class with a FileName property is
// redirected before the reader sees it.
void PointFileNamesAt(rtl::TFormObject& Object, const std::string& FileName)
{
    if (rtl::TFormProperty* property = Object.FindProperty("FileName"))
        property->Value = rtl::TFormValue::FromString(FileName);
    for (rtl::TFormObject& child : Object.Children)
        PointFileNamesAt(child, FileName);
}

// With no file name a translator writes its table into the form and leaves
// the file system alone.
void ForgetFileNames(rtl::TComponent& Component)
{
    // The dynamic_cast skips components that are not translators; the recursion covers every
    // component each one owns.
    if (auto* translator = dynamic_cast<Pml::TPhrasemill*>(&Component))
        translator->SetFileName({});
    for (int i = 0; i < Component.ComponentCount(); ++i)
        ForgetFileNames(*Component.Components(i));
}

std::string WriteLive(rtl::TComponent& Root)
{
    rtl::TMemoryStream stream;
    rtl::TWriter writer(stream, rtl::TFormFormat::Binary);
    writer.WriteRootComponent(&Root);
    return stream.DataString();
}

} // namespace

std::optional<std::string> CheckBinaryTextRoundTrip(const std::string& Binary)
{
    std::string binary;
    try {
        // Only EWriteError ends the check quietly; any other exception propagates and fails the
        // input.
        binary = TextToBinary(BinaryToText(Binary));
    } catch (const rtl::EWriteError&) {
        return std::nullopt;
    }
    // The first round's output is returned instead of Binary, because that first round may store
    // values differently from the input.
    RequireSame(binary, TextToBinary(BinaryToText(binary)), "binary -> text -> binary gives the same binary");
    return binary;
}

void CheckLiveComponents(rtl::TFormObject Form)
{
    KeepInterceptionArmed();
    PointFileNamesAt(Form, ScratchPropertiesFile());
    std::unique_ptr<rtl::TComponent> root;
    try {
        rtl::TReader reader(Form, "form");
        // The reader rejects a form through EReadError or EClassNotFound, which leaves root null;
        // any other exception fails the input.
        root.reset(reader.ReadRootComponent());
    } catch (const rtl::EReadError&) {
    } catch (const rtl::EClassNotFound&) {
    }
    streamtest::LoadedLog().clear();
    if (!root)
        return;
    // Done before writing, so that each translator writes its table into the form.
    ForgetFileNames(*root);
    const std::string written = WriteLive(*root);
    // Freed before the second read, so only one tree of live components exists at a time.
    root.reset();

    rtl::TMemoryStream stream(written);
    // Nothing is caught here: the reader must accept whatever the writer produced.
    root.reset(rtl::TReader(stream, "written").ReadRootComponent());
    streamtest::LoadedLog().clear();
    RequireSame(written, WriteLive(*root), "live components read from what they wrote write the same again");
}

} // namespace pmlfuzz
