// The view of one open form: its non-visual components as icons with their
// names. Several can be selected; the context menu holds the component
// editor's verbs and Delete; a double-click runs the component editor's
// Edit.
#pragma once

#include "OpenForm.h"

#include <QListWidget>

#include <functional>
#include <vector>

class QMenu;

namespace Designer {

class TPackages;

class TFormView : public QListWidget {
public:
    TFormView(TOpenForm& Form, const TPackages& Packages, QWidget* Parent = nullptr);

    TOpenForm& Form() const { return FForm; }

    // The selected components, in the order of the form.
    std::vector<rtl::TComponent*> Selection() const;
    void Select(const std::vector<rtl::TComponent*>& Components);
    // The item of a component; null when it has none.
    QListWidgetItem* ItemOf(const rtl::TComponent* Component) const;

    // Lists the root's components again, keeping the selection of those
    // that remain.
    void Rebuild();

    // The context menu of the current selection (for the first selected
    // component's editor); the caller shows it. Null when nothing is
    // selected.
    QMenu* CreateContextMenu();
    // Runs the component editor's Edit of Component (the double-click).
    void EditComponent(rtl::TComponent* Component);
    // Deletes the selected components.
    void DeleteSelection();

    // Called when the selection changes.
    std::function<void()> OnSelectionChanged;

protected:
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    TOpenForm& FForm;
    const TPackages& FPackages;
    bool FRebuilding = false;
};

} // namespace Designer
