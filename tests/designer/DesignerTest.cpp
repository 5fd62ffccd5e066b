// The designer host with the Phrasemill package loaded, driven through its
// real widgets on the offscreen platform: registration, palette, inspector,
// verbs, the modal windows the editors open, Save and reopen.
#include "ComponentIcons.h"
#include "DesignerWindow.h"
#include "ErrorReport.h"
#include "FormView.h"
#include "Inspector.h"
#include "Packages.h"
#include "Project.h"

#include <PmlDesign/DesignIntf.h>
#include <PmlDesign/Package.h>

#include <rtl/ClassRegistry.h>
#include <rtl/FormFiles.h>
#include <rtl/Streams.h>
#include <rtl/PropertyText.h>
#include <rtl/StringList.h>
#include <rtl/ToolServices.h>
#include <rtl/TypInfo.h>

#include "TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

// A component that refers to another one, with plain properties of the
// kinds the inspector edits without a package's help.
enum TShape { stCircle, stSquare, stTriangle };
// The function-local static builds the type once and keeps it alive for every later call. The
// names are listed in enum order, so the text "stTriangle" maps to ordinal 2, which is stTriangle.
const rtl::TTypeInfo& ShapeType()
{
    static const rtl::TTypeInfo Type{rtl::TTypeKind::Enumeration, "TShape", {"stCircle", "stSquare", "stTriangle"}};
    return Type;
}
// The order of these names decides how a set is shown: the test at Sides types "[sdTop,sdLeft]"
// and reads back "[sdLeft,sdTop]".
const rtl::TTypeInfo& SidesType()
{
    static const rtl::TTypeInfo Type{rtl::TTypeKind::Set, "TSides", {"sdLeft", "sdTop", "sdRight", "sdBottom"}};
    return Type;
}

// A component class that only this test defines. Its Buddy reference lets the delete test check
// that removing the referred component clears the reference.
class TLinkHolder : public rtl::TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TLinkHolder"; }
    static const rtl::TClassInfo& StaticClassInfo()
    {
        // DescribeClass publishes the properties below through getter and setter member pointers.
        // Here both are the same data member. This gives the inspector an object reference, an
        // enumeration, a set, a float and an event to edit.
        static const rtl::TClassInfo Info = rtl::DescribeClass<TLinkHolder, rtl::TComponent>(
            "TLinkHolder", [](rtl::TPublishedProperties<TLinkHolder>& P) {
                P.Object("Buddy", &TLinkHolder::Buddy, &TLinkHolder::Buddy);
                // SetDefault(0) declares ordinal 0 (stCircle) as the default for Shape, and the
                // empty set as the default for Sides on the next line.
                P.Enumeration("Shape", ShapeType(), &TLinkHolder::Shape, &TLinkHolder::Shape).SetDefault(0);
                P.Set("Sides", SidesType(), &TLinkHolder::Sides, &TLinkHolder::Sides).SetDefault(0);
                P.Float("Ratio", &TLinkHolder::Ratio, &TLinkHolder::Ratio);
                // The event's signature is void(TObject*). The inspector offers only root methods
                // with that signature, so MainFormClick is listed and MainFormTranslate, which
                // takes an extra bool&, is not.
                P.Method("OnClick", "TNotifyEvent", &TLinkHolder::OnClick);
            });
        return Info;
    }
    const rtl::TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    // Buddy starts null. Forms name the referred component (Buddy = GermanMenu), and reading the
    // form resolves that name.
    rtl::TComponent* Buddy = nullptr;
    TShape Shape = stCircle;
    // Sides holds the set as bits in an unsigned. With 0, no side is set.
    unsigned Sides = 0;
    double Ratio = 0;
    rtl::TMethod<void(rtl::TObject*)> OnClick;
};

// A namespace-scope registration runs before main. Because of it, the form reader can create the
// TLinkHolder named in MainFormText.
const rtl::TClassRegistration LinkHolderRegistration(TLinkHolder::StaticClassInfo());

// MainForm holds two translators and one link. GermanMenu has two Translations lines, which is the
// Count of 2 the dialog test expects. FrenchMenu has empty lists, and Link1 refers to GermanMenu
// by name.
const char* const MainFormText = R"(object MainForm: TForm
  object GermanMenu: TPhrasemill
    Locale = 1031
    Translations.Strings = (
      '&Datei'
      'Oeffnen...')
    ResStrings = (
      '&File'
      0
      'Open...'
      1)
  end
  object FrenchMenu: TPhrasemill
    Locale = 1036
    ResStrings = ()
  end
  object Link1: TLinkHolder
    Buddy = GermanMenu
  end
end
)";

// FileForm has no Translations in its text. They come from the file named by FileName, which is
// resolved against the project's directory.
const char* const FileFormText = R"(object FileForm: TForm
  object Texts: TPhrasemill
    FileName = 'texts.txt'
    Locale = 1031
    ResStrings = ()
  end
end
)";

// Two resource indexes, each with an entry for -1 and for 1031. These give the translator on
// FileForm the two Translations the save test counts.
const char* const TextsFile = "#1FileForm.Res0%-1='Open'\n"
                              "#1FileForm.Res0%1031='Oeffnen'\n"
                              "#1FileForm.Res1%-1='Save'\n"
                              "#1FileForm.Res1%1031='Speichern'\n";

// Binary mode writes the bytes unchanged. This matters for the binary form that must start with
// TPF0.
void WriteFile(const std::string& Name, const std::string& Text)
{
    std::ofstream file(Name, std::ios::binary);
    file << Text;
}

// Reads the whole file. A file that cannot be opened gives an empty string rather than an error.
std::string ReadFile(const std::string& Name)
{
    std::ifstream file(Name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Watches for the next modal window (other than those open now) and runs
// Action on it once it shows; Fired tells afterwards whether it came.
class TModalWatch {
public:
    // A modal window's exec blocks the caller, so the watch must exist before the click that opens
    // the window. The 5 ms timer then fires inside the dialog's own nested event loop. FBefore
    // records any modal window already open, so that one is never mistaken for the new window.
    explicit TModalWatch(std::function<void(QWidget*)> Action) : FTimer(std::make_unique<QTimer>())
    {
        FBefore = QApplication::activeModalWidget();
        FTimer->setInterval(5);
        QObject::connect(FTimer.get(), &QTimer::timeout, [this, Action] {
            QWidget* modal = QApplication::activeModalWidget();
            // The modal widget can be reported before it is shown. Waiting for visibility lets
            // Action find the window's buttons and geometry in place.
            if (modal == nullptr || modal == FBefore || !modal->isVisible())
                return;
            // The timer stops before Action runs, so a nested event loop started by Action cannot
            // fire the watch a second time. Action runs at most once.
            FTimer->stop();
            FFired = true;
            Action(modal);
        });
        FTimer->start();
    }
    bool Fired() const { return FFired; }

private:
    // The timer is owned here and dies with the watch. Because of that, the timeout lambda
    // capturing this can never run after the watch is gone.
    std::unique_ptr<QTimer> FTimer;
    QWidget* FBefore = nullptr;
    bool FFired = false;
};

// findChild searches all descendants by object name. It returns nullptr when no button has that
// name, and callers check for that.
QPushButton* Button(QWidget* Window, const char* Name)
{
    return Window->findChild<QPushButton*>(Name);
}

} // namespace

// initTestCase builds one host window and loads the package once for the whole run. init() gives
// each test a fresh project on disk and an empty FErrors.
class TDesignerTest : public QObject {
    Q_OBJECT

private:
    // QSettings is pointed at this directory in initTestCase, so the host reads and writes
    // settings only there during the run.
    pmltest::TTempDir FSettingsDir;
    // This directory is replaced for every test. The previous directory is removed when the
    // pointer is reset.
    std::unique_ptr<pmltest::TTempDir> FProjectDir;
    Designer::TProjectServices FServices;
    // FWindow is declared after FPackages, so it is destroyed first. cleanupTestCase keeps the
    // same order: the window goes before the package it was built from.
    std::unique_ptr<Designer::TPackages> FPackages;
    std::unique_ptr<Designer::TDesignerWindow> FWindow;
    // The error handler appends every reported message here. Tests count the messages and match
    // their text.
    QStringList FErrors;

    // A fresh project directory with MainForm.txt and FileForm.txt (and its
    // properties file), opened in the host.
    void OpenFreshProject()
    {
        // The current project is closed before the reset on the next line deletes its directory.
        FWindow->CloseProject();
        FProjectDir = std::make_unique<pmltest::TTempDir>();
        WriteFile(FProjectDir->File("MainForm.txt"), MainFormText);
        WriteFile(FProjectDir->File("FileForm.txt"), FileFormText);
        // The file name matches FileName = 'texts.txt' in FileFormText. texts.txt is not itself a
        // form, so the project still opens exactly two forms.
        WriteFile(FProjectDir->File("texts.txt"), TextsFile);
        // Cleared before opening, so the check below sees only errors raised by this opening.
        FErrors.clear();
        FWindow->OpenProject(FProjectDir->Path().string());
        QCOMPARE(FWindow->FormCount(), 2);
        QCOMPARE(FErrors, QStringList());
    }

    // A linear search by root component name; it returns -1 when no open form has that name.
    int FormIndex(const std::string& Name) const
    {
        for (int i = 0; i < FWindow->FormCount(); ++i)
            if (FWindow->Form(i).Root()->Name() == Name)
                return i;
        return -1;
    }
    Designer::TOpenForm& Form(const std::string& Name) { return FWindow->Form(FormIndex(Name)); }
    Designer::TFormView* View(const std::string& Name) { return FWindow->View(FormIndex(Name)); }
    // FindComponent gives nullptr for a name not on the form. The delete tests rely on this.
    rtl::TComponent* Component(const std::string& FormName, const std::string& Name)
    {
        return Form(FormName).Root()->FindComponent(Name);
    }
    // Shows the form and selects the named components on it.
    void Select(const std::string& FormName, const std::vector<std::string>& Names)
    {
        FWindow->SetCurrentForm(FormIndex(FormName));
        std::vector<rtl::TComponent*> components;
        for (const std::string& name : Names)
            components.push_back(Component(FormName, name));
        View(FormName)->Select(components);
    }
    // Formats the value the way the form file stores it. The property must exist, because
    // FindProperty's result is dereferenced.
    static std::string Text(const rtl::TComponent* Instance, const char* Property)
    {
        return rtl::GetPropAsText(*Instance, *Instance->ClassInfo()->FindProperty(Property));
    }
    // Gives -1 when the inspector has no row for the property, for example an unpublished one or
    // one hidden by a multi-selection.
    int Row(const char* Property) const { return FWindow->Inspector()->RowOf(Property); }
    // Reaches the TStrings through the published property's object getter, so no type beyond
    // TComponent is needed here.
    rtl::TStrings* Translations(const rtl::TComponent* Translator)
    {
        return static_cast<rtl::TStrings*>(
            Translator->ClassInfo()->FindProperty("Translations")->GetObject(*Translator));
    }

private slots:
    void initTestCase()
    {
        // Any settings the host saves go to the temporary directory, not to the user's settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(FSettingsDir.Path().string()));
        // The handler collects messages into FErrors, so tests can check errors without any window
        // appearing.
        Designer::SetErrorHandler([this](const QString& Message) { FErrors << Message; });
        // As the host does: the tool services first, then the package.
        rtl::ToolServices = &FServices;
        FPackages = std::make_unique<Designer::TPackages>();
        // Loading the package makes its registrations: property editors, the component editor and
        // the palette page that the registration test lists.
        FPackages->Load(PML_PACKAGE);
        // The window is built after the package is loaded, so its palette and inspector can see
        // the registrations.
        FWindow = std::make_unique<Designer::TDesignerWindow>(*FPackages, FServices);
        FWindow->show();
    }

    void cleanupTestCase()
    {
        FWindow.reset();
        FPackages.reset();
        // ToolServices pointed at FServices. It is cleared here because FServices is a member that
        // is destroyed with the test object.
        rtl::ToolServices = nullptr;
        QVERIFY(PmlDesign::PaletteRegistrations().empty()); // dropped with the package
    }

    // Each test starts from unmodified forms written fresh from the texts above.
    void init() { OpenFreshProject(); }

    // ------------------------------------------------------------ registration

    void registerMakesTheSixRegistrationsInOrder()
    {
        // front() is the only package this test loads.
        const PmlDesign::TPackage& package = *FPackages->Items().front();
        QCOMPARE(package.Description(), std::string("Corvane Phrasemill"));
        QCOMPARE(package.FileVersion(), std::string("1.0.0.1"));
        QCOMPARE(package.Units(), (std::vector<std::string>{"Pml", "PmlEdit"}));
        QCOMPARE(package.RegisteredUnits(), std::vector<std::string>{"Pml"}); // PmlEdit has no Register

        const rtl::TClassInfo* phrasemill = rtl::GetClass("TPhrasemill");
        QVERIFY(phrasemill != nullptr);
        const auto& properties = PmlDesign::PropertyEditorRegistrations();
        struct TExpected {
            rtl::TTypeKind Kind;
            const char* Type;
            const char* Property;
            const char* Editor;
        };
        // The expected entries follow the order of registration. Type names are compared after
        // lowering case on both sides.
        const TExpected expected[] = {
            {rtl::TTypeKind::Class, "TStrings", "Translations", "TResourceEditor"},
            {rtl::TTypeKind::Class, "TStrings", "ResStrings", "TResourceEditor"},
            {rtl::TTypeKind::String, "String", "About", "TResAboutProperty"},
            {rtl::TTypeKind::String, "String", "FileName", "TResFileNameProperty"},
        };
        // Checking the size first keeps the loop from reading past the end of expected.
        QCOMPARE(properties.size(), std::size(expected));
        for (std::size_t i = 0; i < properties.size(); ++i) {
            QCOMPARE(properties[i].PropertyType.Kind, expected[i].Kind);
            QCOMPARE(QString::fromStdString(properties[i].PropertyType.Name).toLower(),
                     QString(expected[i].Type).toLower());
            QCOMPARE(properties[i].ComponentClass, phrasemill);
            QCOMPARE(properties[i].PropertyName, std::string(expected[i].Property));
            QCOMPARE(properties[i].EditorClass->ClassName, std::string(expected[i].Editor));
        }
        const auto& components = PmlDesign::ComponentEditorRegistrations();
        QCOMPARE(components.size(), std::size_t{1});
        QCOMPARE(components[0].ComponentClass, phrasemill);
        QCOMPARE(components[0].EditorClass->ClassName, std::string("TPhrasemillEditor"));
        const auto& palette = PmlDesign::PaletteRegistrations();
        QCOMPARE(palette.size(), std::size_t{1});
        QCOMPARE(palette[0].Page, std::string("Corvane"));
        QCOMPARE(palette[0].ComponentClasses, std::vector<const rtl::TClassInfo*>{phrasemill});
        // A class the registry knows, so forms can name it.
        const auto classes = rtl::GetRegisteredClasses();
        // Registration also puts the class into the global registry, which is how a form file's
        // "TPhrasemill" is created.
        QVERIFY(std::find(classes.begin(), classes.end(), phrasemill) != classes.end());
    }

    void paletteShowsThePageWithTheBitmapButton()
    {
        QTabWidget* palette = FWindow->Palette();
        QCOMPARE(palette->count(), 1);
        QCOMPARE(palette->tabText(0), QString("Corvane"));
        QToolButton* button = FWindow->PaletteButton("TPhrasemill");
        QVERIFY(button != nullptr);
        const QPixmap bitmap = FPackages->ComponentBitmap("TPhrasemill");
        // The bitmap drawn on the palette button is checked for a size of 24 by 24.
        QCOMPARE(bitmap.size(), QSize(24, 24));
        QVERIFY(!button->icon().isNull());
    }

    void bitmapResourceIsTheGoldenFileByteForByte()
    {
        const TPackageResource* resource = FPackages->Items().front()->FindResource("BITMAP", "TPHRASEMILL");
        QVERIFY(resource != nullptr);
        const std::string golden = ReadFile(DESIGNER_TEST_DATA "/TPHRASEMILL.dib");
        // 1640 bytes is a 40-byte header, plus 256 colours of 4 bytes (1024), plus 24 rows of 24
        // one-byte pixels (576).
        QCOMPARE(golden.size(), std::size_t{1640});
        QCOMPARE(std::string(reinterpret_cast<const char*>(resource->Data), resource->Size), golden);
        // The header the palette relies on: 24 x 24, bottom-up (positive
        // height), one plane, 8 bits, uncompressed, 256 colours.
        const auto u32 = [&](std::size_t At) {
            return static_cast<std::uint32_t>(
                static_cast<unsigned char>(golden[At]) | static_cast<unsigned char>(golden[At + 1]) << 8 |
                static_cast<unsigned char>(golden[At + 2]) << 16 | static_cast<unsigned char>(golden[At + 3]) << 24);
        };
        QCOMPARE(u32(0), 40u);
        QCOMPARE(u32(4), 24u);
        QCOMPARE(u32(8), 24u);
        // Offset 12 holds two 16-bit fields: the planes (1) in the low half and the bits per pixel
        // (8) in the high half, so 1 | 8 << 16.
        QCOMPARE(u32(12), 1u | 8u << 16);
        QCOMPARE(u32(16), 0u);
        // 576 is the pixel data size: each 24-pixel row at 8 bits is 24 bytes, already a multiple
        // of 4, so no row padding is added.
        QCOMPARE(u32(20), 576u);
        QCOMPARE(u32(32), 256u);
    }

    // ------------------------------------------------------------ inspector

    void inspectorShowsTheEditorsValuesAndAttributes()
    {
        Select("MainForm", {"GermanMenu"});
        Designer::TInspector* inspector = FWindow->Inspector();
        // The rows follow the property order the inspector shows for the translator.
        QCOMPARE(inspector->PropertyNames(), QStringList({"Name", "Tag", "About", "FileName", "Locale", "Translate",
                                                          "Translations", "OnTranslate", "OnTranslated"}));
        struct TRowCase {
            const char* Property;
            const char* Value;
            bool Ellipsis;
            bool ReadOnly;
            bool List;
        };
        // Per row, the expected text, whether a "..." button exists, whether the edit is
        // read-only, and whether a drop-down list is offered.
        const TRowCase rows[] = {
            {"Name", "GermanMenu", false, false, false},
            {"Tag", "0", false, false, false},
            {"About", "(About...)", true, true, false},
            {"FileName", "", true, false, false},
            {"Locale", "1031", false, false, false},
            {"Translate", "True", false, false, true},
            {"Translations", "[Resource Editor]", true, true, false},
            {"OnTranslate", "", false, false, true},
        };
        for (const TRowCase& c : rows) {
            const int row = Row(c.Property);
            QVERIFY2(row >= 0, c.Property);
            QCOMPARE(inspector->ValueEdit(row)->text(), QString(c.Value));
            QCOMPARE(inspector->EllipsisButton(row) != nullptr, c.Ellipsis);
            QCOMPARE(inspector->ValueEdit(row)->isReadOnly(), c.ReadOnly);
            QCOMPARE(inspector->ValueList(row) != nullptr, c.List);
        }
        // About and Translations are dialog-only, so their shown text cannot be typed over.
        // FileName is a dialog that still accepts typed text.
        QCOMPARE(inspector->Editor(Row("About"))->GetAttributes(), PmlDesign::paDialog | PmlDesign::paReadOnly);
        QCOMPARE(inspector->Editor(Row("Translations"))->GetAttributes(), PmlDesign::paDialog | PmlDesign::paReadOnly);
        QCOMPARE(inspector->Editor(Row("FileName"))->GetAttributes(), PmlDesign::paDialog);
        QCOMPARE(inspector->Editor(Row("FileName"))->EditorClassName(), std::string("TResFileNameProperty"));
        QCOMPARE(Row("ResStrings"), -1); // not published
        // Showing the properties alone must not mark the form modified.
        QVERIFY(!Form("MainForm").IsModified());
    }

    void typedValuesReachTheComponentAndMarkTheForm()
    {
        Select("MainForm", {"GermanMenu"});
        Designer::TInspector* inspector = FWindow->Inspector();
        rtl::TComponent* german = Component("MainForm", "GermanMenu");
        QLineEdit* locale = inspector->ValueEdit(Row("Locale"));
        // selectAll makes the typed text replace "1031" rather than add to it, and Return commits
        // it.
        locale->selectAll();
        QTest::keyClicks(locale, "1033");
        QTest::keyClick(locale, Qt::Key_Return);
        QCOMPARE(Text(german, "Locale"), std::string("1033"));
        QVERIFY(Form("MainForm").IsModified());
        // A modified form's tab gets " *" appended to its name.
        QVERIFY(FWindow->findChild<QTabWidget*>("Forms")->tabText(FormIndex("MainForm")).endsWith(" *"));

        // A bad value is refused with a message; the old one stays.
        inspector->CommitValue(Row("Locale"), "10x");
        QCOMPARE(FErrors.size(), 1);
        QVERIFY(FErrors.front().contains("'10x' is not a valid value for property Locale"));
        QCOMPARE(inspector->ValueEdit(Row("Locale"))->text(), QString("1033"));

        // The value list of a boolean.
        QComboBox* translate = inspector->ValueList(Row("Translate"));
        QCOMPARE(translate->count(), 2);
        QCOMPARE(translate->itemText(0), QString("False"));
        // Committing "False" to the Translate row must reach the component as False.
        inspector->CommitValue(Row("Translate"), "False");
        QCOMPARE(Text(german, "Translate"), std::string("False"));

        // A file name typed is taken as typed.
        inspector->CommitValue(Row("FileName"), "typed name.txt");
        QCOMPARE(Text(german, "FileName"), std::string("typed name.txt"));
        QCOMPARE(inspector->ValueEdit(Row("FileName"))->text(), QString("typed name.txt"));

        // About cannot be typed over.
        inspector->CommitValue(Row("About"), "x");
        QCOMPARE(inspector->ValueEdit(Row("About"))->text(), QString("(About...)"));
        // The component's About value stays empty; "(About...)" is only what the row shows.
        QCOMPARE(Text(german, "About"), std::string(""));

        // A rename shows on the form.
        inspector->CommitValue(Row("Name"), "GermanTexts");
        QCOMPARE(german->Name(), std::string("GermanTexts"));
        QCOMPARE(View("MainForm")->ItemOf(german)->text(), QString("GermanTexts"));
        // FrenchMenu is already used on this form, so the rename is refused. The second error,
        // after the one for "10x", is its message.
        inspector->CommitValue(Row("Name"), "FrenchMenu"); // taken
        QCOMPARE(german->Name(), std::string("GermanTexts"));
        QCOMPARE(FErrors.size(), 2);
    }

    void undoTakesBackTheLastValue()
    {
        Select("MainForm", {"GermanMenu", "FrenchMenu"});
        Designer::TInspector* inspector = FWindow->Inspector();
        QVERIFY(!inspector->CanUndo());
        // Both selected translators get 1040. Undo then restores 1031 and 1036 separately, from
        // each component's own old value.
        inspector->CommitValue(Row("Locale"), "1040");
        QVERIFY(inspector->CanUndo());
        QVERIFY(inspector->Undo());
        // Each component gets its own old value back.
        QCOMPARE(Text(Component("MainForm", "GermanMenu"), "Locale"), std::string("1031"));
        QCOMPARE(Text(Component("MainForm", "FrenchMenu"), "Locale"), std::string("1036"));
        // Undoing a change leaves the form marked modified.
        QVERIFY(Form("MainForm").IsModified());
        QVERIFY(!inspector->Undo()); // only the last change

        // A value the component refused, or one typed unchanged, leaves
        // nothing to undo.
        Select("MainForm", {"GermanMenu"});
        inspector->CommitValue(Row("Locale"), "abc");
        // After the undo, GermanMenu already holds 1031, so this commit changes nothing and
        // records no undo step.
        inspector->CommitValue(Row("Locale"), "1031");
        QVERIFY(!inspector->CanUndo());
        // The "abc" refusal added an error; clearing it keeps later counts correct.
        FErrors.clear();

        // A renamed component gets its name back, on the form too.
        rtl::TComponent* german = Component("MainForm", "GermanMenu");
        inspector->CommitValue(Row("Name"), "German");
        FWindow->findChild<QAction*>("UndoAction")->trigger();
        QCOMPARE(german->Name(), std::string("GermanMenu"));
        QCOMPARE(View("MainForm")->ItemOf(german)->text(), QString("GermanMenu"));

        // A change of a deleted component is not undone.
        inspector->CommitValue(Row("Locale"), "1041");
        // Deleting the component the last change touched drops that change from the undo history.
        View("MainForm")->DeleteSelection();
        QVERIFY(!inspector->CanUndo());
        QVERIFY(!inspector->Undo());
    }

    void plainEditorsOfTheOtherKinds()
    {
        Select("MainForm", {"Link1"});
        Designer::TInspector* inspector = FWindow->Inspector();
        rtl::TComponent* link = Component("MainForm", "Link1");
        QCOMPARE(inspector->ValueEdit(Row("Buddy"))->text(), QString("GermanMenu"));
        QComboBox* buddies = inspector->ValueList(Row("Buddy"));
        // The list offers every component on the form, Link1 included.
        QCOMPARE(buddies->count(), 3); // FrenchMenu, GermanMenu, Link1
        inspector->CommitValue(Row("Buddy"), "FrenchMenu");
        QCOMPARE(Text(link, "Buddy"), std::string("FrenchMenu"));
        inspector->CommitValue(Row("Shape"), "stTriangle");
        QCOMPARE(Text(link, "Shape"), std::string("stTriangle"));
        QCOMPARE(inspector->ValueList(Row("Shape"))->count(), 3);
        inspector->CommitValue(Row("Sides"), "[sdTop,sdLeft]");
        // Typed set members are shown back in the order the set type declares them.
        QCOMPARE(inspector->ValueEdit(Row("Sides"))->text(), QString("[sdLeft,sdTop]"));
        inspector->CommitValue(Row("Ratio"), "0.75");
        QCOMPARE(Text(link, "Ratio"), std::string("0.75"));

        // Events offer the root's methods of the event's signature.
        rtl::TComponent* root = Form("MainForm").Root();
        root->PublishMethod<void(rtl::TObject*)>("MainFormClick", [](rtl::TObject*) {});
        root->PublishMethod<void(rtl::TObject*, bool&)>("MainFormTranslate", [](rtl::TObject*, bool&) {});
        // Selecting again rebuilds the rows, so the event list now includes the methods published
        // just above.
        Select("MainForm", {"Link1"});
        QComboBox* events = inspector->ValueList(Row("OnClick"));
        // Only MainFormClick matches OnClick's void(TObject*) signature; MainFormTranslate takes
        // an extra bool& and is left out.
        QCOMPARE(events->count(), 1);
        QCOMPARE(events->itemText(0), QString("MainFormClick"));
        inspector->CommitValue(Row("OnClick"), "MainFormClick");
        QCOMPARE(Text(link, "OnClick"), std::string("MainFormClick"));
        QVERIFY(FErrors.isEmpty());
    }

    void severalSelectedHideThePropertiesWithoutMultiSelect()
    {
        Select("MainForm", {"GermanMenu", "FrenchMenu"});
        Designer::TInspector* inspector = FWindow->Inspector();
        const QStringList names = inspector->PropertyNames();
        // Name and the dialog-edited properties are not offered while two components are selected.
        for (const char* hidden : {"Translations", "About", "FileName", "Name"})
            QVERIFY2(!names.contains(hidden), hidden);
        QVERIFY(names.contains("Locale"));
        QVERIFY(names.contains("Translate"));
        // Values that differ show empty; a typed one reaches both.
        QCOMPARE(inspector->ValueEdit(Row("Locale"))->text(), QString());
        inspector->CommitValue(Row("Locale"), "1040");
        QCOMPARE(Text(Component("MainForm", "GermanMenu"), "Locale"), std::string("1040"));
        QCOMPARE(Text(Component("MainForm", "FrenchMenu"), "Locale"), std::string("1040"));
        QCOMPARE(inspector->ValueEdit(Row("Locale"))->text(), QString("1040"));

        // A translator and a component of another class share what both have.
        Select("MainForm", {"GermanMenu", "Link1"});
        // A translator and a TLinkHolder share only Tag among the properties the inspector shows.
        QCOMPARE(inspector->PropertyNames(), QStringList({"Tag"}));
    }

    // ------------------------------------------------------------ verbs and dialogs

    void componentEditorHasTheThreeVerbs()
    {
        rtl::TComponent* german = Component("MainForm", "GermanMenu");
        auto editor = PmlDesign::GetComponentEditor(german, &Form("MainForm"));
        QCOMPARE(editor->GetVerbCount(), 3);
        QCOMPARE(editor->GetVerb(0), std::string("Resource Translation Editor"));
        QCOMPARE(editor->GetVerb(1), std::string("About Phrasemill"));
        QCOMPARE(editor->GetVerb(2), std::string("Help Contents"));
        // Indexes outside 0..2 give an empty verb, and executing them does nothing and leaves the
        // form unmodified.
        QCOMPARE(editor->GetVerb(3), std::string());
        QCOMPARE(editor->GetVerb(-1), std::string());
        editor->ExecuteVerb(3); // nothing
        editor->ExecuteVerb(-1);
        QVERIFY(!Form("MainForm").IsModified());

        Select("MainForm", {"GermanMenu"});
        std::unique_ptr<QMenu> menu(View("MainForm")->CreateContextMenu());
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        // The three verbs come first, in verb order, followed by the host's own Delete.
        QCOMPARE(texts, QStringList({"Resource Translation Editor", "About Phrasemill", "Help Contents", "Delete"}));
    }

    void editorDialogOkMarksTheFormCancelDoesNot_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("modified");
        // Six rows: each of the three ways of opening the editor, once with Cancel and once with
        // OK.
        for (const char* way : {"ellipsis", "verb", "double-click"}) {
            QTest::newRow(qPrintable(QString(way) + " cancel")) << way << "BtnCancel" << false;
            QTest::newRow(qPrintable(QString(way) + " ok")) << way << "BtnOK" << true;
        }
    }
    void editorDialogOkMarksTheFormCancelDoesNot()
    {
        QFETCH(QString, way);
        QFETCH(QString, button);
        QFETCH(bool, modified);
        Select("MainForm", {"GermanMenu"});
        rtl::TComponent* german = Component("MainForm", "GermanMenu");
        QString translator;
        // The watch is created before the trigger, because the editor dialog blocks until one of
        // its buttons is pressed.
        TModalWatch watch([&](QWidget* Dialog) {
            translator = Dialog->objectName();
            QPushButton* press = Button(Dialog, qPrintable(button));
            QVERIFY(press != nullptr);
            press->click();
        });
        if (way == "ellipsis") {
            FWindow->Inspector()->EllipsisButton(Row("Translations"))->click();
        } else if (way == "verb") {
            std::unique_ptr<QMenu> menu(View("MainForm")->CreateContextMenu());
            // Action 0 of the context menu is verb 0, the translation editor.
            menu->actions().at(0)->trigger();
        } else {
            // A double-click is a click and a second press the window
            // system reports as a double-click.
            QWidget* viewport = View("MainForm")->viewport();
            const QPoint at = View("MainForm")->visualItemRect(View("MainForm")->ItemOf(german)).center();
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        }
        QVERIFY(watch.Fired());
        QCOMPARE(Form("MainForm").IsModified(), modified);
        // The dialog is closed without edits, so GermanMenu still has the two Translations lines
        // from MainFormText.
        QCOMPARE(Translations(german)->Count(), 2); // nothing edited either way
        QVERIFY(FErrors.isEmpty());
    }

    void aboutBoxFollowsTheLayoutRules()
    {
        Select("MainForm", {"GermanMenu"});
        bool stayedOnEscape = false;
        bool closedOnEnter = false;
        TModalWatch watch([&](QWidget* Box) {
            auto* dialog = qobject_cast<QDialog*>(Box);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), QString("About ..."));
            QCOMPARE(dialog->size(), QSize(360, 130));
            QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(!(dialog->windowFlags() & Qt::WindowSystemMenuHint));
            QCOMPARE(dialog->font().family(), QString("Ariel"));
            QCOMPARE(dialog->font().pointSize(), 10);
            auto* ok = dialog->findChild<QPushButton*>("OKButton");
            auto* label = dialog->findChild<QLabel*>("AboutLabel");
            QVERIFY(ok != nullptr && label != nullptr);
            QCOMPARE(ok->text(), QString("OK"));
            QVERIFY(ok->isDefault());
            QCOMPARE(ok->size(), QSize(75, 25));
            // Centring is measured against the frame width. If that is 360, the OK button's x is
            // 180 - 37 = 143.
            const int outer = dialog->frameGeometry().width();
            QCOMPARE(ok->x(), outer / 2 - ok->width() / 2);
            // 130 - (25 + 5) = 100 puts the 25-pixel button 5 pixels above the bottom of the
            // 130-pixel dialog.
            QCOMPARE(ok->y(), 130 - (25 + 5));
            QCOMPARE(label->text(), QString("Corvane Phrasemill 1.0.0.1"));
            QVERIFY(label->font().bold());
            QCOMPARE(label->font().family(), QString("Ariel"));
            QCOMPARE(label->width(), label->sizeHint().width()); // sized to its caption
            QCOMPARE(label->x(), outer / 2 - label->width() / 2);
            QCOMPARE(label->y(), 15);
            // Escape must leave the box open, while Return presses the default OK button and
            // closes it.
            QTest::keyClick(dialog, Qt::Key_Escape);
            stayedOnEscape = dialog->isVisible();
            QTest::keyClick(dialog, Qt::Key_Return);
            closedOnEnter = !dialog->isVisible();
            // Accepting a box still open ends its modal loop, so the click that opened it can
            // return.
            if (dialog->isVisible())
                dialog->accept();
        });
        FWindow->Inspector()->EllipsisButton(Row("About"))->click();
        QVERIFY(watch.Fired());
        QVERIFY(stayedOnEscape);
        QVERIFY(closedOnEnter);
        QVERIFY(!Form("MainForm").IsModified());

        // Verb 1 shows the same box.
        TModalWatch verb([](QWidget* Box) { Box->findChild<QPushButton*>("OKButton")->click(); });
        PmlDesign::GetComponentEditor(Component("MainForm", "GermanMenu"), &Form("MainForm"))->ExecuteVerb(1);
        QVERIFY(verb.Fired());
        QVERIFY(!Form("MainForm").IsModified());
    }

    void fileDialogCancelKeepsConfirmStores()
    {
        Select("FileForm", {"Texts"});
        rtl::TComponent* texts = Component("FileForm", "Texts");
        // Each call opens the FileName dialog through its "..." button, lets Answer act on the
        // dialog, and checks that the dialog appeared.
        const auto run = [&](const std::function<void(QFileDialog*)>& Answer) {
            TModalWatch watch([&](QWidget* Window) {
                auto* dialog = qobject_cast<QFileDialog*>(Window);
                QVERIFY(dialog != nullptr);
                Answer(dialog);
            });
            FWindow->Inspector()->EllipsisButton(Row("FileName"))->click();
            QVERIFY(watch.Fired());
        };
        QString offered;
        run([&](QFileDialog* Dialog) {
            QCOMPARE(Dialog->windowTitle(), QString("Select a dictionary file"));
            QCOMPARE(Dialog->defaultSuffix(), QString("txt"));
            QCOMPARE(Dialog->nameFilters(), QStringList({"Dictionary file (*.txt)"}));
            // fileNameEdit is the object name of the file name field in Qt's own (non-native) file
            // dialog.
            offered = Dialog->findChild<QLineEdit*>("fileNameEdit")->text();
            Dialog->reject();
        });
        QCOMPARE(offered, QString("texts.txt"));
        QCOMPARE(Text(texts, "FileName"), std::string("texts.txt"));
        QVERIFY(!Form("FileForm").IsModified());

        // Confirmed: the chosen path, even the same file, and the form changed.
        const QString chosen = QString::fromStdString(FProjectDir->File("texts.txt"));
        run([&](QFileDialog* Dialog) {
            Dialog->selectFile(chosen);
            // accept is called through the meta-object system, so the dialog's own accept override
            // runs with the selected file.
            QMetaObject::invokeMethod(Dialog, "accept");
        });
        // The confirmed value is the full path, even though it names the same file as the relative
        // "texts.txt".
        QCOMPARE(Text(texts, "FileName"), chosen.toStdString());
        QCOMPARE(FWindow->Inspector()->ValueEdit(Row("FileName"))->text(), chosen);
        QVERIFY(Form("FileForm").IsModified());
    }

    void helpVerbStartsTheHelpProgramWithoutAShell()
    {
        // A stand-in for the help program in the current directory records
        // the arguments it got.
        pmltest::TTempDir dir;
        const std::string program = dir.File("WINHLP32.EXE");
        // The script writes to args.tmp and then renames it, so args.txt appears only when it is
        // complete.
        WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.tmp && mv args.tmp args.txt\n");
        // owner_all sets the owner's execute permission, so the script can run.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(dir.Path().string()));
        PmlDesign::GetComponentEditor(Component("MainForm", "GermanMenu"), &Form("MainForm"))->ExecuteVerb(2);
        // The program is started without waiting, so the test waits in 10 ms steps for the file to
        // appear.
        while (!std::filesystem::exists(dir.File("args.txt")))
            QTest::qWait(10);
        QDir::setCurrent(previous);
        // One argument, PML.HLP, arrives unchanged; a shell would not have been needed to pass it.
        QCOMPARE(ReadFile(dir.File("args.txt")), std::string("PML.HLP\n"));
        QVERIFY(!Form("MainForm").IsModified());

        // Without the program nothing happens, and nothing is reported.
        pmltest::TTempDir empty;
        QDir::setCurrent(QString::fromStdString(empty.Path().string()));
        const char* path = std::getenv("PATH");
        const std::string savedPath = path != nullptr ? path : "";
        ::setenv("PATH", empty.Path().c_str(), 1);
        PmlDesign::GetComponentEditor(Component("MainForm", "GermanMenu"), &Form("MainForm"))->ExecuteVerb(2);
        ::setenv("PATH", savedPath.c_str(), 1);
        QDir::setCurrent(previous);
        QVERIFY(FErrors.isEmpty());
    }

    void helpProgramShowsTheHelpFile()
    {
        // A sanitizer build's viewer would fail its exit status on the
        // leaks the window system's libraries keep until exit.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        QProcess viewer;
        viewer.setProcessEnvironment(environment);
        // The working directory is not the program's, so PML.HLP must be found beside the program
        // itself.
        viewer.setWorkingDirectory(QDir::tempPath()); // the file is found beside the program
        viewer.start(PML_HELP_PROGRAM, {"--contents", "PML.HLP"});
        QVERIFY(viewer.waitForFinished(60000));
        QCOMPARE(viewer.exitCode(), 0);
        // --contents prints one topic per line; empty lines are dropped before the topics are
        // checked.
        const QStringList topics = QString::fromUtf8(viewer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        for (const char* topic : {"Phrasemill", "Properties", "The translation editor", "File formats"})
            QVERIFY2(topics.contains(topic), topic);

        QProcess missing;
        missing.setProcessEnvironment(environment);
        missing.start(PML_HELP_PROGRAM, {"NOSUCH.HLP"});
        QVERIFY(missing.waitForFinished(60000));
        // Exit status 2, with the message on standard error, marks a help file that cannot be
        // opened.
        QCOMPARE(missing.exitCode(), 2);
        QVERIFY(QString::fromUtf8(missing.readAllStandardError()).contains("cannot open help file NOSUCH.HLP"));
    }

    // ------------------------------------------------------------ adding, deleting, saving

    void addFromPaletteAndDeleteClearsReferences()
    {
        FWindow->SetCurrentForm(FormIndex("MainForm"));
        FWindow->PaletteButton("TPhrasemill")->click();
        // The first component added gets the class name without its leading T, followed by 1.
        rtl::TComponent* added = Component("MainForm", "Phrasemill1");
        QVERIFY(added != nullptr);
        QCOMPARE(added->ClassName(), std::string("TPhrasemill"));
        QVERIFY(added->HasState(rtl::csDesigning));
        QVERIFY(Form("MainForm").IsModified());
        // The new component is selected and shown in the inspector at once.
        QCOMPARE(View("MainForm")->Selection(), std::vector<rtl::TComponent*>{added});
        QCOMPARE(FWindow->Inspector()->ValueEdit(Row("Name"))->text(), QString("Phrasemill1"));
        FWindow->PaletteButton("TPhrasemill")->click();
        QVERIFY(Component("MainForm", "Phrasemill2") != nullptr);

        // Deleting GermanMenu clears Link1's reference to it.
        rtl::TComponent* link = Component("MainForm", "Link1");
        QCOMPARE(Text(link, "Buddy"), std::string("GermanMenu"));
        Select("MainForm", {"GermanMenu", "Phrasemill1"});
        std::unique_ptr<QMenu> menu(View("MainForm")->CreateContextMenu());
        // DeleteAction removes both selected components together.
        menu->findChild<QAction*>("DeleteAction")->trigger();
        QCOMPARE(Component("MainForm", "GermanMenu"), nullptr);
        QCOMPARE(Component("MainForm", "Phrasemill1"), nullptr);
        QCOMPARE(Text(link, "Buddy"), std::string());
        // Three are left: the original three plus Phrasemill1 and Phrasemill2, less the two
        // deleted.
        QCOMPARE(View("MainForm")->count(), 3);
        QVERIFY(View("MainForm")->Selection().empty());
        QVERIFY(FWindow->Inspector()->PropertyNames().isEmpty());

        // Saved and read again, the form holds what the host shows.
        QVERIFY(FWindow->SaveAll());
        QVERIFY(!Form("MainForm").IsModified());
        const std::string saved = ReadFile(FProjectDir->File("MainForm.txt"));
        QVERIFY(saved.find("GermanMenu") == std::string::npos);
        QVERIFY(saved.find("object Phrasemill2: TPhrasemill") != std::string::npos);
        // Once the reference is cleared, Buddy is no longer written to the form at all.
        QVERIFY(saved.find("Buddy") == std::string::npos);
    }

    void namesOfSeveralComponentsNeverOverlap()
    {
        // Long names beside short ones: each name stays inside its own cell,
        // cut to fit, with the whole name in the tool tip.
        Designer::TFormView* view = View("MainForm");
        FWindow->SetCurrentForm(FormIndex("MainForm"));
        const QStringList longNames{"GermanTranslationsOfTheMainMenu1", "GermanTranslationsOfTheMainMenu2",
                                    "FrenchTranslationsOfTheToolbarAndTheStatusBar", "Es"};
        for (qsizetype i = 0; i < longNames.size(); ++i) {
            FWindow->PaletteButton("TPhrasemill")->click();
            // Renaming Phrasemill1 frees that name, so every click adds another Phrasemill1, which
            // is renamed in turn.
            Component("MainForm", "Phrasemill1")->SetName(longNames[i].toStdString()); // the next is Phrasemill1 again
        }
        view->Rebuild();
        // Seven items: FrenchMenu, GermanMenu and Link1, plus the four long or short names added
        // above.
        QCOMPARE(view->count(), 7);

        const auto* icons = dynamic_cast<const Designer::TComponentIcons*>(view->itemDelegate());
        QVERIFY(icons != nullptr);
        const QFontMetrics metrics(view->font());
        std::vector<QRect> cells;
        for (int i = 0; i < view->count(); ++i) {
            const QListWidgetItem* item = view->item(i);
            const QString name = item->text();
            const QRect cell = view->visualItemRect(item);
            // Layout gives the icon rectangle, the name rectangle and the possibly shortened text
            // drawn for the cell.
            const Designer::TComponentIcons::TLayout layout = icons->Layout(cell, metrics, name);
            QVERIFY2(cell.contains(layout.Icon) && cell.contains(layout.Name), qPrintable(name));
            QVERIFY2(!layout.Icon.intersects(layout.Name), qPrintable(name));
            QVERIFY2(metrics.horizontalAdvance(layout.ShownName) <= layout.Name.width(), qPrintable(name));
            // A name that fits its rectangle is drawn whole; a longer one is cut and shows the
            // horizontal ellipsis character.
            if (metrics.horizontalAdvance(name) <= layout.Name.width())
                QCOMPARE(layout.ShownName, name);
            else
                QVERIFY2(layout.ShownName.contains(QChar(0x2026)) && layout.ShownName != name, qPrintable(name));
            QVERIFY2(item->toolTip().contains(name), qPrintable(item->toolTip()));
            // Each cell is compared with every earlier cell, so any two overlapping cells fail the
            // test.
            for (std::size_t other = 0; other < cells.size(); ++other)
                QVERIFY2(!cells[other].intersects(cell),
                         qPrintable(name + " runs into " + view->item(int(other))->text()));
            cells.push_back(cell);
        }
    }

    void saveAndReopenWithAPropertiesFileIsStable()
    {
        const std::string form = FProjectDir->File("FileForm.txt");
        const std::string texts = FProjectDir->File("texts.txt");
        rtl::TComponent* translator = Component("FileForm", "Texts");
        QCOMPARE(Translations(translator)->Count(), 2);
        std::string firstForm;
        std::string firstTexts;
        for (int round = 0; round < 3; ++round) {
            FWindow->SetCurrentForm(FormIndex("FileForm"));
            // Marking the form modified makes SaveCurrent write it again, even though nothing
            // changed.
            Form("FileForm").Modified();
            QVERIFY(FWindow->SaveCurrent());
            QVERIFY(FErrors.isEmpty());
            if (round == 0) {
                firstForm = ReadFile(form);
                firstTexts = ReadFile(texts);
                // The form keeps Translations (stored whatever FileName
                // holds), once.
                QCOMPARE(static_cast<int>(std::count(firstForm.begin(), firstForm.end(), '\n')), 10);
                QVERIFY(firstTexts.find("'Oeffnen'") != std::string::npos);
            } else {
                // Rounds 1 and 2 must write the same bytes as round 0, so reading and writing back
                // loses and adds nothing.
                QCOMPARE(ReadFile(form), firstForm);
                QCOMPARE(ReadFile(texts), firstTexts);
            }
            FWindow->OpenProject(FProjectDir->Path().string());
            // Reopening replaces the components, so the pointer is fetched again before it is
            // used.
            translator = Component("FileForm", "Texts");
            QCOMPARE(Translations(translator)->Count(), 2);
        }
    }

    void binaryFormsStayBinary()
    {
        rtl::TMemoryStream text{std::string_view(MainFormText)};
        rtl::TMemoryStream binary;
        // Converts the text form into the binary form whose file starts with TPF0.
        rtl::ObjectTextToBinary(text, binary);
        pmltest::TTempDir dir;
        const std::string file = dir.File("MainForm.dfm");
        WriteFile(file, binary.DataString());
        FWindow->OpenProject(dir.Path().string());
        QCOMPARE(FWindow->FormCount(), 1);
        // A form read from binary is saved in binary again, as the signature checked after saving
        // shows.
        QCOMPARE(FWindow->Form(0).Format(), rtl::TFormFormat::Binary);
        FWindow->SetCurrentForm(0);
        FWindow->Form(0).Modified();
        QVERIFY(FWindow->SaveCurrent());
        QCOMPARE(ReadFile(file).substr(0, 4), std::string("TPF0"));
        FWindow->OpenProject(dir.Path().string());
        QCOMPARE(Text(FWindow->Form(0).Root()->FindComponent("GermanMenu"), "Locale"), std::string("1031"));
    }

    void badFormsAreReportedAndTheOthersOpen()
    {
        pmltest::TTempDir dir;
        WriteFile(dir.File("A.txt"), MainFormText);
        WriteFile(dir.File("B.txt"), "object B: TForm\n  object X: TPhrasemill\n    Colour = 3\n  end\nend\n");
        WriteFile(dir.File("C.txt"), "object C: TForm\n  object Y: TNoSuchClass\n  end\nend\n");
        WriteFile(dir.File("notes.txt"), "not a form\n");
        FErrors.clear();
        FWindow->OpenProject(dir.Path().string());
        // Only A.txt opens. B.txt has an unknown property and C.txt an unknown class, while
        // notes.txt is skipped without an error.
        QCOMPARE(FWindow->FormCount(), 1);
        QCOMPARE(FErrors.size(), 1);
        QVERIFY2(FErrors.front().contains("B.txt:3") && FErrors.front().contains("Colour"),
                 qPrintable(FErrors.front()));
        QVERIFY2(FErrors.front().contains("C.txt:2") && FErrors.front().contains("TNoSuchClass"),
                 qPrintable(FErrors.front()));
        FErrors.clear();
    }

    void projectFileListsFormsRelativeToItself()
    {
        pmltest::TTempDir dir;
        std::filesystem::create_directory(dir.Path() / "forms");
        WriteFile(dir.File("forms/FileForm.txt"), FileFormText);
        WriteFile(dir.File("forms/texts.txt"), TextsFile);
        // The comment and the blank line are skipped, and the form path is taken relative to the
        // project file.
        WriteFile(dir.File("app.pmlproj"), "# the forms\n\nforms/FileForm.txt\n");
        FWindow->OpenProject(dir.File("app.pmlproj"));
        QCOMPARE(FWindow->FormCount(), 1);
        QCOMPARE(FServices.GetProjectName(), dir.File("app.pmlproj"));
        // texts.txt is looked up in the project's directory, not the form's.
        QCOMPARE(Translations(FWindow->Form(0).Root()->FindComponent("Texts"))->Count(), 0);

        WriteFile(dir.File("bad.pmlproj"), "forms/FileForm.txt\nforms/Missing.txt\n");
        FErrors.clear();
        FWindow->OpenProject(dir.File("bad.pmlproj"));
        QCOMPARE(FErrors.size(), 1);
        QVERIFY2(FErrors.front().contains("bad.pmlproj:2"), qPrintable(FErrors.front()));
        FErrors.clear();
    }

    // ------------------------------------------------------------ the picture for docs/

    void screenshotOfTheHost()
    {
        // PMLDESIGNER_SCREENSHOT=DIR writes designer.png there (docs/images
        // keeps it); otherwise it goes to the build directory.
        QString target = qEnvironmentVariable("PMLDESIGNER_SCREENSHOT");
        // Without the variable, the picture is written to the current directory.
        if (target.isEmpty())
            target = QDir::currentPath();
        FWindow->resize(980, 460);
        FWindow->SetCurrentForm(FormIndex("MainForm"));
        // Several components, one with a name too long for its cell.
        for (const char* name : {"SpanishMenu", "GermanTranslationsOfTheStatusBar"}) {
            FWindow->PaletteButton("TPhrasemill")->click();
            Component("MainForm", "Phrasemill1")->SetName(name);
        }
        // Saving clears the changed mark, so the tab shows the form's plain name.
        QVERIFY(FWindow->SaveAll()); // the tab without its changed mark
        Designer::TFormView* view = View("MainForm");
        view->Rebuild();
        Select("MainForm", {"GermanMenu"});
        QMenu* menu = view->CreateContextMenu();
        // The menu opens below the names, leaving them in sight.
        int bottom = 0;
        for (int i = 0; i < view->count(); ++i)
            bottom = std::max(bottom, view->visualItemRect(view->item(i)).bottom());
        const QRect item = view->visualItemRect(view->ItemOf(Component("MainForm", "GermanMenu")));
        // The menu's top edge is placed 4 pixels below the lowest item, under GermanMenu's centre.
        menu->popup(view->viewport()->mapToGlobal(QPoint(item.center().x(), bottom + 4)));
        // The menu must be exposed before it is grabbed, or its picture would be empty.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QImage picture = FWindow->grab().toImage();
        QPainter painter(&picture);
        // The popup is a separate top-level window, so FWindow->grab does not include it. It is
        // drawn in at its position mapped to window coordinates.
        painter.drawPixmap(FWindow->mapFromGlobal(menu->pos()), menu->grab());
        painter.end();
        menu->close();
        QVERIFY(picture.save(QDir(target).filePath("designer.png")));
    }
};

// QTEST_MAIN creates the QApplication the widgets need. The included moc file supplies the
// meta-object code for the Q_OBJECT class in this file.
QTEST_MAIN(TDesignerTest)
#include "DesignerTest.moc"
