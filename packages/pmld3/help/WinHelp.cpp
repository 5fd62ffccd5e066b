// The help program the translator's "Help Contents" verb starts by the name
// WINHLP32.EXE, with the help file's name as its argument: a window showing
// the help file, a page of HTML.
//
//   WINHLP32.EXE [--contents] FILE
//
// FILE is looked up as given (from the current directory), then beside
// this program. --contents prints the help's topics (its headings), one a
// line, instead of opening a window. A file that cannot be found or read
// ends the program with status 2 and a line on standard error; nothing else
// is shown, since the verb that starts it reports nothing.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>

#include <cstdio>

namespace {

QString FindHelpFile(const QString& Name)
{
    if (QFileInfo(Name).isFile())
        return Name;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(Name);
    if (QFileInfo(Name).isRelative() && QFileInfo(beside).isFile())
        return beside;
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool contents = arguments.removeAll("--contents") > 0;
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: WINHLP32.EXE [--contents] FILE\n");
        return 2;
    }
    const QString path = FindHelpFile(arguments.front());
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "WINHLP32.EXE: cannot open help file %s\n", qPrintable(arguments.front()));
        return 2;
    }
    const QString html = QString::fromUtf8(file.readAll());
    if (contents) {
        static const QRegularExpression heading("<h[12][^>]*>(.*?)</h[12]>",
                                                QRegularExpression::CaseInsensitiveOption |
                                                    QRegularExpression::DotMatchesEverythingOption);
        for (auto match = heading.globalMatch(html); match.hasNext();) {
            QTextDocument text;
            text.setHtml(match.next().captured(1));
            std::printf("%s\n", qPrintable(text.toPlainText()));
        }
        return 0;
    }
    QTextBrowser browser;
    browser.setObjectName("HelpBrowser");
    browser.setOpenExternalLinks(false);
    browser.setSearchPaths({QFileInfo(path).absolutePath()});
    browser.setHtml(html);
    browser.setWindowTitle(browser.documentTitle().isEmpty() ? QStringLiteral("Help") : browser.documentTitle());
    browser.resize(720, 600);
    browser.show();
    return application.exec();
}
