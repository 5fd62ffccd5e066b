// The designer host's main window: the component palette on top, the open
// forms in the middle (one tab each), the property inspector at the right.
// File > Save writes the current form, Save All every changed one.
#pragma once

#include "OpenForm.h"
#include "Project.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QTabWidget;
class QToolButton;

namespace Designer {

class TFormView;
class TInspector;
class TPackages;

class TDesignerWindow : public QMainWindow {
public:
    // Services is the ToolServices the host installed; the window sets its
    // project name as projects are opened.
    TDesignerWindow(TPackages& Packages, TProjectServices& Services, QWidget* Parent = nullptr);
    ~TDesignerWindow() override;

    // Lists the palette pages and buttons from the registrations.
    void RebuildPalette();
    // Closes the open forms and opens the project's. A form that cannot be
    // read is reported and left out; the others open.
    void OpenProject(const std::string& Path);
    // Closes the open forms, changed or not, and the project.
    void CloseProject();

    QTabWidget* Palette() const { return FPalette; }
    // The button of a class on its palette page; null when not there.
    QToolButton* PaletteButton(const QString& ClassName) const;
    TInspector* Inspector() const { return FInspector; }
    int FormCount() const { return static_cast<int>(FForms.size()); }
    TOpenForm& Form(int Index) const { return *FForms[static_cast<std::size_t>(Index)]; }
    TFormView* View(int Index) const { return FViews[static_cast<std::size_t>(Index)]; }
    // The form shown; -1 when none is open.
    int CurrentForm() const;
    void SetCurrentForm(int Index);

    // Adds a component of the palette class to the current form and
    // selects it.
    void AddFromPalette(const rtl::TClassInfo& Class);
    // Saves the current form / every changed form; failures are reported.
    bool SaveCurrent();
    bool SaveAll();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void CloseForms();
    void FormChanged(int Index);
    void SelectionChanged();
    void UpdateTitles();

    TPackages& FPackages;
    TProjectServices& FServices;
    TProject FProject;
    QTabWidget* FPalette;
    QTabWidget* FFormTabs;
    TInspector* FInspector;
    std::vector<std::unique_ptr<TOpenForm>> FForms;
    std::vector<TFormView*> FViews;
};

} // namespace Designer
