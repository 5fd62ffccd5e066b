// A Qt 6 program of the tests' own, built without Phrasemill: a label that
// retranslates on LanguageChange, a few lookups, then the program's own
// translator (QTRANSLATOR names its .qm) installed, and the same again.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTranslator>

#include <cstdio>

namespace {

class TLabel : public QLabel {
public:
    void Retranslate()
    {
        setText(QCoreApplication::translate("Window", "Only in the program's translator"));
        ++FRetranslated;
    }
    int Retranslated() const { return FRetranslated; }

protected:
    void changeEvent(QEvent* Event) override
    {
        if (Event->type() == QEvent::LanguageChange)
            Retranslate();
        QLabel::changeEvent(Event);
    }

private:
    int FRetranslated = 0;
};

void Print(const QString& Text)
{
    std::printf("%s\n", Text.toUtf8().constData());
}

void Lookups(const TLabel& Label)
{
    Print(QCoreApplication::translate("Window", "Hello"));
    Print(QCoreApplication::translate("Window", "Open", "verb"));
    Print(QCoreApplication::translate("Window", "Open", "adjective"));
    Print(QCoreApplication::translate("Plain", "Context alone"));
    for (const int n : {1, 2, 5, 21})
        Print(QCoreApplication::translate("Window", "%n file(s)", nullptr, n));
    Print(Label.text() + " (label retranslated " + QString::number(Label.Retranslated()) + " times)");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TLabel label;
    label.Retranslate();
    Lookups(label);
    QTranslator own;
    if (!own.load(QString::fromLocal8Bit(qgetenv("QTRANSLATOR"))))
        std::printf("cannot load the program's translator\n");
    QCoreApplication::installTranslator(&own);
    QCoreApplication::processEvents();
    std::printf("-- the program's translator installed\n");
    Lookups(label);
    return 0;
}
