// TPhrasemill: the translator component. It holds one translation table
// (original -> translation) for one locale. While it is alive it is linked
// into ResComponentList, and every string its module loads from a string
// table is offered to the live translators, newest first.
#pragma once

#include <Pml/LoadReport.h>
#include <Pml/SortList.h>
#include <Pml/Table.h>
#include <Pml/Visibility.h>

#include <rtl/Component.h>
#include <rtl/Method.h>
#include <rtl/StringList.h>

namespace rtl {
class TClassInfo;
class TFiler;
class TReader;
class TWriter;
} // namespace rtl

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Pml {

class TPhrasemill;
class TLookupTable;

// A node of the list of live translators. Each translator embeds its own
// node, so linking and unlinking allocate nothing.
struct TResComponent;
using PResComponent = TResComponent*;
struct TResComponent {
    PResComponent Next;
    TPhrasemill* Translator;
};

// Head of the list of live translators, newest first; null while none
// exists. One list per module. Only the thread that creates and destroys
// translators walks it; string loads on other threads read the published
// chain of lookup tables instead (docs/interception.md, "Threads").
extern PML_HIDDEN PResComponent ResComponentList;

// Events keep the name of the root's method they are bound to, which is
// what the form stores (OnTranslate = Form1Translate).
using TTranslateEvent = rtl::TMethod<void(rtl::TObject* Sender, bool& Skip)>;
using TTranslatedEvent = rtl::TMethod<void(rtl::TObject* Sender)>;

// Threads: TranslateBuffer and LookupTable may be called from any thread at
// any time while the translator lives. Everything else (construction,
// destruction, the properties, table edits through the operations below or
// through the two lists, the file operations) belongs to one thread at a
// time.
class PML_HIDDEN TPhrasemill : public rtl::TComponent, private TTable::TListener {
public:
    // Links the translator at the head of ResComponentList. The first
    // translator created outside a designer arms the LoadStringA
    // interception of its module.
    explicit TPhrasemill(rtl::TComponent* AOwner);
    // Unlinks the translator; the destruction that leaves the list empty
    // disarms the LoadStringA interception.
    ~TPhrasemill() override;

    std::string ClassName() const override { return "TPhrasemill"; }
    // The published properties below, in this order, and how to construct
    // a translator from a form; registered with the class registry while
    // the module is loaded.
    static const rtl::TClassInfo& StaticClassInfo();
    const rtl::TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    // --- published properties ---
    const std::string& About() const { return FAbout; }
    void SetAbout(const std::string& Value) { FAbout = Value; }
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    int Locale() const { return FTable.Locale(); }
    void SetLocale(int Value) { FTable.SetLocale(Value); }
    bool Translate() const { return FTranslate.load(std::memory_order_relaxed); }
    // Switches this translator and, by the locale-group rules, the other
    // translators reachable through Application.
    void SetTranslate(bool Value);
    rtl::TStrings* Translations() const { return &FTable.Translations(); }
    // Copies Value's strings and slots as they stand; the originals' indexes
    // are not adjusted.
    void SetTranslations(const rtl::TStrings* Value);
    TTranslateEvent OnTranslate;   // stored, raised by nothing
    TTranslatedEvent OnTranslated; // stored, raised by nothing

    // --- public ---
    // The originals, in ordinal order; each object slot is an index into
    // Translations. The list is a TSortList. Every change of either list
    // reaches the lookup index at once: a single change rebuilds it (O(n)),
    // so a batch of changes belongs between the list's BeginUpdate and
    // EndUpdate, which rebuild once.
    rtl::TStrings* ResStrings() const { return &FTable.Originals(); }
    // Copies Value's strings and slots in the order given, without sorting
    // or checking.
    void SetResStrings(const rtl::TStrings* Value);

    // Sets the translation of Original, adding the original when new. The
    // lookup index follows in place, in constant time.
    void SetTranslation(std::string_view Original, std::string_view Translation);
    // Removes Original and compacts Translations to one item per original,
    // in the order of the originals. False (and no change) when absent.
    bool RemoveTranslation(std::string_view Original);
    // Looks up the zero-terminated text in Buffer. When this translator is
    // on, GlobalTranslation is on and a non-empty translation exists, copies
    // it with a zero byte into Buffer, sets Len to its length and returns
    // True; otherwise returns False and touches nothing. Capacity is the
    // size of Buffer: a translation that does not fit is cut to
    // Capacity - 1 bytes, as LoadStringA cuts strings. Searches the hash
    // index, which finds an original even in a list out of order. Any
    // thread; allocates nothing, takes no lock.
    bool TranslateBuffer(char* Buffer, int& Len, int Capacity);
    // The lookup table string loads search; null while the table is empty.
    // Any thread; valid inside an rtl::TReadSection.
    const TLookupTable* LookupTable() const;

    // Sets FTranslate alone; touches no other translator.
    void InternalTranslate(bool Value);

    // Takes over the Translate setting of the first other translator of the
    // same non-zero locale reachable through Application. First checks the
    // table the form gave (CheckTableAfterReading).
    void Loaded() override;

    // The translation of Original, or an empty view when there is none.
    // Valid until the table changes.
    std::string_view TranslationOf(std::string_view Original) const { return FTable.TranslationOf(Original); }

    // The table itself: the translator's locale, originals and
    // translations. Changing it changes the translator's table.
    TTable& Table() { return FTable; }
    const TTable& Table() const { return FTable; }

    // --- one-line encodings of texts (Literals.h has them as functions) ---
    // Dictionary escaping: backslash, LF, CR and TAB become \\, \n, \r, \t.
    static std::string WriteString(std::string_view S);
    static std::string ReadString(std::string_view S);
    // Literal form: quoted runs and #nn codes for control characters.
    static void ConvertToLiterals(std::string& S);
    // Throws rtl::EConvertError for a "#" outside quotes without a digit.
    static void ConvertFromLiterals(std::string& S);

    // --- form stream ---
    // Defines the stream property "ResStrings" beside the published ones
    // (after TComponent's own), written on every save.
    void DefineProperties(rtl::TFiler* Filer) override;
    // Rebuilds the originals from a list of pairs (original, index into
    // Translations), then merges the properties file FileName when a file
    // of that name exists, else GetAppDir() + FileName when that exists;
    // after a merge Translations keeps only the items the originals point
    // at, in their order. An index outside Translations fails with rtl::EReadError naming the
    // translator; originals out of order or repeated are put in ordinal
    // order, a later repeat winning.
    void ReadResStrings(rtl::TReader* Reader);
    // Writes the pairs in table order (none while FileName is set), then
    // saves the table into FileName: as named when it holds a directory
    // separator, else into GetAppDir().
    void WriteResStrings(rtl::TWriter* Writer);
    // After a form was read: fails with rtl::EReadError naming the
    // translator when an original's index lies outside Translations, as
    // when the form assigns Translations again after ResStrings.
    void CheckTableAfterReading() const;

    // --- properties file ---
    // Replaces this translator's lines (its owner's original lines and its
    // locale's translation lines) in the properties file FileName.
    void SaveTo(const std::string& FileName);
    // Merges the owner's lines of FileName into the table; False when the
    // file does not exist. Report, when given, gets the lines passed over.
    bool LoadFrom(const std::string& FileName, TLoadReport* Report = nullptr);
    // The directory for file names without one: the project's while
    // designing, else the program's; ends with the directory separator.
    std::string GetAppDir() const;

    // --- editor ---
    // Opens the editor dialog on this translator modally and returns True
    // exactly when it closed with OK. Defined by the editor layer
    // (Phrasemill::PmlEdit, which links Qt): a module calls it only when it
    // links that layer.
    bool ShowEditor();
    // Shows the modal About box ("Corvane Phrasemill 1.0.0.1" and an OK
    // button). Defined by the editor layer, like ShowEditor.
    void ShowAbout();

    // --- dictionary file ---
    // Merges the table into the tab-separated dictionary FileName.
    void TranslateTo(const std::string& FileName);
    // Gives each original the dictionary knows its translation; False when
    // the file does not exist. Report, when given, gets the lines passed
    // over and the count of originals translated.
    bool TranslateFrom(const std::string& FileName, TLoadReport* Report = nullptr);

private:
    // The table's lookup table was replaced: the module's loads take the
    // new one.
    void LookupTableReplaced() override;

    std::string FAbout;
    // Owned members come first; the node is linked last, once nothing can
    // fail any more.
    TTable FTable;
    std::atomic<bool> FTranslate{true};
    std::string FFileName;
    TResComponent FResComponent{nullptr, nullptr};
};

} // namespace Pml
