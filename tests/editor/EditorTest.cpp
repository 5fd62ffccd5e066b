// The editor dialog through its real widgets: keys and clicks on the
// offscreen platform, questions answered by TScriptedQuestions, settings in a
// scratch directory.
#include <PmlEdit/EditorScript.h>
#include <PmlEdit/EditorSettings.h>
#include <PmlEdit/FileFilter.h>
#include <PmlEdit/Questions.h>
#include <PmlEdit/ResEditor.h>

#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <rtl/Application.h>
#include <rtl/Modules.h>
#include <rtl/ModuleFiles.h>

#include "TempDir.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <fstream>
#include <memory>
#include <sstream>

using namespace PmlEdit;
using Pml::TPhrasemill;

namespace {

using TTable = std::vector<std::pair<std::string, std::string>>; // original, translation

// A form with translators on it, freed with everything it owns.
struct TForm {
    // The translators that Add creates are parented to this form, so they are destroyed with the
    // TForm object. Each test declares its TForm before the editor, so the editor is destroyed
    // first and never outlives the translator it edits.
    std::unique_ptr<rtl::TForm> Owner = std::make_unique<rtl::TForm>(nullptr);

    // Creates a named translator on the owner form and fills it with the table's pairs in table
    // order. The returned pointer is not owned by the caller; the form frees it.
    TPhrasemill* Add(const std::string& Name, const TTable& Table)
    {
        auto* translator = new TPhrasemill(Owner.get());
        translator->SetName(Name);
        for (const auto& [original, translation] : Table)
            translator->SetTranslation(original, translation);
        return translator;
    }
};

// Builds a parentless editor for the given code page; 65001 is the UTF-8 page, as the
// codePageTexts rows name it. The translator is attached before the window is shown, so the dialog
// opens on that translator's working copy.
std::unique_ptr<TResEditor> Open(TPhrasemill* Translator, unsigned CodePage = 65001)
{
    auto editor = std::make_unique<TResEditor>(nullptr, CodePage);
    editor->SetTranslator(Translator);
    editor->show();
    editor->activateWindow();
    // The offscreen platform delivers key and mouse clicks only to an active window. A failed wait
    // only warns, so the comparisons that follow are what report the failure.
    if (!QTest::qWaitForWindowActive(editor.get()))
        qWarning("editor window not active");
    return editor;
}

// A control of the dialog by its object name, as the form names it; a test
// that names one the form lacks stops here.
template <class TControl>
TControl* Control(const QWidget& Dialog, const char* Name)
{
    // findChild searches all descendants recursively, so controls nested inside the tab pages are
    // found as well.
    auto* control = Dialog.findChild<TControl*>(QString::fromLatin1(Name));
    if (control == nullptr)
        qFatal("the dialog has no %s named %s", TControl::staticMetaObject.className(), Name);
    return control;
}

QTextEdit* Memo(const TResEditor& Editor)
{
    return Control<QTextEdit>(Editor, "EdtTranslation");
}

QListView* List(const TResEditor& Editor)
{
    return Control<QListView>(Editor, "ResList");
}

QTabWidget* Pages(const TResEditor& Editor)
{
    return Control<QTabWidget>(Editor, "ResNotebook");
}

QPushButton* Button(const TResEditor& Editor, const char* Name)
{
    return Control<QPushButton>(Editor, Name);
}

QLabel* Label(const TResEditor& Editor, const char* Name)
{
    return Control<QLabel>(Editor, Name);
}

QCheckBox* MoveOption(const TResEditor& Editor)
{
    return Control<QCheckBox>(Editor, "CkxMove");
}

QListWidget* Modules(const TResEditor& Editor)
{
    return Control<QListWidget>(Editor, "ModuleList");
}

QRadioButton* ReadingOrderChoice(const TResEditor& Editor, int Index)
{
    // Index 0 is the right-to-left choice and 1 is left-to-right, as storedSettings and
    // rightToLeftTyping show. Any index other than 0 picks the second item.
    return Control<QRadioButton>(Editor, Index == 0 ? "GroupReadingOrderItem0" : "GroupReadingOrderItem1");
}

QStringList Rows(const TResEditor& Editor)
{
    QStringList rows;
    // Lists the originals in the working copy's own row order. That order is case-insensitive, so
    // a, B, b in okHandsOverTheRowsInOrdinalOrder, which is not the order in which the translator
    // stores them.
    for (int i = 0; i < Editor.WorkingCopy().Rows().Count(); ++i)
        rows << QString::fromStdString(Editor.WorkingCopy().Rows().Original(i));
    return rows;
}

std::string WorkTextOf(const TResEditor& Editor, const std::string& Original)
{
    // A missing original gives a negative index. The readable marker then makes a comparison fail
    // with a clear message instead of indexing outside the rows.
    const int row = Editor.WorkingCopy().Rows().IndexOf(Original);
    if (row < 0)
        return "<no row>";
    // A row position is not a text slot: Index(row) maps the row to its entry in the separate
    // translation store. removeActsOnTheSelection checks that removal packs both so that Index(i)
    // equals i.
    return std::string(Editor.WorkingCopy().Translations().StringView(Editor.WorkingCopy().Rows().Index(row)));
}

void ClickRow(TResEditor& Editor, int Row, Qt::KeyboardModifiers Modifiers = {})
{
    // Clicks the center of the row's visual rectangle on the viewport, because an item view
    // receives mouse events through its viewport. The row must be on screen, which the small
    // tables here guarantee.
    const QRect rect = List(Editor)->visualRect(List(Editor)->model()->index(Row, 0));
    QTest::mouseClick(List(Editor)->viewport(), Qt::LeftButton, Modifiers, rect.center());
}

void TypeIntoMemo(TResEditor& Editor, const QString& Text)
{
    // The focus is set first because the editor commits the memo when the memo loses focus.
    // Several tests then commit simply by moving the focus elsewhere.
    Memo(Editor)->setFocus();
    QTest::keyClicks(Memo(Editor), Text);
}

std::vector<std::pair<std::string, std::string>> TableOf(const TPhrasemill& Translator)
{
    std::vector<std::pair<std::string, std::string>> table;
    // Reads the translator back in its stored order, which okHandsOverTheRowsInOrdinalOrder
    // expects to be ordinal (byte) order, not the list's case-insensitive order.
    const rtl::TStrings& originals = *Translator.ResStrings();
    for (int i = 0; i < originals.Count(); ++i)
        table.emplace_back(originals.Strings(i), std::string(Translator.TranslationOf(originals.Strings(i))));
    return table;
}

std::string ReadFile(const std::string& Name)
{
    // Binary mode keeps CR LF exactly as written, which the properties-file comparison depends on.
    // A file that cannot be opened yields an empty string.
    std::ifstream in(Name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Registers TTable with the meta-type system so it can serve as a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(TTable)

class TEditorTest : public QObject {
    Q_OBJECT

    pmltest::TTempDir FSettingsDir;
    // A fresh script is created for every test in init and deleted in cleanup.
    TScriptedQuestions* FAnswers = nullptr;
    // While this scope exists, the editor's questions are answered from FAnswers. It must be
    // released before FAnswers is deleted.
    std::unique_ptr<TQuestionsScope> FScope;

private slots:
    void initTestCase()
    {
        // Runs once, before any QSettings object is built, so every INI settings file in user
        // scope lands in the scratch directory instead of the real user profile.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(FSettingsDir.Path().string()));
    }

    void init()
    {
        // Empties the settings store before each test, so every test starts from first-use
        // defaults; firstUseDefaults depends on this.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Software", "Corvane").clear();
        FAnswers = new TScriptedQuestions;
        FScope = std::make_unique<TQuestionsScope>(*FAnswers);
    }

    void cleanup()
    {
        // Order matters here: the scope ends first, then both results are read, then the script is
        // freed. The comparisons come last because a failing QCOMPARE returns from the function,
        // and anything placed after it would never run.
        FScope.reset();
        const int unanswered = FAnswers->Unanswered();
        const std::string mismatch = FAnswers->FirstMismatch();
        delete FAnswers;
        QCOMPARE(unanswered, 0);           // every scripted answer was asked for
        QCOMPARE(mismatch, std::string()); // and every question had its answer
    }

    // --- opening: the working copy and the import offer ---

    void opening_data()
    {
        QTest::addColumn<TTable>("edited");
        QTest::addColumn<TTable>("first");
        QTest::addColumn<TTable>("second");
        QTest::addColumn<QList<int>>("answers"); // mrYes / mrNo, in order
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("modified");

        const TTable none;
        const TTable two{{"Open", "Öffnen"}, {"Close", "Schließen"}};
        const TTable one{{"Help", "Hilfe"}};
        // A translator with no strings is offered each sibling's strings in turn until one offer
        // is accepted; a translator that already has strings is never offered any. In "first
        // accepted, second never asked" only one answer is scripted, and cleanup would catch a
        // second question. That row's rows come out as Close, Open in sorted order.
        QTest::newRow("empty, no siblings") << none << none << none << QList<int>{} << QStringList{} << false;
        QTest::newRow("empty, sibling declined") << none << two << none << QList<int>{mrNo} << QStringList{} << false;
        QTest::newRow("empty, first declined, second accepted")
            << none << two << one << QList<int>{mrNo, mrYes} << QStringList{"Help"} << true;
        QTest::newRow("empty, first accepted, second never asked")
            << none << two << one << QList<int>{mrYes} << QStringList{"Close", "Open"} << true;
        QTest::newRow("translated, never offered")
            << one << two << none << QList<int>{} << QStringList{"Help"} << false;
    }

    void opening()
    {
        QFETCH(TTable, edited);
        QFETCH(TTable, first);
        QFETCH(TTable, second);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, rows);
        QFETCH(bool, modified);
        TForm form;
        TPhrasemill* translator = form.Add("Edited", edited);
        form.Add("First", first);
        form.Add("Second", second);
        for (int answer : answers)
            FAnswers->Answer(TScriptedQuestions::TMessageAnswer{answer});
        // The answers are scripted before Open because the import questions are asked while the
        // dialog opens.
        auto editor = Open(translator);
        QCOMPARE(Rows(*editor), rows);
        QCOMPARE(editor->WorkingCopy().Modified(), modified);
        // No row is current after opening, so the memo and Remove start disabled whatever was
        // imported.
        QCOMPARE(editor->ResListItemIndex(), -1);
        QVERIFY(!Memo(*editor)->isEnabled());
        QVERIFY(!Button(*editor, "BtnRemove")->isEnabled());
        QCOMPARE(Pages(*editor)->currentIndex(), 0);
        if (!answers.isEmpty())
            QCOMPARE(FAnswers->Asked().front(),
                     QStringLiteral("message: Do you want to include resource strings from First ?"));
        // Imported rows start untranslated; the Options page counts them.
        Pages(*editor)->setCurrentIndex(1);
        // LblTot counts all rows, while LblLocalized counts only the edited translator's own
        // translated strings. With "first accepted", for example, it shows 2 and 0.
        QCOMPARE(Label(*editor, "LblTot")->text(), QString::number(rows.size()));
        QCOMPARE(Label(*editor, "LblLocalized")->text(), QString::number(edited.size()));
        // OK writes back only what changed, and still returns OK.
        Button(*editor, "BtnOK")->click();
        QCOMPARE(editor->result(), int(mrOk));
        // After OK the translator holds exactly the rows of the working copy; for "first accepted"
        // that is 2 strings where there were none.
        QCOMPARE(static_cast<int>(translator->ResStrings()->Count()), rows.size());
    }

    // --- the memo: commit, Esc, and keeping in step with the rows ---

    void commitGoesToTheRowItWasTypedFor()
    {
        TForm form;
        TPhrasemill* translator = form.Add("T", {{"Apple", ""}, {"Banana", ""}, {"Cherry", "Kirsche"}});
        auto editor = Open(translator);
        ClickRow(*editor, 0);
        TypeIntoMemo(*editor, "Apfel");
        ClickRow(*editor, 1); // the memo loses the focus before the row changes
        QCOMPARE(editor->ResListItemIndex(), 1);
        // The typed text lands on Apple, the row it was typed for, even though the list has
        // already moved to Banana.
        QCOMPARE(WorkTextOf(*editor, "Apple"), std::string("Apfel"));
        QCOMPARE(WorkTextOf(*editor, "Banana"), std::string(""));
        QVERIFY(editor->WorkingCopy().Modified());
        // The memo now shows Banana's empty text.
        QVERIFY(Memo(*editor)->toPlainText().isEmpty());
        Button(*editor, "BtnOK")->click();
        QCOMPARE(std::string(translator->TranslationOf("Apple")), std::string("Apfel"));
        QCOMPARE(std::string(translator->TranslationOf("Cherry")), std::string("Kirsche"));
    }

    void memoEdits_data()
    {
        QTest::addColumn<QString>("typed");  // typed at the end of "Hallo"
        QTest::addColumn<bool>("selectAll"); // typed over the whole text
        QTest::addColumn<bool>("escape");    // Esc after leaving and coming back
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("modified");

        // Only a real difference sets the modified flag. Retyping the identical text does not,
        // while a change of case alone does, so the comparison is case-sensitive.
        QTest::newRow("nothing typed") << "" << false << false << "Hallo" << false;
        QTest::newRow("same text retyped") << "Hallo" << true << false << "Hallo" << false;
        QTest::newRow("case-only change") << "HALLO" << true << false << "HALLO" << true;
        QTest::newRow("appended") << " Welt" << false << false << "Hallo Welt" << true;
        // A Return typed in the memo is stored as CR LF in the working text.
        QTest::newRow("line break is CR LF") << "\nWelt" << false << false << "Hallo\r\nWelt" << true;
        // Leaving the memo has already committed "HalloX" and set the flag. Esc afterwards brings
        // back the text the row had when it was chosen, but leaves the flag set.
        QTest::newRow("Esc restores the text as chosen, flag stays") << "X" << false << true << "Hallo" << true;
    }

    void memoEdits()
    {
        QFETCH(QString, typed);
        QFETCH(bool, selectAll);
        QFETCH(bool, escape);
        QFETCH(QString, stored);
        QFETCH(bool, modified);
        TForm form;
        auto editor = Open(form.Add("T", {{"Hello", "Hallo"}, {"World", "Welt"}}));
        ClickRow(*editor, 0);
        Memo(*editor)->setFocus();
        if (selectAll)
            Memo(*editor)->selectAll();
        else
            Memo(*editor)->moveCursor(QTextCursor::End);
        // The text is sent one character at a time so that a newline becomes a real Return key
        // press.
        for (QChar c : typed) {
            if (c == '\n')
                QTest::keyClick(Memo(*editor), Qt::Key_Return);
            else
                QTest::keyClicks(Memo(*editor), QString(c));
        }
        // Moving the focus to the list commits the memo.
        List(*editor)->setFocus(); // leave the memo
        if (escape) {
            Memo(*editor)->setFocus();
            QTest::keyClick(Memo(*editor), Qt::Key_Escape);
            QVERIFY(editor->isVisible()); // Esc in the memo is not Cancel
            QCOMPARE(Memo(*editor)->toPlainText(), QStringLiteral("Hallo"));
        }
        QCOMPARE(QString::fromStdString(WorkTextOf(*editor, "Hello")), stored);
        QCOMPARE(editor->WorkingCopy().Modified(), modified);
    }

    void pageKeys_data()
    {
        QTest::addColumn<QStringList>("translations"); // of rows A, B, C, D, E
        QTest::addColumn<bool>("moveToUntranslated");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");

        // In mixed, rows B and D (1 and 3) are untranslated. With the option on, PageDown from B
        // goes to D, skipping the translated C. With no untranslated row ahead, as in translated,
        // PageDown ends on the last row, E.
        const QStringList mixed{"a", "", "c", "", "e"};
        const QStringList translated{"a", "b", "c", "d", "e"};
        QTest::newRow("PageDown, option off: one row") << mixed << false << 0 << int(Qt::Key_PageDown) << 1;
        QTest::newRow("PageDown, option on: next untranslated") << mixed << true << 1 << int(Qt::Key_PageDown) << 3;
        QTest::newRow("PageDown through translated rows ends on the last")
            << translated << true << 0 << int(Qt::Key_PageDown) << 4;
        QTest::newRow("PageDown on the last row stays") << mixed << true << 4 << int(Qt::Key_PageDown) << 4;
        QTest::newRow("PageUp, option on: previous untranslated") << mixed << true << 4 << int(Qt::Key_PageUp) << 3;
        QTest::newRow("PageUp, option off: one row") << translated << false << 3 << int(Qt::Key_PageUp) << 2;
        QTest::newRow("PageUp at the top stays") << mixed << true << 0 << int(Qt::Key_PageUp) << 0;
    }

    void pageKeys()
    {
        QFETCH(QStringList, translations);
        QFETCH(bool, moveToUntranslated);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        TTable table;
        // Names the rows A, B, C and so on, one letter per translation.
        for (int i = 0; i < translations.size(); ++i)
            table.emplace_back(std::string(1, char('A' + i)), translations[i].toStdString());
        TForm form;
        auto editor = Open(form.Add("T", table));
        MoveOption(*editor)->setChecked(moveToUntranslated);
        ClickRow(*editor, start);
        // The step (start + 2) % 5 always picks a row other than start; for start 4 it picks 1.
        // This builds a multiple selection, and the two Control-clicks on start toggle its
        // selection back and forth.
        ClickRow(*editor, (start + 2) % 5, Qt::ControlModifier); // a second selected row
        ClickRow(*editor, start, Qt::ControlModifier);
        ClickRow(*editor, start, Qt::ControlModifier);
        // Makes start the current row and loads its text, whatever the clicks left behind. The
        // checks below then show that a page key leaves exactly one selected row, the target.
        editor->SetResListItemIndex(start);
        editor->ResListClick();
        Memo(*editor)->setFocus();
        QTest::keyClick(Memo(*editor), Qt::Key(key));
        QCOMPARE(editor->ResListItemIndex(), expected);
        QCOMPARE(editor->ResListSelCount(), 1);
        QVERIFY(editor->ResListSelected(expected));
        // The memo follows the new row's text.
        QCOMPARE(Memo(*editor)->toPlainText(), translations[expected]);
    }

    void pageDownCommitsFirst()
    {
        TForm form;
        auto editor = Open(form.Add("T", {{"A", ""}, {"B", ""}}));
        ClickRow(*editor, 0);
        TypeIntoMemo(*editor, "x");
        // A single PageDown both commits "x" to A and moves the list to B.
        QTest::keyClick(Memo(*editor), Qt::Key_PageDown);
        QCOMPARE(WorkTextOf(*editor, "A"), std::string("x"));
        QCOMPARE(editor->ResListItemIndex(), 1);
    }

    // --- New and Remove ---

    void newRow_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("rows");

        // New rows are placed in sorted position, so Beta lands between Alpha and Gamma.
        QTest::newRow("added in order") << true << "Beta" << QStringList{"Alpha", "Beta", "Gamma"};
        // GAMMA adds no row because originals are compared case-insensitively when checking for an
        // existing one.
        QTest::newRow("case variant adds nothing") << true << "GAMMA" << QStringList{"Alpha", "Gamma"};
        // The empty string is accepted as an original and sorts first.
        QTest::newRow("empty string is an original") << true << "" << QStringList{"", "Alpha", "Gamma"};
        QTest::newRow("cancelled") << false << "Beta" << QStringList{"Alpha", "Gamma"};
    }

    void newRow()
    {
        QFETCH(bool, confirm);
        QFETCH(QString, input);
        QFETCH(QStringList, rows);
        TForm form;
        TPhrasemill* translator = form.Add("T", {{"Alpha", "A"}, {"Gamma", "G"}});
        auto editor = Open(translator);
        if (confirm)
            FAnswers->Input(input);
        else
            FAnswers->CancelInput();
        List(*editor)->setFocus();
        QTest::keyClick(List(*editor), Qt::Key_Insert);
        QCOMPARE(FAnswers->Asked().back(), QStringLiteral("input: Add library resource string"));
        QCOMPARE(Rows(*editor), rows);
        QVERIFY(!editor->WorkingCopy().Modified()); // New alone changes nothing worth writing
        // Only the rows that add a string have three entries. For the empty-string row, indexOf
        // finds the new row at 0.
        if (rows.size() == 3) {
            const int row = rows.indexOf(input);
            QCOMPARE(editor->ResListItemIndex(), row);
            QCOMPARE(editor->ResListSelCount(), 1);
            QVERIFY(Memo(*editor)->isEnabled());
            // Typing for the new row and leaving the memo writes it back.
            TypeIntoMemo(*editor, "neu");
            List(*editor)->setFocus();
            Button(*editor, "BtnOK")->click();
            // The new row and its typed text reach the translator once OK is clicked.
            QCOMPARE(std::string(translator->TranslationOf(input.toStdString())), std::string("neu"));
        }
    }

    void removeActsOnTheSelection_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("modified");

        // A and C are selected while B is current but unselected. Yes removes only the selection,
        // leaving B and D.
        QTest::newRow("Yes removes the selected rows") << int(mrYes) << QStringList{"B", "D"} << true;
        QTest::newRow("No keeps them") << int(mrNo) << QStringList{"A", "B", "C", "D"} << false;
    }

    void removeActsOnTheSelection()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, rows);
        QFETCH(bool, modified);
        TForm form;
        auto editor = Open(form.Add("T", {{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}}));
        ClickRow(*editor, 0);
        ClickRow(*editor, 2, Qt::ControlModifier);
        editor->SetResListItemIndex(1); // current row B, not selected
        editor->ResListClick();
        FAnswers->Answer(TScriptedQuestions::TMessageAnswer{answer});
        List(*editor)->setFocus();
        QTest::keyClick(List(*editor), Qt::Key_Delete);
        QCOMPARE(FAnswers->Asked().back(), QStringLiteral("message: Do you want to remove the selected strings ?"));
        QCOMPARE(Rows(*editor), rows);
        QCOMPARE(editor->WorkingCopy().Modified(), modified);
        if (answer == mrYes) {
            // Packed: row i has index i, one text per row.
            QCOMPARE(editor->WorkingCopy().Translations().Count(), 2);
            for (int i = 0; i < 2; ++i) {
                QCOMPARE(editor->WorkingCopy().Rows().Index(i), i);
                // In this table each translation is the lower-case form of its original.
                QCOMPARE(QString::fromStdString(std::string(editor->WorkingCopy().Translations().StringView(i))),
                         rows[i].toLower());
            }
        }
        // The memo shows the current row's text, whatever moved.
        QCOMPARE(Memo(*editor)->toPlainText(), QStringLiteral("b"));
    }

    void removeWithoutSelectionAsksNothing()
    {
        TForm form;
        auto editor = Open(form.Add("T", {{"A", "a"}}));
        // The button is enabled by hand because it starts disabled with no current row. Calling
        // the handler with nothing selected removes nothing and asks no question; cleanup would
        // also report any unused scripted answer.
        Button(*editor, "BtnRemove")->setEnabled(true);
        editor->BtnRemoveClick();
        QCOMPARE(Rows(*editor), QStringList{"A"});
        QVERIFY(FAnswers->Asked().empty());
    }

    void memoNeverWritesIntoAnotherRow()
    {
        // The memo shows B's text; B is removed while the memo keeps the focus
        // (Delete through the handler). Leaving the memo afterwards must not
        // write that text into the row that took B's place.
        TForm form;
        auto editor = Open(form.Add("T", {{"A", "a"}, {"B", "b"}, {"C", "c"}}));
        ClickRow(*editor, 1);
        TypeIntoMemo(*editor, "!");
        // Selects B, the row whose text the memo holds, and scripts Yes for the removal question.
        editor->SetResListSelected(1, true);
        FAnswers->Yes();
        editor->BtnRemoveClick();
        // This focus change is the memo's focus-out, which happens only after the removal.
        List(*editor)->setFocus();
        QCOMPARE(Rows(*editor), (QStringList{"A", "C"}));
        // Neither A nor C, the row that took B's place, received the "b!" text.
        QCOMPARE(WorkTextOf(*editor, "A"), std::string("a"));
        QCOMPARE(WorkTextOf(*editor, "C"), std::string("c"));
    }

    // --- OK and Cancel ---

    void okHandsOverTheRowsInOrdinalOrder()
    {
        // The list shows a, B, b (ignoring case); lookups need B, a, b.
        TForm form;
        TPhrasemill* translator = form.Add("T", {{"b", "klein"}, {"B", "gross"}, {"a", "a"}});
        auto editor = Open(translator);
        // The list ignores case: a, B, b. In ordinal order upper case comes first (B before a and
        // b), which is the order the translator expects.
        QCOMPARE(Rows(*editor), (QStringList{"a", "B", "b"}));
        ClickRow(*editor, 0);
        Memo(*editor)->setFocus();
        Memo(*editor)->selectAll();
        QTest::keyClicks(Memo(*editor), "A!");
        Button(*editor, "BtnOK")->setFocus();
        Button(*editor, "BtnOK")->click();
        // The translator comes back in ordinal order with the edited text of a.
        QCOMPARE(TableOf(*translator),
                 (std::vector<std::pair<std::string, std::string>>{{"B", "gross"}, {"a", "A!"}, {"b", "klein"}}));
        char buffer[64] = "b";
        int length = 0;
        // The editor, still alive, has switched global translation off (see
        // globalTranslationIsOffWhileTheDialogExists), so it is switched back on here before
        // translating.
        Pml::GlobalTranslation = true;
        // The lookup of lower-case b yields klein, not gross, so the handed-over order keeps the
        // two case variants apart.
        QVERIFY(translator->TranslateBuffer(buffer, length, sizeof buffer));
        QCOMPARE(std::string(buffer), std::string("klein"));
    }

    void closing_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("how"); // ok, cancel, escape, close
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("open"); // still open afterwards
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("stored");

        // The rows that stay open, or that close through the close control, record 0 as result.
        // Only OK writes, so stored stays "alt" everywhere else.
        QTest::newRow("OK writes the change") << true << "ok" << QList<int>{} << false << int(mrOk) << "neu";
        QTest::newRow("Cancel unchanged asks nothing")
            << false << "cancel" << QList<int>{} << false << int(mrCancel) << "alt";
        QTest::newRow("Cancel changed, Yes discards")
            << true << "cancel" << QList<int>{mrYes} << false << int(mrCancel) << "alt";
        QTest::newRow("Cancel changed, No stays open") << true << "cancel" << QList<int>{mrNo} << true << 0 << "alt";
        QTest::newRow("Esc outside the memo is Cancel")
            << true << "escape" << QList<int>{mrYes} << false << int(mrCancel) << "alt";
        QTest::newRow("close control asks nothing") << true << "close" << QList<int>{} << false << 0 << "alt";
    }

    void closing()
    {
        QFETCH(bool, change);
        QFETCH(QString, how);
        QFETCH(QList<int>, answers);
        QFETCH(bool, open);
        QFETCH(int, result);
        QFETCH(QString, stored);
        TForm form;
        TPhrasemill* translator = form.Add("T", {{"Word", "alt"}});
        auto editor = Open(translator);
        if (change) {
            ClickRow(*editor, 0);
            Memo(*editor)->setFocus();
            Memo(*editor)->selectAll();
            QTest::keyClicks(Memo(*editor), "neu");
            List(*editor)->setFocus();
        }
        for (int answer : answers)
            FAnswers->Answer(TScriptedQuestions::TMessageAnswer{answer});
        // OK and Cancel are clicked with the mouse, while Esc goes to the list rather than the
        // memo, where Esc is not Cancel.
        if (how == "ok")
            QTest::mouseClick(Button(*editor, "BtnOK"), Qt::LeftButton);
        else if (how == "cancel")
            QTest::mouseClick(Button(*editor, "BtnCancel"), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(List(*editor), Qt::Key_Escape);
        else
            editor->close();
        // "Cancel changed, No" keeps the dialog visible, so its result is not compared.
        QCOMPARE(editor->isVisible(), open);
        if (!open)
            QCOMPARE(editor->result(), result);
        QCOMPARE(QString::fromStdString(std::string(translator->TranslationOf("Word"))), stored);
    }

    void acceleratorCommitsTheMemo()
    {
        TForm form;
        TPhrasemill* translator = form.Add("T", {{"Word", ""}});
        auto editor = Open(translator);
        ClickRow(*editor, 0);
        TypeIntoMemo(*editor, "Wort");
        // Alt+O is sent to the memo while it still holds the focus, and the typed text must still
        // be committed.
        QTest::keyClick(Memo(*editor), Qt::Key_O, Qt::AltModifier);
        // QTRY_VERIFY polls until the condition holds or its default timeout expires.
        QTRY_VERIFY(!editor->isVisible()); // the shortcut clicks with a short animation
        QCOMPARE(editor->result(), int(mrOk));
        QCOMPARE(std::string(translator->TranslationOf("Word")), std::string("Wort"));
    }

    void globalTranslationIsOffWhileTheDialogExists()
    {
        Pml::GlobalTranslation = true;
        {
            // The inner block makes the editor's destructor run before the second check.
            TResEditor editor;
            QVERIFY(!Pml::GlobalTranslation);
        }
        QVERIFY(Pml::GlobalTranslation);
    }

    void showEditorReturnsTrueExactlyOnOk_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void showEditorReturnsTrueExactlyOnOk()
    {
        QFETCH(bool, ok);
        TForm form;
        TPhrasemill* translator = form.Add("T", {{"Word", "Wort"}});
        // ShowEditor runs the dialog modally and returns only after it closes, so the click is
        // queued to run inside that modal loop. A QVERIFY failing here returns only from the
        // lambda.
        QTimer::singleShot(0, [ok] {
            auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(editor != nullptr);
            QTest::mouseClick(editor->findChild<QPushButton*>(ok ? "BtnOK" : "BtnCancel"), Qt::LeftButton);
        });
        QCOMPARE(translator->ShowEditor(), ok);
    }

    // --- the VCL page ---

    void moduleStringsAndInclude()
    {
        TForm form;
        // A live translator that would translate "Cancel": the page must show
        // the module's own text.
        form.Add("Live", {{"Cancel", "Abbrechen"}});
        // The test's own row CANCEL differs from the module's Cancel only in case, which the
        // Include step below relies on.
        TPhrasemill* translator = form.Add("T", {{"CANCEL", "x"}});
        auto editor = Open(translator);
        int own = -1;
        // The module list contains the running test executable, found by the file name
        // rtl::ModuleFileName reports for the null module.
        const QString name = QString::fromLocal8Bit(rtl::ModuleFileName(nullptr));
        for (int row = 0; row < Modules(*editor)->count(); ++row)
            if (Modules(*editor)->item(row)->text() == name)
                own = row;
        QVERIFY(own >= 0);
        // Include stays disabled until a module is chosen.
        QVERIFY(!Button(*editor, "BtnInclude")->isEnabled());
        // Index 4 is the VCL page, "vcl" in the screenshot names.
        Pages(*editor)->setCurrentIndex(4);
        QTest::mouseClick(Modules(*editor)->viewport(), Qt::LeftButton, {},
                          Modules(*editor)->visualItemRect(Modules(*editor)->item(own)).center());
        QVERIFY(Button(*editor, "BtnInclude")->isEnabled());
        QStringList shown;
        for (int i = 0; i < editor->ModuleStrRows().Count(); ++i)
            shown << editor->ModuleStrRows().Display(i);
        const QString longText(254, 'L');
        // The page lists every case variant separately, sorted case-insensitively, and shows the
        // 254-character string in full.
        QCOMPARE(shown, (QStringList{"Apply", "apply", "Cancel", "cancel", "Highest of the range", longText,
                                     "Lowest of the range", "Zebra"}));
        // Include: case variants and repeats once, rows already there skipped.
        Button(*editor, "BtnInclude")->click();
        // Of each case-variant pair only one row is added, so Apply and not apply. Cancel is
        // skipped because CANCEL already exists, and that row keeps its text "x".
        QCOMPARE(Rows(*editor),
                 (QStringList{"Apply", "CANCEL", "Highest of the range", longText, "Lowest of the range", "Zebra"}));
        QVERIFY(editor->WorkingCopy().Modified());
        QCOMPARE(WorkTextOf(*editor, "CANCEL"), std::string("x"));
        // Six rows and six texts: only the five added rows got new text slots.
        QCOMPARE(editor->WorkingCopy().Translations().Count(), 6);
        // Nothing new: nothing added, the flag set all the same.
        Button(*editor, "BtnInclude")->click();
        QCOMPARE(editor->WorkingCopy().Rows().Count(), 6);
        // Choosing the same module again rebuilds the list.
        QTest::mouseClick(Modules(*editor)->viewport(), Qt::LeftButton, {},
                          Modules(*editor)->visualItemRect(Modules(*editor)->item(own)).center());
        // The list holds all eight module strings again, unaffected by the Include just done.
        QCOMPARE(editor->ModuleStrRows().Count(), 8);
    }

    // --- the Dictionary page ---

    void dictionaryExportAndTranslate()
    {
        pmltest::TTempDir dir;
        const QString dictionary = QString::fromStdString(dir.File("dict.txt"));
        TForm form;
        auto source = Open(form.Add("Source", {{"Open", "Öffnen"}, {"Close", "Schließen"}}));
        // Scripts the file name for the save question that Export asks.
        FAnswers->File(dictionary);
        Button(*source, "BtnExport")->click();
        QCOMPARE(FAnswers->Asked().back(), QStringLiteral("save: Create or update a dictionary with translations"));
        QVERIFY(!source->WorkingCopy().Modified()); // Export never changes the working copy
        // The source editor is destroyed before the target editor opens, so only one dialog is
        // open at a time.
        source.reset();

        TPhrasemill* target = form.Add("Target", {{"Open", ""}, {"Quit", ""}});
        auto editor = Open(target);
        ClickRow(*editor, 0); // Open is current; the memo follows the new text
        // Cancelling the file choice changes nothing.
        FAnswers->CancelFile();
        Button(*editor, "BtnTranslate")->click();
        QVERIFY(!editor->WorkingCopy().Modified());
        // No message is scripted for the missing file, and cleanup would fail on an unanswered
        // question, so a missing dictionary is skipped without asking anything.
        FAnswers->File(QString::fromStdString(dir.File("missing.txt")));
        Button(*editor, "BtnTranslate")->click();
        QVERIFY(!editor->WorkingCopy().Modified()); // a missing file changes nothing
        FAnswers->File(dictionary);
        Button(*editor, "BtnTranslate")->click();
        QCOMPARE(FAnswers->Asked().back(), QStringLiteral("open: Translate properties using the selected dictionary"));
        QVERIFY(editor->WorkingCopy().Modified());
        QCOMPARE(WorkTextOf(*editor, "Open"), std::string("Öffnen"));
        // Quit has no dictionary entry and stays empty.
        QCOMPARE(WorkTextOf(*editor, "Quit"), std::string(""));
        QCOMPARE(Memo(*editor)->toPlainText(), QStringLiteral("Öffnen"));
        QCOMPARE(editor->OpenDialog1.FileName, dictionary); // kept for the next use
    }

    void propertiesSaveAndLoad()
    {
        pmltest::TTempDir dir;
        const QString file = QString::fromStdString(dir.File("texts.prop"));
        TForm form;
        // The owner's name keys the properties-file lines, as the written text below shows.
        form.Owner->SetName("Form1");
        TPhrasemill* translator = form.Add("T", {{"Open", "Öffnen"}});
        translator->SetLocale(7);
        auto editor = Open(translator);
        FAnswers->File(file);
        Button(*editor, "BtnSave")->click();
        // Save does not count as a change.
        QVERIFY(!editor->WorkingCopy().Modified());
        const std::string saved = ReadFile(file.toStdString());
        QVERIFY2(saved.find("#1Form1.Res0%0='") != std::string::npos, saved.c_str()); // locale 0 lines
        editor.reset();

        // Loading into another translator merges the file's rows with its own: Open joins Zebra.
        TPhrasemill* other = form.Add("U", {{"Zebra", "z"}});
        editor = Open(other);
        FAnswers->File(file);
        Button(*editor, "BtnLoad")->click();
        QVERIFY(editor->WorkingCopy().Modified());
        QCOMPARE(Rows(*editor), (QStringList{"Open", "Zebra"}));
        QCOMPARE(WorkTextOf(*editor, "Open"), std::string("Öffnen"));
    }

    void readingCommandsReplaceTheWorkingCopy_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("openText");  // the working text of "Open" afterwards
        QTest::addColumn<QString>("localized"); // the Options page's count

        // Translate sets the modified flag even when no entry matches. LblLocalized shows 1 for
        // Open's "x" here, and 2 once Close also gets a text.
        QTest::newRow("Translate without a match still counts as a change")
            << "BtnTranslate" << QByteArray("Nothing\tNichts\r\n") << QStringList{"Close", "Open"} << "x"
            << "1";
        QTest::newRow("Translate with a match")
            << "BtnTranslate" << QByteArray("Close\tSchließen\r\n") << QStringList{"Close", "Open"} << "x"
            << "2";
        // Load reads locale 0 only: an original already there gets a new
        // empty text, its former text stays behind, still counted.
        QTest::newRow("Load of another locale's lines")
            << "BtnLoad"
            << QByteArray("#1Form1.Res0%-1='Open'\r\n#1Form1.Res0%7='Öffnen'\r\n#1Form1.Res1%-1='Quit'\r\n")
            << QStringList{"Close", "Open", "Quit"} << ""
            << "1";
    }

    void readingCommandsReplaceTheWorkingCopy()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        QFETCH(QString, openText);
        QFETCH(QString, localized);
        pmltest::TTempDir dir;
        const std::string name = dir.File("input.txt");
        // Written in binary mode so the CR LF in the data reach the file unchanged.
        std::ofstream(name, std::ios::binary) << file.toStdString();
        TForm form;
        form.Owner->SetName("Form1");
        TPhrasemill* translator = form.Add("T", {{"Open", "x"}, {"Close", ""}});
        translator->SetLocale(7);
        auto editor = Open(translator);
        FAnswers->File(QString::fromStdString(name));
        // The button comes from the data row, looked up by its object name.
        editor->findChild<QPushButton*>(button)->click();
        QVERIFY(editor->WorkingCopy().Modified());
        QCOMPARE(Rows(*editor), rows);
        QCOMPARE(QString::fromStdString(WorkTextOf(*editor, "Open")), openText);
        Pages(*editor)->setCurrentIndex(1);
        QCOMPARE(Label(*editor, "LblLocalized")->text(), localized);
        // The translator still has its two strings; changes reach it only through OK.
        QCOMPARE(translator->ResStrings()->Count(), 2); // nothing reaches the translator before OK
    }

    void aFailedCommandIsReportedAndTheDialogStaysOpen()
    {
        // Save into a directory that does not exist: the file error ends the
        // command, the dialog says so and stays open, the copy unchanged.
        pmltest::TTempDir dir;
        TForm form;
        form.Owner->SetName("Form1");
        auto editor = Open(form.Add("T", {{"Open", "Öffnen"}}));
        FAnswers->File(QString::fromStdString(dir.File("missing/dir/texts.prop")));
        FAnswers->Ok();
        Button(*editor, "BtnSave")->click();
        // Two questions: the save-file question, then the error message answered by the scripted
        // Ok.
        QCOMPARE(FAnswers->Asked().size(), std::size_t(2));
        QVERIFY2(FAnswers->Asked().back().contains("missing/dir/texts.prop"), qPrintable(FAnswers->Asked().back()));
        QVERIFY(editor->isVisible());
        QVERIFY(!editor->WorkingCopy().Modified());
        QCOMPARE(Rows(*editor), QStringList{"Open"});
    }

    void translatorWithoutOwner()
    {
        pmltest::TTempDir dir;
        TPhrasemill translator(nullptr);
        translator.SetTranslation("Open", "Öffnen");
        auto editor = Open(&translator);
        // Load and Save both refuse with a message when the translator has no owner, each message
        // answered by a scripted Ok.
        for (QPushButton* button : {Button(*editor, "BtnLoad"), Button(*editor, "BtnSave")}) {
            FAnswers->Ok();
            button->click();
            QVERIFY(FAnswers->Asked().back().startsWith("message: This translator has no owner"));
        }
        FAnswers->File(QString::fromStdString(dir.File("dict.txt")));
        Button(*editor, "BtnExport")->click();
        // Export still works without an owner.
        QVERIFY(ReadFile(dir.File("dict.txt")).find("Open") != std::string::npos);
    }

    // A table of no translator (phrasemill edit's): the owner's name given
    // keys its properties-file lines, none makes Load and Save refuse as for
    // a translator without an owner; OK writes the copy into the table.
    void aTableOfNoTranslator()
    {
        pmltest::TTempDir dir;
        const QString file = QString::fromStdString(dir.File("texts.prop"));
        Pml::TTable saved(7);
        saved.SetTranslation("Open", "Öffnen");
        // First without an owner name, where Save refuses, then with Form1, where Save writes the
        // file.
        for (const bool owned : {false, true}) {
            auto editor = std::make_unique<TResEditor>(nullptr, 65001u);
            editor->SetTable(&saved, owned ? std::optional<std::string>("Form1") : std::nullopt);
            editor->show();
            QCOMPARE(Rows(*editor), QStringList{"Open"});
            if (owned)
                FAnswers->File(file);
            else
                FAnswers->Ok();
            Button(*editor, "BtnSave")->click();
            if (!owned)
                QVERIFY(FAnswers->Asked().back().startsWith("message: This translator has no owner"));
        }
        // Only the owned pass wrote to the file: one locale -1 line with the original and one
        // locale 0 line with the text.
        QCOMPARE(ReadFile(file.toStdString()), std::string("#1Form1.Res0%-1='Open'\r\n#1Form1.Res0%0='Öffnen'\r\n"));

        Pml::TTable loaded(7);
        // ShowEditor is modal, so the dialog is driven from a queued call. The lambda captures
        // this to reach FAnswers, which cleanup still checks afterwards.
        QTimer::singleShot(0, [this, file] {
            auto* editor = dynamic_cast<TResEditor*>(QApplication::activeModalWidget());
            QVERIFY(editor != nullptr);
            FAnswers->File(file);
            Button(*editor, "BtnLoad")->click();
            Button(*editor, "BtnOK")->click();
        });
        QVERIFY(ShowEditor(loaded, "Form1"));
        QCOMPARE(loaded.TranslationOf("Open"), std::string_view("Öffnen"));
        // The table keeps its own locale 7 even after loading locale 0 lines.
        QCOMPARE(loaded.Locale(), 7);
    }

    // --- settings and text direction ---

    void firstUseDefaults()
    {
        TForm form;
        auto editor = Open(form.Add("T", {}));
        QVERIFY(MoveOption(*editor)->isChecked());
        QCOMPARE(Memo(*editor)->font().family(), QStringLiteral("Arial"));
        QCOMPARE(Label(*editor, "LblDisplayFont")->text(), QStringLiteral("Arial"));
        // The cleared store gives left to right. The dialog writes that value to the settings file
        // at once, which the read-back below shows.
        QCOMPARE(editor->ReadingOrderIndex(), 1);
        QVERIFY(ReadingOrderChoice(*editor, 1)->isChecked());
        QCOMPARE(
            QSettings(TEditorSettings::FileName(), QSettings::IniFormat).value("Phrasemill/ReadingOrderIndex").toInt(),
            1);
    }

    void storedSettings_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("rightAligned");

        QTest::newRow("move off, right to left") << "false"
                                                 << "0" << false << true;
        QTest::newRow("left to right") << "true"
                                       << "1" << true << false;
        // An index other than 0 reads as left to right, and values that cannot be parsed fall back
        // to the defaults.
        QTest::newRow("unknown index is left to right") << "true"
                                                        << "5" << true << false;
        QTest::newRow("unreadable values give the defaults") << "perhaps"
                                                             << "x" << true << false;
    }

    void storedSettings()
    {
        QFETCH(QString, move);
        QFETCH(QString, order);
        QFETCH(bool, checked);
        QFETCH(bool, rightAligned);
        {
            // The inner block destroys the QSettings object, writing the values to disk before the
            // editor reads them.
            QSettings store(TEditorSettings::FileName(), QSettings::IniFormat);
            store.setValue("Phrasemill/MoveNextUntranslated", move);
            store.setValue("Phrasemill/ReadingOrderIndex", order);
            store.setValue("Phrasemill/EditFontName", "Liberation Serif");
        }
        TForm form;
        auto editor = Open(form.Add("T", {}));
        QCOMPARE(MoveOption(*editor)->isChecked(), checked);
        QCOMPARE(bool(Memo(*editor)->document()->defaultTextOption().alignment() & Qt::AlignRight), rightAligned);
        QCOMPARE(Label(*editor, "LblEditFont")->text(), QStringLiteral("Liberation Serif"));
        // The stored edit font name changes only the memo's label; the list keeps its default
        // family.
        QCOMPARE(List(*editor)->font().family(), QStringLiteral("Arial"));
    }

    void settingsAreWrittenAtOnceAndOutliveCancel()
    {
        TForm form;
        auto editor = Open(form.Add("T", {{"A", ""}}));
        Pages(*editor)->setCurrentIndex(1);
        // The click at x = 5 hits the checkbox indicator, toggling the option off.
        QTest::mouseClick(MoveOption(*editor), Qt::LeftButton, {}, QPoint(5, MoveOption(*editor)->height() / 2));
        QFont chosen(QStringLiteral("Liberation Mono"));
        chosen.setPointSize(14);
        chosen.setBold(true);
        FAnswers->Font(chosen);
        Button(*editor, "BtnEditFont")->click();
        // The memo takes the whole chosen font, size included, for this dialog.
        QCOMPARE(Memo(*editor)->font().pointSize(), 14); // the whole font, for this dialog
        // Cancelling the display-font choice leaves that font unchanged.
        FAnswers->CancelFont();
        Button(*editor, "BtnDisplayFont")->click();
        // No row text was changed, so Cancel closes without a question.
        Button(*editor, "BtnCancel")->click();
        editor.reset();
        TForm otherForm;
        auto next = Open(otherForm.Add("U", {}));
        // The option and the font name were written when chosen, so they survive the Cancel.
        QVERIFY(!MoveOption(*next)->isChecked());
        QCOMPARE(Memo(*next)->font().family(), QStringLiteral("Liberation Mono"));
        QVERIFY(!Memo(*next)->font().bold()); // only the name is kept
        QCOMPARE(List(*next)->font().family(), QStringLiteral("Arial"));
    }

    void rightToLeftTyping_data()
    {
        QTest::addColumn<unsigned>("codePage");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("shown");

        // With right-to-left order, the Western and UTF-8 pages show "abc" typed backwards, while
        // the Hebrew and Arabic pages show it as typed.
        QTest::newRow("right to left on a Western page types backwards") << 1252u << 0 << "cba";
        QTest::newRow("right to left on UTF-8 types backwards") << 65001u << 0 << "cba";
        QTest::newRow("right to left on Hebrew types normally") << 1255u << 0 << "abc";
        QTest::newRow("right to left on Arabic types normally") << 1256u << 0 << "abc";
        QTest::newRow("left to right") << 1252u << 1 << "abc";
    }

    void rightToLeftTyping()
    {
        QFETCH(unsigned, codePage);
        QFETCH(int, order);
        QFETCH(QString, shown);
        TForm form;
        auto editor = Open(form.Add("T", {{"A", ""}}), codePage);
        // Clicking the choice writes the setting at once.
        ReadingOrderChoice(*editor, order)->click();
        QCOMPARE(
            QSettings(TEditorSettings::FileName(), QSettings::IniFormat).value("Phrasemill/ReadingOrderIndex").toInt(),
            order);
        ClickRow(*editor, 0);
        TypeIntoMemo(*editor, "abc");
        QCOMPARE(Memo(*editor)->toPlainText(), shown);
        QCOMPARE(bool(Memo(*editor)->document()->defaultTextOption().alignment() & Qt::AlignRight), order == 0);
    }

    // --- texts in the system code page ---

    void codePageTexts_data()
    {
        QTest::addColumn<unsigned>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        // Each row pairs bytes in the given code page with the text they must decode to, and the
        // text must encode back to the same bytes.
        QTest::newRow("UTF-8") << 65001u
                               << QByteArray("\xc3\x96"
                                             "ffnen")
                               << QStringLiteral("Öffnen");
        QTest::newRow("1252") << 1252u
                              << QByteArray("\xd6"
                                            "ffnen \x80")
                              << QStringLiteral("Öffnen €");
        QTest::newRow("1255 Hebrew") << 1255u << QByteArray("\xf9\xec\xe5\xed") << QStringLiteral("שלום");
        QTest::newRow("1256 Arabic") << 1256u << QByteArray("\xe3\xd1\xcd\xc8\xc7") << QStringLiteral("مرحبا");
        // Byte 0xff survives a round trip through code page 20127 as U+00FF.
        QTest::newRow("US-ASCII keeps every byte") << 20127u << QByteArray("\xff") << QStringLiteral("ÿ");
    }

    void codePageTexts()
    {
        QFETCH(unsigned, codePage);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const TCodePageText converter(codePage);
        QCOMPARE(converter.Decode(bytes.toStdString()), text);
        QCOMPARE(QByteArray::fromStdString(converter.Encode(text)), bytes);
    }

    // --- file dialog filters ---

    void qtNameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");

        // Each filter is a sequence of label|pattern pairs. Semicolons between patterns become
        // spaces inside the parentheses, and a label that already ends with its own patterns is
        // taken as it stands.
        QTest::newRow("a label naming its own pattern is taken as written")
            << "Dictionary file (*.txt)|*.txt" << QStringList{"Dictionary file (*.txt)"};
        QTest::newRow("a plain label gets its pattern") << "Dictionary|*.txt" << QStringList{"Dictionary (*.txt)"};
        QTest::newRow("a label naming other patterns still matches its own")
            << "Dictionary (*.txt)|*.txt|All files (*.txt)|*.*"
            << QStringList{"Dictionary (*.txt)", "All files (*.txt) (*.*)"};
        QTest::newRow("several patterns separated by spaces")
            << "Texts|*.txt;*.text|Texts (*.txt *.text)|*.txt;*.text"
            << QStringList{"Texts (*.txt *.text)", "Texts (*.txt *.text)"};
        // A trailing label with no pattern is dropped, and an empty filter gives an empty list.
        QTest::newRow("a label without patterns is dropped") << "All|*|Dangling" << QStringList{"All (*)"};
        QTest::newRow("nothing") << "" << QStringList{};
    }

    void qtNameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(QtNameFilters(filter), expected);
    }

    // --- the pages as the docs show them ---

    void screenshotsOfTheSixPages()
    {
        // PMLEDIT_SCREENSHOTS=DIR writes the PNGs there (docs/ keeps them);
        // otherwise the pages are only rendered.
        const QString target = qEnvironmentVariable("PMLEDIT_SCREENSHOTS");
        TForm form;
        TPhrasemill* translator = form.Add("GermanMenu", {{"&File", "&Datei"},
                                                          {"Open...", "Öffnen..."},
                                                          {"Save", "Speichern"},
                                                          {"Save as...", ""},
                                                          {"Close", "Schließen"},
                                                          {"Exit", ""}});
        auto editor = Open(translator);
        ClickRow(*editor, 1);
        // The names follow the tab order of the six pages.
        const char* names[] = {"translations", "options", "font", "reading-order", "vcl", "dictionary"};
        for (int page = 0; page < 6; ++page) {
            Pages(*editor)->setCurrentIndex(page);
            // On the VCL page the last module is chosen first. The test executable's entry
            // replaces it if the list has one.
            if (page == 4) {
                Modules(*editor)->setCurrentRow(Modules(*editor)->count() - 1);
                for (int row = 0; row < Modules(*editor)->count(); ++row)
                    if (Modules(*editor)->item(row)->text().endsWith("pmledit_tests"))
                        Modules(*editor)->setCurrentRow(row);
            }
            const QImage image = editor->grab().toImage();
            // Every page must render at the same fixed size.
            QCOMPARE(image.size(), QSize(493, 375));
            // The images are written only when the environment variable names a directory.
            if (!target.isEmpty())
                QVERIFY(image.save(QStringLiteral("%1/editor-%2.png").arg(target, names[page])));
        }
    }

    void editorScriptErrorsNameTheLine_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");

        QTest::newRow("unknown step") << "row A\njump B\n"
                                      << "steps.txt:2: unknown step 'jump'";
        QTest::newRow("unknown key") << "key F5\n"
                                     << "steps.txt:1: unknown key 'F5'";
    }

    void editorScriptErrorsNameTheLine()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        try {
            // Parse must throw a runtime_error whose text begins with file:line; returning
            // normally fails the test.
            TEditorScript::Parse(script.toStdString(), "steps.txt");
            QFAIL("no error");
        } catch (const std::runtime_error& Error) {
            QCOMPARE(QString(Error.what()), message);
        }
    }

    void undecodableBytesSurviveAnUntouchedMemo()
    {
        TForm form;
        // The byte 0xff cannot occur in valid UTF-8.
        TPhrasemill* translator = form.Add("T", {{"A", "bad \xff byte"}, {"B", ""}});
        auto editor = Open(translator, 65001);
        ClickRow(*editor, 0);
        Memo(*editor)->setFocus();
        // Choosing the row and leaving its memo without typing keeps the raw bytes unchanged and
        // leaves the modified flag unset.
        ClickRow(*editor, 1);
        QVERIFY(!editor->WorkingCopy().Modified());
        QCOMPARE(WorkTextOf(*editor, "A"), std::string("bad \xff byte"));
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order, with
// init and cleanup around each. The moc include follows because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TEditorTest)
#include "EditorTest.moc"
