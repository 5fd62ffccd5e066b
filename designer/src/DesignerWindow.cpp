/*
 * Builds the main window and drives it. The constructor lays out the palette, the form tabs and
 * the inspector and wires the menus. OpenProject fills FForms and FViews in step with the tabs,
 * and each form's modified listener and each view's selection callback feed FormChanged and
 * SelectionChanged, which keep the view, the inspector and the titles current. Position i in
 * FForms, FViews and the tab widget is the same form, which is why indices captured at open time
 * stay valid until the next CloseForms.
 */
#include "DesignerWindow.h"

#include "ErrorReport.h"
#include "FormView.h"
#include "Inspector.h"
#include "Packages.h"

#include <PmlDesign/DesignIntf.h>

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace Designer {

TDesignerWindow::TDesignerWindow(TPackages& Packages, TProjectServices& Services, QWidget* Parent)
    : QMainWindow(Parent), FPackages(Packages), FServices(Services)
{
    setObjectName("DesignerWindow");
    setWindowTitle("Phrasemill Designer");

    // The palette page row gets a fixed height at the top; the splitter is added with stretch 1
    // below, so it takes all the remaining height.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    FPalette = new QTabWidget(central);
    FPalette->setObjectName("Palette");
    FPalette->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(FPalette);
    auto* splitter = new QSplitter(Qt::Horizontal, central);
    FFormTabs = new QTabWidget(splitter);
    FFormTabs->setObjectName("Forms");
    FInspector = new TInspector(splitter);
    splitter->addWidget(FFormTabs);
    splitter->addWidget(FInspector);
    // The form tabs and the inspector share extra width three to two; setSizes only gives their
    // starting widths.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({560, 380});
    FFormTabs->setUsesScrollButtons(false);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu("&File");
    QAction* open = file->addAction("&Open Project...");
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] {
        // A cancelled dialog returns an empty path, and then nothing is opened and the current
        // project stays.
        const QString path = QFileDialog::getExistingDirectory(this, "Open a directory of form files");
        if (!path.isEmpty())
            OpenProject(path.toStdString());
    });
    QAction* save = file->addAction("&Save");
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this] { SaveCurrent(); });
    QAction* saveAll = file->addAction("Save &All");
    saveAll->setShortcut(QKeySequence("Ctrl+Shift+S"));
    connect(saveAll, &QAction::triggered, this, [this] { SaveAll(); });
    file->addSeparator();
    QAction* quit = file->addAction("E&xit");
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("&Edit");
    QAction* undo = edit->addAction("&Undo");
    undo->setObjectName("UndoAction");
    undo->setShortcut(QKeySequence::Undo);
    // The Undo item's enabled state is worked out each time the Edit menu opens, because the
    // inspector's undo record changes without telling the window; the shortcut still reaches Undo,
    // which checks CanUndo itself and does nothing when it fails.
    connect(edit, &QMenu::aboutToShow, this, [this, undo] { undo->setEnabled(FInspector->CanUndo()); });
    connect(undo, &QAction::triggered, this, [this] { FInspector->Undo(); });

    // Switching tabs points the inspector at the newly shown form's selection.
    connect(FFormTabs, &QTabWidget::currentChanged, this, [this] { SelectionChanged(); });
    resize(960, 560);
    RebuildPalette();
}

TDesignerWindow::~TDesignerWindow()
{
    // The inspector's editors and the views refer to the components.
    FInspector->SetSelection(nullptr, {});
    CloseForms();
}

void TDesignerWindow::RebuildPalette()
{
    // removeTab only detaches a page, so each page is deleted here; the loop always takes tab 0
    // until none are left.
    while (FPalette->count() > 0) {
        QWidget* page = FPalette->widget(0);
        FPalette->removeTab(0);
        delete page;
    }
    for (const PmlDesign::TPaletteRegistration& registration : PmlDesign::PaletteRegistrations()) {
        QWidget* page = nullptr;
        // Registrations naming the same page share one tab: an existing page is found by its tab
        // text, and only when none matches is a new one made.
        for (int i = 0; i < FPalette->count(); ++i)
            if (FPalette->tabText(i) == QString::fromStdString(registration.Page))
                page = FPalette->widget(i);
        if (page == nullptr) {
            page = new QWidget;
            page->setObjectName(QString::fromStdString("Page_" + registration.Page));
            auto* row = new QHBoxLayout(page);
            row->setContentsMargins(2, 2, 2, 2);
            // The trailing stretch keeps the buttons packed to the left; buttons are inserted
            // before it at count() - 1, so they appear in registration order.
            row->addStretch(1);
            FPalette->addTab(page, QString::fromStdString(registration.Page));
        }
        // The cast holds because every page reaching this line was made just above with a
        // QHBoxLayout.
        auto* row = static_cast<QHBoxLayout*>(page->layout());
        for (const rtl::TClassInfo* info : registration.ComponentClasses) {
            auto* button = new QToolButton(page);
            // The object name equal to the class name is what PaletteButton searches for.
            button->setObjectName(QString::fromStdString(info->ClassName()));
            button->setToolTip(QString::fromStdString(info->ClassName()));
            const QPixmap bitmap = FPackages.ComponentBitmap(info->ClassName());
            // A class with no bitmap gets the style's generic file icon.
            button->setIcon(bitmap.isNull() ? style()->standardIcon(QStyle::SP_FileIcon) : QIcon(bitmap));
            button->setIconSize(QSize(24, 24));
            button->setAutoRaise(true);
            connect(button, &QToolButton::clicked, this, [this, info] { AddFromPalette(*info); });
            row->insertWidget(row->count() - 1, button);
        }
    }
}

QToolButton* TDesignerWindow::PaletteButton(const QString& ClassName) const
{
    return FPalette->findChild<QToolButton*>(ClassName);
}

void TDesignerWindow::CloseForms()
{
    // The inspector's editors and its undo record refer to the forms' components, so they are
    // dropped before any view or form is destroyed.
    FInspector->SetSelection(nullptr, {});
    FInspector->ForgetUndo();
    while (FFormTabs->count() > 0) {
        QWidget* view = FFormTabs->widget(0);
        FFormTabs->removeTab(0);
        // Each view is deleted before FForms is cleared, since a view holds a reference to its
        // form; FViews is then emptied because its pointers are gone.
        delete view;
    }
    FViews.clear();
    FForms.clear();
}

void TDesignerWindow::OpenProject(const std::string& Path)
{
    // Loading into a local first means a project that fails to load leaves the current one, and
    // its open forms, untouched.
    TProject project;
    try {
        project = TProject::Load(Path);
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
        return;
    }
    CloseForms();
    FProject = project;
    FServices.SetProjectName(FProject.FileName);
    QStringList failures;
    for (const std::string& fileName : FProject.FormFiles) {
        try {
            // A form whose constructor throws is only collected into failures and gets no view or
            // tab, so FForms, FViews and the tabs keep the same length.
            FForms.push_back(std::make_unique<TOpenForm>(fileName));
        } catch (const std::exception& error) {
            failures << QString::fromStdString(error.what());
            continue;
        }
        // The index this form's tab is about to get; the modified listener captures it to find the
        // matching view later.
        const int index = static_cast<int>(FForms.size()) - 1;
        TOpenForm& form = *FForms.back();
        auto* view = new TFormView(form, FPackages);
        FViews.push_back(view);
        view->OnSelectionChanged = [this] { SelectionChanged(); };
        form.AddModifiedListener([this, index] { FormChanged(index); });
        FFormTabs->addTab(view, QString());
    }
    UpdateTitles();
    // The count shown is of the forms that actually opened, not of the project's form files.
    statusBar()->showMessage(QString("%1: %2 forms").arg(QString::fromStdString(FProject.FileName)).arg(FForms.size()));
    if (!failures.isEmpty())
        ReportError("These forms could not be opened:\n" + failures.join('\n'));
    // Points the inspector at the selection of the tab now shown, or clears it when no form
    // opened.
    SelectionChanged();
}

void TDesignerWindow::CloseProject()
{
    CloseForms();
    FProject = TProject();
    FServices.SetProjectName({});
    UpdateTitles();
}

int TDesignerWindow::CurrentForm() const
{
    // Without forms there are no tabs; otherwise the tab index doubles as the index into FForms
    // and FViews.
    return FForms.empty() ? -1 : FFormTabs->currentIndex();
}

void TDesignerWindow::SetCurrentForm(int Index)
{
    FFormTabs->setCurrentIndex(Index);
}

void TDesignerWindow::AddFromPalette(const rtl::TClassInfo& Class)
{
    const int index = CurrentForm();
    if (index < 0) {
        ReportError("Open a form before adding a component");
        return;
    }
    try {
        TFormView* view = FViews[static_cast<std::size_t>(index)];
        // Places components eight per row, 48 apart from an offset of 8, with the first coordinate
        // in the low 16 bits and the second shifted into the high 16 bits: the eleventh component
        // (placed = 10) gets 2 * 48 + 8 = 104 and 1 * 48 + 8 = 56, so 104 | 56 << 16.
        const auto placed = static_cast<std::uint32_t>(view->count());
        rtl::TComponent* component = FForms[static_cast<std::size_t>(index)]->AddComponent(
            Class, (placed % 8 * 48 + 8) | (placed / 8 * 48 + 8) << 16);
        // Selecting the new component notifies the window, so the inspector shows its properties.
        view->Select({component});
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
    }
}

void TDesignerWindow::FormChanged(int Index)
{
    // The view first: a deleted component leaves the selection, and the
    // inspector follows it before anything reads the values again.
    FViews[static_cast<std::size_t>(Index)]->Rebuild();
    // Only the shown form's inspector rows are refreshed; the inspector shows nothing of the other
    // forms.
    if (Index == CurrentForm())
        FInspector->RefreshValues();
    UpdateTitles();
}

void TDesignerWindow::SelectionChanged()
{
    const int index = CurrentForm();
    if (index < 0) {
        FInspector->SetSelection(nullptr, {});
        return;
    }
    FInspector->SetSelection(FForms[static_cast<std::size_t>(index)].get(),
                             FViews[static_cast<std::size_t>(index)]->Selection());
}

void TDesignerWindow::UpdateTitles()
{
    // Each tab reads the root's name, with " (data module)" and then " *" for unsaved changes
    // appended; its tool tip is the file name.
    for (int i = 0; i < static_cast<int>(FForms.size()); ++i) {
        const TOpenForm& form = *FForms[static_cast<std::size_t>(i)];
        QString title = QString::fromStdString(form.Root()->Name());
        if (form.IsDataModule())
            title += " (data module)";
        if (form.IsModified())
            title += " *";
        FFormTabs->setTabText(i, title);
        FFormTabs->setTabToolTip(i, QString::fromStdString(form.FileName()));
    }
    QString title = "Phrasemill Designer";
    if (!FProject.FileName.empty())
        title += " - " + QString::fromStdString(FProject.FileName);
    setWindowTitle(title);
}

bool TDesignerWindow::SaveCurrent()
{
    const int index = CurrentForm();
    // With no form open there is nothing to save, which counts as success.
    if (index < 0)
        return true;
    try {
        FForms[static_cast<std::size_t>(index)]->Save();
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
        return false;
    }
    statusBar()->showMessage("Saved " + QString::fromStdString(FForms[static_cast<std::size_t>(index)]->FileName()));
    return true;
}

bool TDesignerWindow::SaveAll()
{
    bool saved = true;
    // Unchanged forms are skipped; a failed save is reported, the loop goes on with the rest, and
    // the result becomes false.
    for (const auto& form : FForms) {
        if (!form->IsModified())
            continue;
        try {
            form->Save();
        } catch (const std::exception& error) {
            ReportError(QString::fromStdString(error.what()));
            saved = false;
        }
    }
    return saved;
}

void TDesignerWindow::closeEvent(QCloseEvent* Event)
{
    bool changed = false;
    for (const auto& form : FForms)
        changed = changed || form->IsModified();
    if (changed) {
        const auto answer = QMessageBox::question(this, "Phrasemill Designer", "Save the changed forms?",
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Cancel, or Yes with any save failing, keeps the window open; No closes it without
        // saving.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !SaveAll())) {
            Event->ignore();
            return;
        }
    }
    Event->accept();
}

} // namespace Designer
