// One translator of a form file as the commands work on it: read as a table
// (Pml/FormTables.h), with the table the application sees once it has read
// the form, and where that table lives when its FileName is set.
#pragma once

#include <Pml/FormTables.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace phrasemill {

// A form that does not hold the translator a command needs.
class ENoSuchTranslator : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The translator named Name (compared without case), or the only one when
// Name is not given. Throws ENoSuchTranslator naming FormFileName and the
// translators it holds.
Pml::TFormTranslator& SelectTranslator(std::vector<Pml::TFormTranslator>& Translators,
                                       const std::optional<std::string>& Name, const std::string& FormFileName);

class TTranslatorTable {
public:
    // Translator, read from the form file FormFileName, with the table the
    // application sees: the table the form keeps and, when FileName is set
    // and the form holds the ResStrings property (whose reading merges the
    // file in the application), the owner's lines of the properties file
    // when it exists. Throws what the load of a bad properties file throws.
    TTranslatorTable(Pml::TFormTranslator Translator, const std::string& FormFileName);

    const Pml::TFormTranslator& Translator() const { return FTranslator; }
    Pml::TTable& Table() { return FTranslator.Table; }
    const Pml::TTable& Table() const { return FTranslator.Table; }

    // Where the application finds the properties file FileName names: as it
    // stands when it has a directory, else beside the form (the program
    // that loads the form ships with the files beside it; the current
    // directory is wherever the user happens to be). Empty when FileName is.
    const std::string& PropertiesPath() const { return FPropertiesPath; }
    // The properties file was merged into the table while reading.
    bool MergedPropertiesFile() const { return FMergedPropertiesFile; }
    // Merges the owner's lines of the properties file into the table,
    // whether or not the application would; false when the file does not
    // exist.
    bool MergePropertiesFile();

private:
    Pml::TFormTranslator FTranslator;
    std::string FPropertiesPath;
    bool FMergedPropertiesFile = false;
};

} // namespace phrasemill
