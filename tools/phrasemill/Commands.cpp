#include "Commands.h"

#include "FormDocument.h"
#include "LiveTranslator.h"
#include "TranslatorNodes.h"

#include <rtl/FormFiles.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace phrasemill {

namespace {

using Pml::TPhrasemill;

int List(const std::string& FormFile, std::ostream& Out)
{
    const TFormDocument form(FormFile);
    std::string lines;
    for (const TTranslatorNode& node : FindTranslators(form.Root())) {
        const TLiveTranslator live(form.Root(), *node.Node, form.FileName());
        const TPhrasemill& translator = live.Translator();
        const rtl::TStrings& originals = *translator.ResStrings();
        int translated = 0;
        for (int i = 0; i < originals.Count(); ++i)
            translated += translator.TranslationOf(originals.Strings(i)).empty() ? 0 : 1;
        lines += translator.Name() + '\t' + std::to_string(translator.Locale()) + '\t' +
                 (translator.Translate() ? "True" : "False") + '\t' + TPhrasemill::WriteString(translator.FileName()) +
                 '\t' + std::to_string(originals.Count()) + '\t' + std::to_string(translated) + '\n';
    }
    Out << lines;
    return ExitSuccess;
}

int Show(const std::string& FormFile, const std::optional<std::string>& Component, std::ostream& Out)
{
    const TFormDocument form(FormFile);
    const TTranslatorNode node = SelectTranslator(form.Root(), Component, form.FileName());
    const TLiveTranslator live(form.Root(), *node.Node, form.FileName());
    const TPhrasemill& translator = live.Translator();
    const rtl::TStrings& originals = *translator.ResStrings();
    std::string lines;
    for (int i = 0; i < originals.Count(); ++i) {
        const std::string original = originals.Strings(i);
        lines += TPhrasemill::WriteString(original) + '\t' +
                 TPhrasemill::WriteString(translator.TranslationOf(original)) + '\n';
    }
    Out << lines;
    return ExitSuccess;
}

// Export and save: the table goes into a file; the form stays as it is.
template <class Operation>
int WriteTableOut(const TCommandLine& Line, Operation&& Write)
{
    const TFormDocument form(Line.Operands[0]);
    const TTranslatorNode node = SelectTranslator(form.Root(), Line.Component, form.FileName());
    const TLiveTranslator live(form.Root(), *node.Node, form.FileName());
    Write(live.Translator(), Line.Operands[1]);
    return ExitSuccess;
}

// Translate and load: a file changes the table, which goes back into the
// form. Read returns false when the file does not exist.
template <class Operation>
int ChangeTable(const TCommandLine& Line, std::ostream& Err, Operation&& Read)
{
    TFormDocument form(Line.Operands[0]);
    const TTranslatorNode node = SelectTranslator(form.Root(), Line.Component, form.FileName());
    TLiveTranslator live(form.Root(), *node.Node, form.FileName());
    // Such a table lives in the properties file: a change that the form kept
    // would be overridden by the file's lines when the application merges
    // them, and the file itself is only written on request (save).
    if (!live.Translator().FileName().empty())
        throw ERefused(form.FileName() + ": " + live.DisplayName() + " keeps its table in the properties file " +
                       live.Translator().FileName() + "; " + CommandName(Line.Command) +
                       " changes only tables kept in the form, and only save writes properties files");
    // Compared with the translator as read, not with the form's bytes, so
    // that an operation that changes nothing leaves alone a form stored in
    // other types or another layout than the writer's.
    const rtl::TFormObject unchanged = live.WrittenInto(*node.Node);
    if (!Read(live.Translator(), Line.Operands[1])) {
        Err << "phrasemill: " << Line.Operands[1] << ": no such file; " << form.FileName() << " not written\n";
        return ExitNoFileToRead;
    }
    const rtl::TFormObject changed = live.WrittenInto(*node.Node);
    if (!(changed == unchanged))
        form.Replace(node.Path, changed);
    return ExitSuccess;
}

int Convert(const std::string& Input, const std::string& Output)
{
    const TFormDocument form(Input);
    rtl::WriteFormFile(Output, form.Root(),
                       form.Format() == rtl::TFormFormat::Binary ? rtl::TFormFormat::Text : rtl::TFormFormat::Binary);
    return ExitSuccess;
}

} // namespace

int RunCommand(const TCommandLine& Line, std::ostream& Out, std::ostream& Err)
{
    switch (Line.Command) {
    case TCommand::List:
        return List(Line.Operands[0], Out);
    case TCommand::Show:
        return Show(Line.Operands[0], Line.Component, Out);
    case TCommand::Export:
        return WriteTableOut(Line, [](TPhrasemill& Translator, const std::string& File) { Translator.TranslateTo(File); });
    case TCommand::Save:
        return WriteTableOut(Line, [](TPhrasemill& Translator, const std::string& File) { Translator.SaveTo(File); });
    case TCommand::Translate:
        return ChangeTable(Line, Err,
                           [](TPhrasemill& Translator, const std::string& File) { return Translator.TranslateFrom(File); });
    case TCommand::Load:
        return ChangeTable(Line, Err,
                           [](TPhrasemill& Translator, const std::string& File) { return Translator.LoadFrom(File); });
    case TCommand::Convert:
        return Convert(Line.Operands[0], Line.Operands[1]);
    case TCommand::Edit:
        return Edit(Line);
    case TCommand::Help:
        break;
    }
    throw std::logic_error("RunCommand: help is no operation");
}

} // namespace phrasemill
