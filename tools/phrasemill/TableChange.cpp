#include "TableChange.h"

#include "Commands.h"
#include "FormDocument.h"
#include "TableReport.h"
#include "Writing.h"

#include <Pml/FormTableWriter.h>
#include <Pml/PropertiesFile.h>

#include <rtl/SysUtils.h>

namespace phrasemill {

int ChangeTable(
    const TCommandLine& Line, std::ostream& Err, const std::optional<std::string>& Source,
    const std::function<TChangeOutcome(TTranslatorTable& Translator, const std::string& DisplayName)>& Change)
{
    TFormDocument form(Line.Operands[0]);
    TTranslatorTable translator(std::move(SelectTranslator(form.Translators(), Line.Component, form.FileName())),
                                form.FileName());
    const Pml::TFormTranslator& read = translator.Translator();
    const std::string name = form.DisplayName(read);
    Pml::TTable& table = translator.Table();
    const bool inPropertiesFile = !read.FileName.empty();
    const std::string target = inPropertiesFile ? translator.PropertiesPath() : form.FileName();
    // The translator's object with the table as it now is, the rest of its
    // values as the form holds them, written as the component writes itself.
    // An unnamed translator is its class name in the reader's messages.
    const std::string componentPath = read.Name.empty() ? name + "TPhrasemill" : name;
    const auto asWritten = [&] {
        return Pml::WriteFormTranslator(ObjectAt(form.Root(), read.Path), table, form.FileName(), componentPath);
    };
    // Compared with the translator as read, not with the form's bytes, so
    // that a change that changes nothing leaves alone a form stored in other
    // types or another layout than the writer's.
    std::optional<rtl::TFormObject> unchanged;
    if (!inPropertiesFile)
        unchanged = asWritten();
    if (Source && !rtl::FileExists(*Source)) {
        Err << "phrasemill: " << *Source << ": no such file; " << target << " not written\n";
        return ExitNoFileToRead;
    }

    bool written = false;
    TChangeOutcome outcome;
    if (inPropertiesFile) {
        // A translation stored in the form would be overridden by the
        // file's lines when the application merges them, so the form stays.
        if (!translator.MergedPropertiesFile())
            translator.MergePropertiesFile();
        const auto before = PairsOf(table);
        outcome = Change(translator, name);
        if (outcome.Apply && PairsOf(table) != before) {
            Writing(target, [&] { Pml::SavePropertiesFile(table, read.OwnerName, target); });
            written = true;
        }
    } else {
        outcome = Change(translator, name);
        if (outcome.Apply) {
            const rtl::TFormObject changed = asWritten();
            if (!(changed == *unchanged))
                Writing(target, [&] { written = form.Replace(read.Path, changed); });
        }
    }
    if (!Line.Quiet)
        Err << "phrasemill: " << outcome.Report << "; " << target
            << (written         ? " written"
                : outcome.Apply ? " unchanged"
                                : " not written")
            << "\n";
    return ExitSuccess;
}

} // namespace phrasemill
