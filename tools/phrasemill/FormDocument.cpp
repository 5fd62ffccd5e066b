#include "FormDocument.h"

#include <rtl/BinaryForm.h>
#include <rtl/Files.h>
#include <rtl/FormFiles.h>
#include <rtl/Streams.h>
#include <rtl/TextForm.h>
#include <rtl/TextLines.h>

#include <optional>
#include <utility>

namespace phrasemill {

namespace {

// The whole form in the standard layout, with the given line ends.
std::string WholeText(const rtl::TFormObject& Root, std::string_view LineEnd)
{
    rtl::TMemoryStream stream;
    rtl::WriteTextForm(stream, Root);
    if (LineEnd == "\r\n")
        return stream.DataString();
    std::string text;
    for (const std::string_view line : rtl::SplitLines(stream.DataString()))
        (text += line) += LineEnd;
    return text;
}

} // namespace

TFormDocument::TFormDocument(std::string FileName) : FFileName(std::move(FileName))
{
    FBytes = rtl::ReadWholeFile(FFileName);
    rtl::TMemoryStream stream(FBytes);
    FRoot = rtl::ReadForm(stream, FFileName, &FFormat);
    // A text form reads to its end; a binary one stops after the root.
    if (stream.Position() != stream.Size()) {
        rtl::TSourcePosition position;
        position.Offset = stream.Position();
        throw rtl::EReadError(rtl::DescribePosition(FFileName, position) + ": Data after the end of the form");
    }
}

std::vector<Pml::TFormTranslator>& TFormDocument::Translators()
{
    if (!FTranslators)
        FTranslators = Pml::ReadFormTranslators(FBytes, FFileName);
    return *FTranslators;
}

std::string TFormDocument::DisplayName(const Pml::TFormTranslator& Translator) const
{
    return (FRoot.Name.empty() ? FRoot.ClassName : FRoot.Name) + "." + Translator.Name;
}

rtl::TFormObject TFormDocument::ReadBack(const std::string& Bytes) const
{
    rtl::TMemoryStream stream(Bytes);
    try {
        return rtl::ReadForm(stream, FFileName);
    } catch (const rtl::EReadError&) {
        return {};
    }
}

bool TFormDocument::Replace(const TObjectPath& Path, const rtl::TFormObject& Changed)
{
    if (ObjectAt(FRoot, Path) == Changed)
        return false;
    rtl::TFormObject root = FRoot;
    ObjectAt(root, Path) = Changed;

    std::optional<std::string> bytes = FFormat == rtl::TFormFormat::Binary
                                           ? SpliceBinaryObject(FBytes, FRoot, Path, Changed)
                                           : SpliceTextObject(FBytes, FRoot, Path, Changed);
    // The splice relies on positions and layout; the form it gives must read
    // back as the changed tree, or the whole form is written instead.
    if (bytes && !(ReadBack(*bytes) == root))
        bytes.reset();
    if (!bytes) {
        if (FFormat == rtl::TFormFormat::Binary) {
            rtl::TMemoryStream stream;
            rtl::WriteBinaryForm(stream, root);
            bytes = stream.DataString();
        } else {
            bytes = WholeText(root, LineEndOf(FBytes));
        }
    }
    rtl::WriteFileAtomic(FFileName, *bytes);
    FBytes = std::move(*bytes);
    // Read again, so that positions fit the new bytes.
    FRoot = ReadBack(FBytes);
    return true;
}

} // namespace phrasemill
