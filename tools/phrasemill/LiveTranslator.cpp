#include "LiveTranslator.h"

#include "Identifiers.h"

#include <rtl/Filer.h>
#include <rtl/Streams.h>
#include <rtl/SysUtils.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace phrasemill {

namespace {

// A name the form holds that no component may take is the form's fault.
void SetNameFrom(rtl::TComponent& Component, const rtl::TFormObject& Object, const std::string& FormFileName)
{
    try {
        Component.SetName(Object.Name);
    } catch (const rtl::EComponentError& error) {
        throw rtl::EReadError(rtl::DescribePosition(FormFileName, Object.Position) + ": " + error.Message());
    }
}

} // namespace

TLiveTranslator::TLiveTranslator(const rtl::TFormObject& Root, const rtl::TFormObject& Node,
                                 const std::string& FormFileName)
    : FHost(FormFileName), FRoot(Root.ClassName)
{
    SetNameFrom(FRoot, Root, FormFileName);
    FRoot.SetDesigning(true);
    FTranslator = new Pml::TPhrasemill(&FRoot);
    SetNameFrom(*FTranslator, Node, FormFileName);

    // Reading FileName before ResStrings would make the reader merge the
    // properties file from wherever the current directory is; it is read
    // last, and the file merged below from beside the form.
    rtl::TFormObject stored = Node;
    std::stable_partition(stored.Properties.begin(), stored.Properties.end(),
                          [](const rtl::TFormProperty& Property) { return !SameText(Property.Name, "FileName"); });
    rtl::TReader reader(stored, FormFileName);
    reader.ReadComponentProperties(FTranslator, &FRoot);

    // The application merges the file while it reads ResStrings, so a form
    // without that property gets nothing from the file.
    const std::string& fileName = FTranslator->FileName();
    if (fileName.empty())
        return;
    FPropertiesPath =
        fileName.find(rtl::PathDelim) != std::string::npos ? fileName : FTranslator->GetAppDir() + fileName;
    if (Node.FindProperty("ResStrings") != nullptr)
        FMergedPropertiesFile = FTranslator->LoadFrom(FPropertiesPath);
}

std::string TLiveTranslator::DisplayName() const
{
    const std::string root = FRoot.Name().empty() ? FRoot.ClassName() : FRoot.Name();
    return root + "." + FTranslator->Name();
}

rtl::TFormObject TLiveTranslator::WrittenInto(const rtl::TFormObject& Node)
{
    if (!FTranslator->FileName().empty())
        throw std::logic_error("a translator with a FileName would save its table while being written");
    rtl::TFormObject written = Node;
    rtl::TWriter(written).WriteComponentProperties(FTranslator, &FRoot);
    return written;
}

} // namespace phrasemill
