// A form file read in order to change one of its objects: its bytes, its
// kind, its tree and its translators as tables. Writing a changed object
// back touches nothing else.
#pragma once

#include "FormSplice.h"

#include <Pml/FormTables.h>

#include <rtl/FormTree.h>

#include <optional>
#include <string>
#include <vector>

namespace phrasemill {

class TFormDocument {
public:
    // Reads the form file, of either kind. Throws EFOpenError when it cannot
    // be opened, EReadError naming the file and the line or offset when it
    // is no form file or has data after the form.
    explicit TFormDocument(std::string FileName);

    const std::string& FileName() const { return FFileName; }
    rtl::TFormFormat Format() const { return FFormat; }
    const rtl::TFormObject& Root() const { return FRoot; }
    // Every translator of the form as read (Pml::ReadFormTranslators), read
    // when first asked for: a form converted needs none. Throws EReadError
    // for a translator whose table does not read.
    std::vector<Pml::TFormTranslator>& Translators();

    // "MainForm.Phrasemill1", for messages: the root's name (its class name
    // when it has none) and the translator's.
    std::string DisplayName(const Pml::TFormTranslator& Translator) const;

    // Stores Changed as the object at Path and replaces the file atomically,
    // in its kind: a binary file keeps every other byte, a text file every
    // other line (a text whose object shares lines with others is written
    // whole in the standard layout, with the line ends it had). Does nothing
    // and returns false when Changed equals the object as read.
    bool Replace(const TObjectPath& Path, const rtl::TFormObject& Changed);

private:
    // The tree of a form this document is about to write; an empty object
    // when the bytes do not read.
    rtl::TFormObject ReadBack(const std::string& Bytes) const;

    std::string FFileName;
    std::string FBytes;
    rtl::TFormFormat FFormat = rtl::TFormFormat::Binary;
    rtl::TFormObject FRoot;
    std::optional<std::vector<Pml::TFormTranslator>> FTranslators;
};

} // namespace phrasemill
