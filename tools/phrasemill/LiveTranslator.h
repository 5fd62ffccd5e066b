// One translator of a form file as a live component, owned by a stand-in for
// the form's root component (same name and class), so that it keys its
// properties-file lines as the application does. It is designing under a
// design host for FORM (see DesignHost.h).
#pragma once

#include "DesignHost.h"

#include <Pml/Phrasemill.h>

#include <rtl/Component.h>
#include <rtl/FormTree.h>

#include <string>
#include <utility>

namespace phrasemill {

// A component that passes for the form's root: its name and class name.
class TStandInRoot : public rtl::TComponent {
public:
    explicit TStandInRoot(std::string ClassName) : rtl::TComponent(nullptr), FClassName(std::move(ClassName)) {}
    std::string ClassName() const override { return FClassName; }

private:
    std::string FClassName;
};

class TLiveTranslator {
public:
    // Reads Node, a translator of the form Root read from FormFileName, with
    // the table the application sees: the table the form keeps and, when
    // FileName is set and the form holds the ResStrings property, the lines
    // of the properties file FileName (as it stands when it has a
    // directory, else beside the form) when that file exists. Throws
    // EReadError naming the form file and the line or offset, and what
    // LoadFrom throws for a bad properties file.
    TLiveTranslator(const rtl::TFormObject& Root, const rtl::TFormObject& Node, const std::string& FormFileName);
    TLiveTranslator(const TLiveTranslator&) = delete;
    TLiveTranslator& operator=(const TLiveTranslator&) = delete;

    Pml::TPhrasemill& Translator() const { return *FTranslator; }
    // "MainForm.Phrasemill1", for messages.
    std::string DisplayName() const;

    // Where the application finds the properties file FileName names: as
    // it stands when it has a directory, else beside the form. Empty when
    // FileName is.
    const std::string& PropertiesPath() const { return FPropertiesPath; }
    // The properties file was merged into the table while reading Node.
    bool MergedPropertiesFile() const { return FMergedPropertiesFile; }

    // Node with the translator's properties as they now are; its header,
    // children and the properties the translator does not know are kept.
    // Only for a translator whose FileName is empty: writing one with a
    // FileName would save its table into that file.
    rtl::TFormObject WrittenInto(const rtl::TFormObject& Node);

private:
    TDesignHost FHost;
    TStandInRoot FRoot;
    Pml::TPhrasemill* FTranslator; // owned by FRoot
    std::string FPropertiesPath;
    bool FMergedPropertiesFile = false;
};

} // namespace phrasemill
