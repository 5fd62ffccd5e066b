// The translator in the form stream: its class description, and the
// defined property ResStrings that carries the table's originals.
#include <Pml/Phrasemill.h>

#include <rtl/ClassRegistry.h>
#include <rtl/Filer.h>
#include <rtl/SysUtils.h>
#include <rtl/TypInfo.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Pml {

namespace {

// Translators of the forms this module reads are constructed from its own
// class, which the registry knows while the module is loaded.
const rtl::TClassRegistration PhrasemillRegistration(TPhrasemill::StaticClassInfo());

// "Form1.Phrasemill1", for messages.
std::string StreamName(const TPhrasemill& Translator)
{
    const auto name = [](const rtl::TComponent& Component) {
        return Component.Name().empty() ? Component.ClassName() : Component.Name();
    };
    return Translator.Owner() != nullptr ? name(*Translator.Owner()) + "." + name(Translator) : name(Translator);
}

} // namespace

const rtl::TClassInfo& TPhrasemill::StaticClassInfo()
{
    static const rtl::TClassInfo Info = rtl::DescribeClass<TPhrasemill, rtl::TComponent>(
        "TPhrasemill", [](rtl::TPublishedProperties<TPhrasemill>& Properties) {
            Properties.String("About", &TPhrasemill::About, &TPhrasemill::SetAbout).StoredNever();
            Properties.String("FileName", &TPhrasemill::FileName, &TPhrasemill::SetFileName);
            Properties.Integer("Locale", &TPhrasemill::Locale, &TPhrasemill::SetLocale).NoDefault();
            Properties.Boolean("Translate", &TPhrasemill::Translate, &TPhrasemill::SetTranslate).SetDefault(true);
            Properties.Object("Translations", &TPhrasemill::Translations, &TPhrasemill::SetTranslations);
            Properties.Method("OnTranslate", "TTranslateEvent", &TPhrasemill::OnTranslate);
            Properties.Method("OnTranslated", "TTranslatedEvent", &TPhrasemill::OnTranslated);
        });
    return Info;
}

void TPhrasemill::DefineProperties(rtl::TFiler* Filer)
{
    rtl::TComponent::DefineProperties(Filer);
    Filer->DefineProperty(
        "ResStrings", [this](rtl::TReader* Reader) { ReadResStrings(Reader); },
        [this](rtl::TWriter* Writer) { WriteResStrings(Writer); }, true);
}

void TPhrasemill::WriteResStrings(rtl::TWriter* Writer)
{
    Writer->WriteListBegin();
    if (FFileName.empty()) {
        const TSortList& originals = FTable.Originals();
        for (int i = 0; i < originals.Count(); ++i) {
            Writer->WriteString(originals.StringView(i));
            Writer->WriteInteger(rtl::ObjectToInt(originals.ObjectAt(i)));
        }
    }
    Writer->WriteListEnd();
    if (!rtl::ExtractFilePath(FFileName).empty())
        SaveTo(FFileName);
    else if (!FFileName.empty())
        SaveTo(GetAppDir() + FFileName);
}

void TPhrasemill::CheckTableAfterReading() const
{
    const int translations = FTable.Translations().Count();
    const TSortList& originals = FTable.Originals();
    for (int i = 0; i < originals.Count(); ++i) {
        const auto index = rtl::ObjectToInt(originals.ObjectAt(i));
        if (index < 0 || index >= translations)
            throw rtl::EReadError(StreamName(*this) + ": ResStrings index " + std::to_string(index) +
                                  " is outside Translations (" + std::to_string(translations) +
                                  (translations == 1 ? " item)" : " items)") +
                                  " once the form is read: Translations was assigned after ResStrings");
    }
}

void TPhrasemill::ReadResStrings(rtl::TReader* Reader)
{
    Reader->ReadListBegin();
    const int translations = FTable.Translations().Count();
    TSortList& originals = FTable.Originals();
    originals.BeginUpdate();
    try {
        originals.Clear();
        // Each original is copied once on the way into the list; the text
        // the reader gives is only valid until it reads the index.
        std::string original;
        while (!Reader->EndOfList()) {
            original.assign(Reader->ReadStringView());
            const int index = Reader->ReadInteger();
            // Translations was read before ResStrings, so an index outside
            // it can only be a damaged form; accepting it would make every
            // later lookup of that original fail.
            if (index < 0 || index >= translations)
                Reader->Error(StreamName(*this) + ": ResStrings index " + std::to_string(index) +
                              " is outside Translations (" + std::to_string(translations) +
                              (translations == 1 ? " item)" : " items)"));
            originals.AddObject(original, rtl::IntToObject(index));
        }
        FTable.MendOrder();
    } catch (...) {
        originals.EndUpdate();
        throw;
    }
    originals.EndUpdate();
    Reader->ReadListEnd();

    if (FFileName.empty())
        return;
    bool merged = false;
    if (rtl::FileExists(FFileName))
        merged = LoadFrom(FFileName);
    else if (rtl::FileExists(GetAppDir() + FFileName))
        merged = LoadFrom(GetAppDir() + FFileName);
    // The form stores Translations beside the file, and the file's entries
    // come in behind what the form gave, which then nothing points at. Kept,
    // those items would be written back with the form and come in again on
    // the next load, one more set on every save and reopen. Without a file
    // the form's items stay as they are.
    if (merged)
        FTable.CompactTranslations();
}

} // namespace Pml
