// pmleditbench: the editor dialog's long operations against their targets.
//   scan      one module's identifiers 65535..32768, a 2,000-string table  <= 20 ms
//   open      the dialog on a translator of 100,000 originals, until shown  < 1 s
//   include   30,000 module strings into an empty working copy              < 1 s
//   ok        writing 30,000 rows back                                      < 1 s
// Each is run RUNS times (default 5; first argument) and judged on the
// median. Exit status 1 when a target is missed. Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <PmlEdit/ResEditor.h>

#include <Pml/Phrasemill.h>

#include <rtl/Modules.h>

#include <QApplication>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// A module registered with the run time whose string table holds Count
// strings from identifier 32768 up, in mixed case so the list has to sort.
class TBenchModule {
public:
    // The entries keep c_str() pointers into FTexts, and the record points at FTable and FHandle,
    // so FTexts must not grow after the second loop and the object must not move while it is
    // registered. That is why copying is deleted.
    explicit TBenchModule(int Count)
    {
        FTexts.reserve(static_cast<std::size_t>(Count));
        for (int i = 0; i < Count; ++i) {
            char text[64];
            // Odd i gives lower case and even i gives capitals. For example, i = 1 gives "string
            // 07919 of the bench" and i = 2 gives "String 15838 Of The Bench". Because 7919 shares
            // no factor with 100000, every i below 100000 gets a different number.
            std::snprintf(text, sizeof text, i % 2 ? "string %05d of the bench" : "String %05d Of The Bench",
                          (i * 7919) % 100000);
            FTexts.emplace_back(text);
        }
        // Identifiers run from 32768 up, so 2000 strings take 32768..34767. Count must stay at or
        // below 32768 to fit in std::uint16_t.
        for (int i = 0; i < Count; ++i)
            FEntries.push_back({static_cast<std::uint16_t>(32768 + i), static_cast<std::uint32_t>(FTexts[i].size()),
                                FTexts[static_cast<std::size_t>(i)].c_str()});
        FTable = {FEntries.data(), FEntries.size()};
        // The address of FHandle serves as the instance handle, which gives each bench module its
        // own handle for Handle() and ChooseModule to match.
        FRecord = {nullptr, reinterpret_cast<rtl::HINSTANCE>(&FHandle), nullptr, &FTable};
        rtl::RegisterModule(&FRecord);
    }
    // Unregistering before the members die leaves the run time with no pointer into freed vectors.
    ~TBenchModule() { rtl::UnregisterModule(&FRecord); }
    TBenchModule(const TBenchModule&) = delete;
    TBenchModule& operator=(const TBenchModule&) = delete;

    rtl::HINSTANCE Handle() const { return FRecord.Instance; }

private:
    std::vector<std::string> FTexts;
    std::vector<rtl::TStringTableEntry> FEntries;
    rtl::TStringTable FTable{};
    rtl::TLibModule FRecord{};
    char FHandle = 0;
};

// Selects the list row whose Qt::UserRole data equals Module, with the list's signals blocked so
// selecting runs no handler. The scan itself is left to the timed ModuleListClick. If no row
// matches, the selection is left alone.
void ChooseModule(PmlEdit::TResEditor& Editor, rtl::HINSTANCE Module)
{
    auto* modules = Editor.findChild<QListWidget*>(QStringLiteral("ModuleList"));
    for (int row = 0; row < modules->count(); ++row)
        if (modules->item(row)->data(Qt::UserRole).value<quintptr>() == reinterpret_cast<quintptr>(Module)) {
            const QSignalBlocker quiet(modules);
            modules->setCurrentRow(row);
        }
}

// Median of Runs timings of Measured, in milliseconds; Prepare runs untimed
// before each.
double Median(int Runs, const std::function<void()>& Prepare, const std::function<void()>& Measured,
              const std::function<void()>& After = {})
{
    // main never passes fewer than one run. For an even count the upper middle value is taken;
    // with 4 runs that is index 2.
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        Prepare();
        const TClock::time_point start = TClock::now();
        Measured();
        times.push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
        if (After)
            After();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool Report(const char* Name, double Milliseconds, double Limit, bool Inclusive)
{
    // Inclusive picks <= rather than <. Only the scan target is inclusive (<= 20 ms), matching the
    // limits in the header comment.
    const bool met = Inclusive ? Milliseconds <= Limit : Milliseconds < Limit;
    std::printf("target editor %-8s %9.2f ms (%s %.0f ms)  %s\n", Name, Milliseconds, Inclusive ? "<=" : "<", Limit,
                met ? "met" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    // This must run before QApplication is built. It keeps a platform the caller chose and falls
    // back to offscreen.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // Qt sees only the program name, so the run count in argv[1] is never taken for a Qt option.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QTemporaryDir settings; // the bench leaves the user's settings alone
    // Any QSettings the editor writes in INI format for the user go into the temporary directory,
    // which is removed when the bench ends.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    bool met = true;

    {
        const TBenchModule module(2000);
        Pml::TPhrasemill translator(nullptr);
        PmlEdit::TResEditor editor;
        editor.SetTranslator(&translator);
        editor.show();
        const double scan = Median(
            runs, [&] { ChooseModule(editor, module.Handle()); }, [&] { editor.ModuleListClick(); });
        // A wrong count is printed but does not by itself fail the target.
        if (editor.ModuleStrRows().Count() != 2000)
            std::printf("scan found %d strings, not 2000\n", editor.ModuleStrRows().Count());
        met &= Report("scan", scan, 20, true);
    }

    {
        Pml::TPhrasemill translator(nullptr);
        // Originals where i is a multiple of three are capitalised. Only odd i get a translation;
        // the others get an empty one.
        for (int i = 0; i < 100000; ++i) {
            char original[48];
            char translation[48];
            std::snprintf(original, sizeof original, i % 3 ? "original text %06d" : "Original Text %06d", i);
            std::snprintf(translation, sizeof translation, "translation %06d", i);
            translator.SetTranslation(original, i % 2 ? translation : "");
        }
        std::unique_ptr<PmlEdit::TResEditor> editor;
        // Prepare destroys the previous dialog, so its teardown is never timed. processEvents
        // keeps the work of showing inside the timing.
        const double open = Median(
            runs, [&] { editor.reset(); },
            [&] {
                editor = std::make_unique<PmlEdit::TResEditor>();
                editor->SetTranslator(&translator);
                editor->show();
                QApplication::processEvents();
            });
        met &= Report("open", open, 1000, false);
    }

    {
        const TBenchModule module(30000);
        std::unique_ptr<Pml::TPhrasemill> translator;
        std::unique_ptr<PmlEdit::TResEditor> editor;
        // Each run starts from a new translator and editor, so include always meets an empty
        // working copy. The editor is reset first because it holds the old translator's pointer.
        const auto prepare = [&] {
            editor.reset();
            translator = std::make_unique<Pml::TPhrasemill>(nullptr);
            editor = std::make_unique<PmlEdit::TResEditor>();
            editor->SetTranslator(translator.get());
            editor->show();
            ChooseModule(*editor, module.Handle());
            editor->ModuleListClick();
        };
        const double include = Median(runs, prepare, [&] { editor->BtnIncludeClick(); });
        met &= Report("include", include, 1000, false);
        // Building the dialog and including the strings run untimed; only writing back is
        // measured.
        const double ok = Median(
            runs,
            [&] {
                prepare();
                editor->BtnIncludeClick();
            },
            [&] { editor->BtnOKClick(); });
        // This checks the translator of the last run only.
        if (translator->ResStrings()->Count() != 30000)
            std::printf("OK wrote %d rows, not 30000\n", translator->ResStrings()->Count());
        met &= Report("ok", ok, 1000, false);
        editor.reset();
    }
    return met ? 0 : 1;
}
