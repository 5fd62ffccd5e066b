// libpmlrunqt.so: the Qt side of `phrasemill run`. libpmlrun.so loads it
// into a process that holds Qt 6 Core; it registers with Qt's own start-up
// hook, so that when the program creates its application object, a
// translator answering from the tables is installed, ahead of the
// program's own translators. It patches nothing in Qt.
//
// QCoreApplication asks the translator installed last first. The program
// installs its translators after the application object exists, so the
// tables' translator is moved back to the front each time one is installed
// or removed: both send the application a LanguageChange event, which an
// event filter sees before anyone else. The moves' own events are
// swallowed; the program's event goes on, so widgets retranslate once,
// with the tables first.
//
// Threads: translate() may run on any thread (QCoreApplication::translate
// may), and only reads; the filter runs on the application's thread.
#include <pmlrun/Run.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>

#include <string>

namespace {

class TTablesTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    // Context and disambiguation as lconvert writes them to a PO file
    // (msgctxt "Context|disambiguation"); without a disambiguation the
    // context alone too (msgctxt "Context"), as a PO file written by hand
    // has it. N >= 0 asks for the plural form (QCoreApplication puts the
    // number in for %n).
    QString translate(const char* Context, const char* SourceText, const char* Disambiguation, int N) const override
    {
        if (SourceText == nullptr)
            return QString();
        const std::string context = Context != nullptr ? Context : "";
        const std::string disambiguation = Disambiguation != nullptr ? Disambiguation : "";
        const std::string key = context + '|' + disambiguation + '\004' + SourceText;
        phrasemill_run_record(key.c_str(), N >= 0 ? SourceText : nullptr);
        const char* found = phrasemill_run_translate(key.c_str(), N);
        if (found == nullptr && disambiguation.empty())
            found = phrasemill_run_translate(context.empty() ? SourceText : (context + '\004' + SourceText).c_str(), N);
        return found != nullptr ? QString::fromUtf8(found) : QString();
    }

    // QCoreApplication tells of an empty translator to no one.
    bool isEmpty() const override { return false; }
};

class TKeepAhead : public QObject {
public:
    TKeepAhead(QTranslator* Translator, QObject* Parent) : QObject(Parent), FTranslator(Translator) {}

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::LanguageChange || Watched != QCoreApplication::instance())
            return false;
        if (FMoving)
            return true;
        FMoving = true;
        QCoreApplication::removeTranslator(FTranslator);
        QCoreApplication::installTranslator(FTranslator);
        FMoving = false;
        return false;
    }

private:
    QTranslator* FTranslator;
    bool FMoving = false;
};

void InstallTablesTranslator()
{
    QCoreApplication* application = QCoreApplication::instance();
    auto* translator = new TTablesTranslator(application);
    QCoreApplication::installTranslator(translator);
    application->installEventFilter(new TKeepAhead(translator, application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallTablesTranslator)
