// pmldesignerbench: the designer host on a form whose translator holds
// 100,000 entries. For each way the table can be kept it measures
//   open   the project opened in the host (form read, view and inspector)  < 2 s
//   save   the changed form saved back (and its properties file)           < 2 s
// Ways: the table in a text form, in a binary form, and in a properties
// file named by FileName. Each is run RUNS times (default 5; first
// argument) and judged on the median. Exit status 1 when a target is
// missed. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
#include "DesignerWindow.h"
#include "ErrorReport.h"
#include "Packages.h"
#include "Project.h"

#include <rtl/FormFiles.h>
#include <rtl/Streams.h>
#include <rtl/ToolServices.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// Entries per table; the target applies to the median open and to the median save separately.
constexpr int Entries = 100000;
constexpr double TargetMs = 2000;

// %06d pads to six digits, so all 100,000 originals and translations are the same length.
std::string Original(int I)
{
    char text[64];
    std::snprintf(text, sizeof text, "Original text number %06d of the program", I);
    return text;
}
std::string Translation(int I)
{
    char text[64];
    std::snprintf(text, sizeof text, "Uebersetzter Text Nummer %06d", I);
    return text;
}

// The text form of BenchForm; with FileName set the table is left to the
// properties file.
std::string TextForm(const std::string& FileName)
{
    std::string form = "object BenchForm: TForm\n  object Texts: TPhrasemill\n";
    if (!FileName.empty()) {
        // The locale matches the %1031 suffix of the translations in the properties file.
        form += "    FileName = '" + FileName + "'\n    Locale = 1031\n    ResStrings = ()\n  end\nend\n";
        return form;
    }
    form += "    Locale = 1031\n    Translations.Strings = (";
    for (int i = 0; i < Entries; ++i)
        form += "\n      '" + Translation(i) + "'";
    form += ")\n    ResStrings = (";
    for (int i = 0; i < Entries; ++i)
        form += "\n      '" + Original(i) + "'\n      " + std::to_string(i);
    form += ")\n  end\nend\n";
    return form;
}

std::string PropertiesFile()
{
    std::string text;
    for (int i = 0; i < Entries; ++i) {
        // Two lines per entry: the key with %-1 holds the original, the one with %1031 the
        // translation.
        text += "#1BenchForm.Res" + std::to_string(i) + "%-1='" + Original(i) + "'\n";
        text += "#1BenchForm.Res" + std::to_string(i) + "%1031='" + Translation(i) + "'\n";
    }
    return text;
}

void WriteFile(const std::string& Name, const std::string& Text)
{
    // Binary mode keeps the bytes of a binary form exactly as produced.
    std::ofstream file(Name, std::ios::binary);
    file << Text;
}

// Takes its argument by value so sorting leaves the caller's vector alone; with an even count it
// picks the upper middle, e.g. index 2 of 4.
double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

double Ms(TClock::duration Duration)
{
    return std::chrono::duration<double, std::milli>(Duration).count();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A non-numeric argument, or one below 1, gives 1 run, as atoi returns 0 for text it cannot
    // read.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir settings;
    // User-scope INI settings are read and written under a temporary directory that is removed
    // when settings goes out of scope.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    std::string failure;
    // The handler keeps the last error message; it is cleared before each open and reported after
    // a failed open or save.
    Designer::SetErrorHandler([&](const QString& Message) { failure = Message.toStdString(); });

    Designer::TProjectServices services;
    // The services are published globally before the window is made and withdrawn only after the
    // inner block has destroyed the window and packages.
    rtl::ToolServices = &services;
    bool missed = false;
    {
        Designer::TPackages packages;
        packages.Load(PML_PACKAGE);
        Designer::TDesignerWindow window(packages, services);
        window.show();

        struct TWay {
            const char* Name;
            const char* FormFile;
            bool Binary;
            bool PropertiesFile;
        };
        const TWay ways[] = {
            {"table in a text form", "BenchForm.txt", false, false},
            {"table in a binary form", "BenchForm.dfm", true, false},
            {"table in a properties file", "BenchForm.txt", false, true},
        };
        std::printf("pmldesignerbench: a translator of %d entries, median of %d runs, target < %.0f ms each\n", Entries,
                    runs, TargetMs);
        for (const TWay& way : ways) {
            // Each way gets a fresh directory, removed at the end of its iteration.
            QTemporaryDir dir;
            const std::string directory = dir.path().toStdString() + "/";
            std::string form = TextForm(way.PropertiesFile ? "bench-texts.txt" : "");
            // The binary way converts the same text form, so both form ways carry the same table.
            if (way.Binary) {
                rtl::TMemoryStream text{std::string_view(form)};
                rtl::TMemoryStream binary;
                rtl::ObjectTextToBinary(text, binary);
                form = binary.DataString();
            }
            WriteFile(directory + way.FormFile, form);
            if (way.PropertiesFile)
                WriteFile(directory + "bench-texts.txt", PropertiesFile());

            std::vector<double> opens;
            std::vector<double> saves;
            for (int run = 0; run < runs; ++run) {
                // Closing first makes every run open the project from scratch.
                window.CloseProject();
                failure.clear();
                const auto start = TClock::now();
                window.OpenProject(directory);
                // Pending events are processed inside the open timing, so work the open posts to
                // the event loop is counted.
                application.processEvents();
                const auto opened = TClock::now();
                // Setup failures end with status 2, distinct from 1 for a missed target.
                if (window.FormCount() != 1 || !failure.empty()) {
                    std::fprintf(stderr, "pmldesignerbench: %s: cannot open: %s\n", way.Name, failure.c_str());
                    return 2;
                }
                window.SetCurrentForm(0);
                window.Form(0).Modified();
                const auto beforeSave = TClock::now();
                if (!window.SaveCurrent()) {
                    std::fprintf(stderr, "pmldesignerbench: %s: cannot save: %s\n", way.Name, failure.c_str());
                    return 2;
                }
                const auto saved = TClock::now();
                opens.push_back(Ms(opened - start));
                saves.push_back(Ms(saved - beforeSave));
            }
            const double open = Median(opens);
            const double save = Median(saves);
            // A way passes only when both medians are under the target; any miss makes the exit
            // status 1.
            const bool ok = open < TargetMs && save < TargetMs;
            missed = missed || !ok;
            std::printf("target designer, %-26s open %8.1f ms, save %8.1f ms (< %.0f ms each)  %s\n", way.Name, open,
                        save, TargetMs, ok ? "met" : "MISSED");
        }
        window.CloseProject();
    }
    rtl::ToolServices = nullptr;
    return missed ? 1 : 0;
}
