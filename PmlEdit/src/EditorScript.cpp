/*
 * Reads an editor script, one step per line, and plays it on the editor dialog. Parse sorts each
 * line into one of two places. Some lines are scripted answers, which stand in for the user's
 * replies to dialogs while a TPlayer's scope lives. The others are steps that act on the dialog's
 * widgets. Play builds a TPlayer whose watcher waits for the first TResEditor to be shown. It then
 * runs the steps from a zero timer inside the editor's modal loop. After the modal run, Check
 * throws the first failure, the first mismatched answer, or answers left over.
 */
#include <PmlEdit/EditorScript.h>

#include <PmlEdit/ResEditor.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace PmlEdit {

namespace {

// The only names a key step accepts: Parse rejects any other name, and Step sends the Qt key
// paired with the name.
const std::pair<const char*, int> KeyNames[] = {
    {"PageDown", Qt::Key_PageDown}, {"PageUp", Qt::Key_PageUp}, {"Insert", Qt::Key_Insert},
    {"Delete", Qt::Key_Delete},     {"Escape", Qt::Key_Escape},
};

// Sends the press and its release straight to Target, outside the event queue, so the widget has
// handled both by the time SendKey returns.
void SendKey(QWidget* Target, int Key, const QString& Text = {})
{
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Target, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Target, &release);
}

} // namespace

TEditorScript TEditorScript::Parse(const std::string& Text, const std::string& FileName)
{
    TEditorScript script;
    script.FFileName = FileName;
    std::istringstream lines(Text);
    std::string line;
    // number counts every line, blank and comment lines too, so an error names the line as it
    // stands in the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        // A file with CR LF line ends leaves a CR at the end of each line after getline; it is
        // dropped here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t space = line.find(' ');
        const std::string verb = line.substr(0, space);
        // Everything after the first space is the argument, read as UTF-8; a line without a space
        // has an empty argument. A literal backslash-n stands for a line break, so "type a\nb"
        // types a, then Return, then b.
        QString argument = space == std::string::npos ? QString() : QString::fromUtf8(line.substr(space + 1));
        argument.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        const auto fail = [&](const std::string& What) {
            throw std::runtime_error(FileName + ":" + std::to_string(number) + ": " + What);
        };
        // Answer verbs only go into FAnswers, in file order, wherever they stand among the steps;
        // they are used up when the editor asks a question, not at any step.
        if (verb == "yes")
            script.FAnswers.Yes();
        else if (verb == "no")
            script.FAnswers.No();
        else if (verb == "ok")
            script.FAnswers.Ok();
        else if (verb == "input")
            script.FAnswers.Input(argument);
        else if (verb == "input-cancel")
            script.FAnswers.CancelInput();
        else if (verb == "file")
            script.FAnswers.File(argument);
        else if (verb == "file-cancel")
            script.FAnswers.CancelFile();
        else if (verb == "row" || verb == "type" || verb == "page" || verb == "click" || verb == "key") {
            // Key names are checked while parsing, so a bad name fails before anything is played.
            if (verb == "key" && std::none_of(std::begin(KeyNames), std::end(KeyNames),
                                              [&](const auto& Key) { return argument == QLatin1String(Key.first); }))
                fail("unknown key '" + argument.toStdString() + "'");
            // Each step keeps its line number so failures during play can name it.
            script.FSteps.push_back({verb, argument, number});
        } else
            fail("unknown step '" + verb + "'");
    }
    return script;
}

TEditorScript TEditorScript::FromFile(const std::string& FileName)
{
    // Read in binary, so CR characters stay for Parse to strip.
    std::ifstream in(FileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open the editor script " + FileName);
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), FileName);
}

std::unique_ptr<TEditorScript::TPlayer> TEditorScript::Play() const
{
    return std::make_unique<TPlayer>(FSteps, FAnswers, FFileName);
}

// Waits for an editor to be shown, then plays the steps on it from the event
// loop of its modal run.
class TEditorScript::TPlayer::TWatcher : public QObject {
public:
    TWatcher(std::vector<TStep> Steps, std::string FileName) : FSteps(std::move(Steps)), FFileName(std::move(FileName))
    {
        // Watches every event of the application from construction on, until the watcher is
        // destroyed.
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // Only the first TResEditor shown is played; later Show events pass on untouched.
        if (!FStarted && Event->type() == QEvent::Show) {
            if (auto* editor = dynamic_cast<TResEditor*>(Watched)) {
                FStarted = true;
                QPointer<TResEditor> target(editor);
                // Deferred to a zero timer, because the application filter sees Show before the
                // editor's own showEvent (which opens the working copy). The steps then run inside
                // the modal loop, and the QPointer skips the run if the editor is gone by then.
                QTimer::singleShot(0, this, [this, target] {
                    if (target)
                        Run(*target);
                });
            }
        }
        // The filter never consumes an event.
        return QObject::eventFilter(Watched, Event);
    }

private:
    // An exception must not cross Qt's event loop: a failed step closes the
    // editor without writing and is reported once the modal run is over.
    void Run(TResEditor& Editor)
    {
        try {
            for (const TStep& step : FSteps) {
                // Checked before each step because a step such as clicking OK or Cancel may have
                // closed the editor.
                if (!Editor.isVisible())
                    throw std::runtime_error(FFileName + ":" + std::to_string(step.Line) +
                                             ": the editor is closed already");
                Step(Editor, step);
                // Lets work queued by the step, such as focus changes and their handlers, finish
                // before the next step.
                QApplication::processEvents();
            }
        } catch (const std::exception& Error) {
            FError = Error.what();
        }
        // Ends the modal run with result 0 and without BtnOKClick, so nothing is written back.
        if (Editor.isVisible())
            Editor.done(0);
    }

public:
    const std::string& Error() const { return FError; }

private:
    void Step(TResEditor& Editor, const TStep& Step)
    {
        const auto fail = [&](const std::string& What) {
            throw std::runtime_error(FFileName + ":" + std::to_string(Step.Line) + ": " + What);
        };
        auto* pages = Editor.findChild<QTabWidget*>(QStringLiteral("ResNotebook"));
        // Finds the row by its exact original, then makes it current on the first page with the
        // list focused, so the change reaches ResListClick as a user's click would.
        if (Step.Verb == "row") {
            const std::string original = Step.Argument.toStdString();
            const int found = Editor.WorkingCopy().RowOf(original);
            if (found < 0)
                fail("no row '" + original + "'");
            auto* list = Editor.findChild<QListView*>(QStringLiteral("ResList"));
            pages->setCurrentIndex(0);
            list->setFocus();
            list->setCurrentIndex(list->model()->index(found, 0));
        } else if (Step.Verb == "type") {
            auto* memo = Editor.findChild<QTextEdit*>(QStringLiteral("EdtTranslation"));
            pages->setCurrentIndex(0);
            memo->setFocus();
            // Each character becomes a key event carrying that character as text, with key code 0.
            // A line break is sent as Return with the text CR, as a keyboard sends it.
            for (QChar c : Step.Argument)
                SendKey(memo, c == QLatin1Char('\n') ? int(Qt::Key_Return) : 0,
                        c == QLatin1Char('\n') ? QStringLiteral("\r") : QString(c));
        } else if (Step.Verb == "page") {
            int page = -1;
            // If several page captions match, the last one wins.
            for (int i = 0; i < pages->count(); ++i)
                if (pages->tabText(i) == Step.Argument)
                    page = i;
            if (page < 0)
                fail("no page '" + Step.Argument.toStdString() + "'");
            pages->setCurrentIndex(page);
        } else if (Step.Verb == "click") {
            auto* button = Editor.findChild<QPushButton*>(Step.Argument);
            if (button == nullptr)
                fail("no button '" + Step.Argument.toStdString() + "'");
            button->setFocus(); // as a mouse click moves it
            // click() emits clicked, so the guarded slot runs just as for a mouse click.
            button->click();
        } else if (Step.Verb == "key") {
            // The key goes where the keyboard would deliver it, to the focused widget, or to the
            // editor when no widget has the focus.
            QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &Editor;
            for (const auto& [name, key] : KeyNames)
                if (Step.Argument == QLatin1String(name))
                    SendKey(target, key);
        }
    }

    std::vector<TStep> FSteps;
    std::string FFileName;
    bool FStarted = false;
    std::string FError;
};

// FScope installs FAnswers as the current answerer while the player lives. The watcher starts
// filtering events at once.
TEditorScript::TPlayer::TPlayer(const std::vector<TStep>& Steps, const TScriptedQuestions& Answers,
                                std::string FileName)
    : FAnswers(Answers), FScope(FAnswers), FWatcher(std::make_unique<TWatcher>(Steps, FileName)),
      FFileName(std::move(FileName))
{
}

TEditorScript::TPlayer::~TPlayer() = default;

const std::string& TEditorScript::TPlayer::FileNameOf() const
{
    return FFileName;
}

// Checks in this order: a step's failure, then the first answer that did not fit its question,
// then answers never asked for. Only the first one found is thrown.
void TEditorScript::TPlayer::Check() const
{
    if (!FWatcher->Error().empty())
        throw std::runtime_error(FWatcher->Error());
    if (!FAnswers.FirstMismatch().empty())
        throw std::runtime_error(FileNameOf() + ": " + FAnswers.FirstMismatch());
    if (FAnswers.Unanswered() > 0)
        throw std::runtime_error(FileNameOf() + ": " + std::to_string(FAnswers.Unanswered()) +
                                 " scripted answer(s) left over: the editor asked fewer questions");
}

} // namespace PmlEdit
