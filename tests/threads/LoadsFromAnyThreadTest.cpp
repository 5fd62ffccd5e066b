// Strings loaded from several threads while the main thread edits tables,
// switches locales and creates and destroys translators (arming and
// disarming the interception with them). Built and run under
// ThreadSanitizer too, where any data race fails the run.
//
// Every translation of "Text n" reads "Tn/" and a generation, so a load can
// tell a translation of its own original (which some live translator held at
// some moment) from anything else: another original's translation, a torn
// text, freed memory.
#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>
#include <Pml/SortList.h>

#include <rtl/Application.h>
#include <rtl/Modules.h>
#include <rtl/Reclamation.h>
#include <rtl/WinApi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using Pml::TPhrasemill;

namespace {

constexpr int StringCount = 128; // identifiers 1 .. 128 of strings.rc

std::string Original(int Id)
{
    return "Text " + std::to_string(Id);
}

std::string TranslationOf(int Id, int Generation)
{
    return "T" + std::to_string(Id) + "/" + std::to_string(Generation);
}

// Empty when Text is what a load of Id may give; otherwise what is wrong.
std::string Judge(int Id, std::string_view Text)
{
    if (Text == Original(Id))
        return {};
    const std::string prefix = "T" + std::to_string(Id) + "/";
    if (Text.substr(0, prefix.size()) == prefix && Text.size() > prefix.size() &&
        Text.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos)
        return {};
    return "identifier " + std::to_string(Id) + " loaded as '" + std::string(Text) + "'";
}

struct TReaderResult {
    long Loads = 0;
    long Translated = 0;
    std::string FirstError;
};

// Loads through every path until Stop: the module's LoadStringA and
// LoadStringW (replaced or not), LoadResString, and TranslateBuffer of a
// translator that lives throughout. (LoadStringW's pointer to a translation
// is valid only while its translator is unchanged, which the editing thread
// does not grant.)
void ReadUntilStopped(const std::atomic<bool>& Stop, TPhrasemill& Stable, unsigned Seed, TReaderResult& Result)
{
    std::mt19937 random(Seed);
    rtl::HINSTANCE module = rtl::ModuleHInstance();
    char buffer[64];
    rtl::WCHAR wide[64];
    auto note = [&](int Id, std::string_view Text) {
        ++Result.Loads;
        Result.Translated += Text != Original(Id) ? 1 : 0;
        if (Result.FirstError.empty())
            Result.FirstError = Judge(Id, Text);
    };
    while (!Stop.load(std::memory_order_relaxed)) {
        const int id = std::uniform_int_distribution<int>(1, StringCount)(random);
        switch (id % 4) {
        case 0: {
            const int len = LoadStringA(module, static_cast<rtl::UINT>(id), buffer, sizeof buffer);
            note(id, std::string_view(buffer, static_cast<std::size_t>(len)));
            break;
        }
        case 1: {
            const rtl::TResStringRec record{&module, static_cast<std::uintptr_t>(id)};
            note(id, LoadResString(&record));
            break;
        }
        case 2: {
            // The texts are ASCII, one byte a unit.
            const int len = LoadStringW(module, static_cast<rtl::UINT>(id), wide, 64);
            const std::string text(wide, wide + std::max(len, 0));
            note(id, text);
            break;
        }
        default: {
            const std::string original = Original(id);
            std::memcpy(buffer, original.c_str(), original.size() + 1);
            int len = static_cast<int>(original.size());
            if (!Stable.TranslateBuffer(buffer, len, sizeof buffer))
                len = static_cast<int>(original.size());
            note(id, std::string_view(buffer, static_cast<std::size_t>(len)));
            break;
        }
        }
    }
}

// The main thread's changes, one at a time, chosen at random.
class TEditor {
public:
    explicit TEditor(unsigned Seed) : FRandom(Seed)
    {
        for (int i = 0; i < 3; ++i)
            FForms.push_back(new rtl::TForm(rtl::Application));
    }

    void Step()
    {
        ++FGeneration;
        switch (Pick(10)) {
        case 0:
            Create();
            break;
        case 1:
            if (!FTranslators.empty())
                Destroy(Pick(FTranslators.size()));
            break;
        case 2:
        case 3:
            if (TPhrasemill* t = Any())
                SetOne(*t);
            break;
        case 4:
            if (TPhrasemill* t = Any())
                t->RemoveTranslation(Original(Id()));
            break;
        case 5:
            if (TPhrasemill* t = Any())
                t->SetTranslate(Pick(2) == 0);
            break;
        case 6:
            if (TPhrasemill* t = Any())
                Refill(*t);
            break;
        case 7:
            if (TPhrasemill* t = Any())
                PutThroughTheList(*t);
            break;
        case 8:
            Pml::GlobalTranslation = Pick(4) != 0;
            break;
        default:
            if (TPhrasemill* t = Any())
                for (int i = 0; i < 20; ++i)
                    SetOne(*t);
            break;
        }
    }

    void DestroyAll()
    {
        while (!FTranslators.empty())
            Destroy(FTranslators.size() - 1);
        Pml::GlobalTranslation = true;
    }

private:
    std::size_t Pick(std::size_t Count) { return std::uniform_int_distribution<std::size_t>(0, Count - 1)(FRandom); }
    int Id() { return static_cast<int>(Pick(StringCount)) + 1; }
    void SetOne(TPhrasemill& Translator)
    {
        const int id = Id();
        Translator.SetTranslation(Original(id), TranslationOf(id, FGeneration));
    }
    TPhrasemill* Any() { return FTranslators.empty() ? nullptr : FTranslators[Pick(FTranslators.size())]; }

    void Create()
    {
        static const int locales[] = {0, 1031, 1036};
        auto* t = new TPhrasemill(FForms[Pick(FForms.size())]);
        t->SetLocale(locales[Pick(std::size(locales))]);
        for (int i = 0; i < 30; ++i)
            SetOne(*t);
        FTranslators.push_back(t);
    }

    void Destroy(std::size_t Index)
    {
        delete FTranslators[Index];
        FTranslators.erase(FTranslators.begin() + static_cast<std::ptrdiff_t>(Index));
    }

    // The whole table anew, through the two list properties: translations
    // extended first, so that every original keeps a translation of its own
    // while the originals are assigned.
    void Refill(TPhrasemill& Translator)
    {
        rtl::TStringList translations;
        translations.Assign(*Translator.Translations());
        rtl::TStringList originals;
        for (int i = 0; i < 40; ++i) {
            const int id = Id();
            originals.AddObject(Original(id), rtl::IntToObject(translations.Add(TranslationOf(id, FGeneration))));
        }
        Translator.SetTranslations(&translations);
        Translator.SetResStrings(&originals); // out of order: the index finds them all the same
    }

    void PutThroughTheList(TPhrasemill& Translator)
    {
        rtl::TStrings& originals = *Translator.ResStrings();
        if (originals.Count() == 0)
            return;
        const int i = static_cast<int>(Pick(static_cast<std::size_t>(originals.Count())));
        const int id = std::stoi(originals.Strings(i).substr(5));
        const auto k = static_cast<int>(rtl::ObjectToInt(originals.Objects(i)));
        Translator.Translations()->Put(k, TranslationOf(id, FGeneration));
    }

    std::mt19937 FRandom;
    std::vector<rtl::TForm*> FForms;
    std::vector<TPhrasemill*> FTranslators;
    int FGeneration = 0;
};

} // namespace

TEST(LoadsFromAnyThread, EditsOnOneThreadWhileOthersLoad)
{
    auto stable = std::make_unique<TPhrasemill>(nullptr);
    for (int id = 1; id <= StringCount; id += 2)
        stable->SetTranslation(Original(id), TranslationOf(id, 0));

    std::atomic<bool> stop{false};
    constexpr int Readers = 3;
    std::vector<TReaderResult> results(Readers);
    std::vector<std::thread> readers;
    for (int i = 0; i < Readers; ++i)
        readers.emplace_back(ReadUntilStopped, std::cref(stop), std::ref(*stable), 1000u + i, std::ref(results[i]));

    TEditor editor(42);
    for (int step = 0; step < 20000; ++step) {
        editor.Step();
        if (step % 500 == 0)
            stable->SetTranslation(Original(2), TranslationOf(2, step));
    }
    editor.DestroyAll();
    stop = true;
    for (std::thread& reader : readers)
        reader.join();

    for (int i = 0; i < Readers; ++i) {
        SCOPED_TRACE("reader " + std::to_string(i));
        EXPECT_EQ(results[i].FirstError, "");
        EXPECT_GT(results[i].Loads, 0);
    }

    // Nothing was lost on the way: the stable translator holds what it was
    // given, every path translates through it, and every retired block is
    // freed once no load is under way.
    rtl::HINSTANCE module = rtl::ModuleHInstance();
    for (int id = 1; id <= StringCount; ++id) {
        const std::string expected = id == 2       ? TranslationOf(2, 19500)
                                     : id % 2 == 1 ? TranslationOf(id, 0)
                                                   : Original(id);
        char buffer[64];
        const int len = LoadStringA(module, static_cast<rtl::UINT>(id), buffer, sizeof buffer);
        ASSERT_EQ(std::string(buffer, static_cast<std::size_t>(len)), expected);
        const rtl::TResStringRec record{&module, static_cast<std::uintptr_t>(id)};
        ASSERT_EQ(LoadResString(&record), expected);
    }
    stable.reset();
    EXPECT_EQ(Pml::OrgLoadString, nullptr);
    rtl::ReclaimRetiredMemory();
    EXPECT_EQ(rtl::RetiredMemoryCount(), 0u);
    rtl::Application->DestroyComponents();
}
