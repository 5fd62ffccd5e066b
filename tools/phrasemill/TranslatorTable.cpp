#include "TranslatorTable.h"

#include "Identifiers.h"

#include <Pml/PropertiesFile.h>

#include <rtl/SysUtils.h>

#include <utility>

namespace phrasemill {

namespace {

std::string NameList(const std::vector<Pml::TFormTranslator>& Translators)
{
    std::string names;
    for (const Pml::TFormTranslator& translator : Translators)
        names += (names.empty() ? "" : ", ") + translator.Name;
    return names;
}

} // namespace

Pml::TFormTranslator& SelectTranslator(std::vector<Pml::TFormTranslator>& Translators,
                                       const std::optional<std::string>& Name, const std::string& FormFileName)
{
    if (Translators.empty())
        throw ENoSuchTranslator(FormFileName + " holds no translator");
    if (!Name) {
        if (Translators.size() > 1)
            throw ENoSuchTranslator(FormFileName + " holds " + std::to_string(Translators.size()) + " translators (" +
                                    NameList(Translators) + "): name one with --component");
        return Translators.front();
    }
    for (Pml::TFormTranslator& translator : Translators)
        if (SameText(translator.Name, *Name))
            return translator;
    throw ENoSuchTranslator(FormFileName + " holds no translator named " + *Name + " (it holds " +
                            NameList(Translators) + ")");
}

TTranslatorTable::TTranslatorTable(Pml::TFormTranslator Translator, const std::string& FormFileName)
    : FTranslator(std::move(Translator))
{
    const std::string& fileName = FTranslator.FileName;
    if (fileName.empty())
        return;
    FPropertiesPath =
        fileName.find(rtl::PathDelim) != std::string::npos ? fileName : rtl::ExtractFilePath(FormFileName) + fileName;
    // The application merges the file while it reads ResStrings, so a form
    // without that property gets nothing from the file.
    if (FTranslator.StoresResStrings)
        FMergedPropertiesFile = MergePropertiesFile();
}

bool TTranslatorTable::MergePropertiesFile()
{
    return Pml::LoadPropertiesFile(FTranslator.Table, FTranslator.OwnerName, FPropertiesPath);
}

} // namespace phrasemill
