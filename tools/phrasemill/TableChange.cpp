#include "TableChange.h"

#include "Commands.h"
#include "FormDocument.h"
#include "Table.h"
#include "TranslatorNodes.h"
#include "Writing.h"

#include <rtl/SysUtils.h>

namespace phrasemill {

int ChangeTable(const TCommandLine& Line, std::ostream& Err, const std::optional<std::string>& Source,
                const std::function<TChangeOutcome(TLiveTranslator& Live)>& Change)
{
    TFormDocument form(Line.Operands[0]);
    const TTranslatorNode node = SelectTranslator(form.Root(), Line.Component, form.FileName());
    TLiveTranslator live(form.Root(), *node.Node, form.FileName());
    Pml::TPhrasemill& translator = live.Translator();
    const bool inPropertiesFile = !translator.FileName().empty();
    const std::string target = inPropertiesFile ? live.PropertiesPath() : form.FileName();
    if (Source && !rtl::FileExists(*Source)) {
        Err << "phrasemill: " << *Source << ": no such file; " << target << " not written\n";
        return ExitNoFileToRead;
    }

    bool written = false;
    TChangeOutcome outcome;
    if (inPropertiesFile) {
        // A translation stored in the form would be overridden by the
        // file's lines when the application merges them, so the form stays.
        if (!live.MergedPropertiesFile())
            translator.LoadFrom(target);
        const auto before = PairsOf(translator);
        outcome = Change(live);
        if (outcome.Apply && PairsOf(translator) != before) {
            Writing(target, [&] { translator.SaveTo(target); });
            written = true;
        }
    } else {
        // Compared with the translator as read, not with the form's bytes,
        // so that a change that changes nothing leaves alone a form stored
        // in other types or another layout than the writer's.
        const rtl::TFormObject unchanged = live.WrittenInto(*node.Node);
        outcome = Change(live);
        if (outcome.Apply) {
            const rtl::TFormObject changed = live.WrittenInto(*node.Node);
            if (!(changed == unchanged))
                Writing(target, [&] { written = form.Replace(node.Path, changed); });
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
