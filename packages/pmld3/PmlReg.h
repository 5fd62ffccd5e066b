// The design-time editors of the translator and the unit's Register: the
// property editors of Translations and ResStrings, About and FileName, and
// the component editor with its three verbs.
#pragma once

#include <PmlDesign/DesignIntf.h>

#include <Pml/Visibility.h>

#include <string>

namespace Pml {

class TPhrasemill;

// Registers the editors and the palette page "Corvane" with the host. Found
// by the host under the unit's name; the only symbol the package exports
// besides its info table.
__attribute__((visibility("default"))) void Register();

// Translations and ResStrings: "[Resource Editor]"; the ellipsis opens the
// editor dialog, and OK marks the form changed.
class PML_HIDDEN TResourceEditor : public PmlDesign::TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    std::string EditorClassName() const override { return "TResourceEditor"; }
    void Edit() override;
    PmlDesign::TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
};

// About: "(About...)"; the ellipsis shows the About box.
class PML_HIDDEN TResAboutProperty : public PmlDesign::TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    std::string EditorClassName() const override { return "TResAboutProperty"; }
    void Edit() override;
    PmlDesign::TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
};

// FileName: typed, or chosen in a file dialog.
class PML_HIDDEN TResFileNameProperty : public PmlDesign::TStringProperty {
public:
    using TStringProperty::TStringProperty;
    std::string EditorClassName() const override { return "TResFileNameProperty"; }
    void Edit() override;
    PmlDesign::TPropertyAttributes GetAttributes() override;
};

// The context menu of a translator: the editor dialog, the About box and
// the help.
class PML_HIDDEN TPhrasemillEditor : public PmlDesign::TComponentEditor {
public:
    using TComponentEditor::TComponentEditor;
    std::string EditorClassName() const override { return "TPhrasemillEditor"; }
    void ExecuteVerb(int Index) override;
    std::string GetVerb(int Index) override;
    int GetVerbCount() override;
};

// The help verb's command line.
inline constexpr const char* HelpCommandLine = "WINHLP32.EXE PML.HLP";

} // namespace Pml
