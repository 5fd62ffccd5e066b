// The About box of the translator: a plain modal window built at run time,
// without a stored form. Its layout follows fixed rules: a client area of
// 360 x 130, a bold label 15 pixels from the top and a default OK button 5
// pixels above the bottom of the client area, both centred on half the
// window's outer width (frame included), halves truncated.
#pragma once

#include <Pml/Visibility.h>

#include <QDialog>

class QLabel;
class QPushButton;

namespace PmlEdit {

// The label's text.
inline constexpr const char* AboutText = "Corvane Phrasemill 1.0.0.1";

class PML_HIDDEN TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* Parent = nullptr);

    QPushButton* Button() const { return FButton; }
    QLabel* Label() const { return FLabel; }

    // Places the button and the label by the rules above, from the window's
    // current outer width; runs again once the window is shown, when the
    // window system has given it its frame.
    void PlaceControls();

protected:
    void showEvent(QShowEvent* Event) override;
    // Escape does not close the box: it has no cancel button.
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QPushButton* FButton;
    QLabel* FLabel;
};

} // namespace PmlEdit
