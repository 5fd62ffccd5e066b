#include <PmlEdit/AboutBox.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace PmlEdit {

namespace {

// The class library's default button size.
constexpr int DefaultButtonWidth = 75;
constexpr int DefaultButtonHeight = 25;

} // namespace

TAboutBox::TAboutBox(QWidget* Parent)
    // A dialog frame with a title and nothing else: no system menu, so no
    // close box.
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("AboutBox");
    setWindowTitle("About ...");
    setFixedSize(360, 130);
    // Centred on the screen.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
    QFont font("Ariel");
    font.setPointSize(10);
    setFont(font);

    FButton = new QPushButton(this);
    FButton->setObjectName("OKButton");
    FButton->resize(DefaultButtonWidth, DefaultButtonHeight);
    FButton->setText("OK");
    FButton->setDefault(true);
    connect(FButton, &QPushButton::clicked, this, &QDialog::accept);

    FLabel = new QLabel(this);
    FLabel->setObjectName("AboutLabel");
    FLabel->setText(AboutText);
    QFont bold = FLabel->font();
    bold.setBold(true);
    FLabel->setFont(bold);
    FLabel->adjustSize(); // automatic sizing, after the caption and the style
    PlaceControls();
}

void TAboutBox::PlaceControls()
{
    const int outerWidth = frameGeometry().width();
    FButton->move(outerWidth / 2 - FButton->width() / 2, height() - (FButton->height() + 5));
    FLabel->move(outerWidth / 2 - FLabel->width() / 2, 15);
}

void TAboutBox::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    PlaceControls();
}

void TAboutBox::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape) {
        Event->ignore();
        return;
    }
    QDialog::keyPressEvent(Event);
}

} // namespace PmlEdit
