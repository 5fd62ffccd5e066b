// TTable: a translation table for one locale, apart from any component.
//
// The originals stand in ordinal order in a TSortList whose object slots hold
// indexes into the list of translations; an empty translation means the
// original is not translated. Beside the two lists the table keeps the hash
// index that lookups search (LookupIndex.h), brought up to date by every
// change of either list. A table has no owner, joins no list of translators
// and arms no interception: a program or a tool reads one from a file,
// changes it and writes it, and nothing else happens. TPhrasemill holds one
// and offers it to the module's string loads.
//
// Threads: Translate and LookupTable may be called from any thread at any
// time while the table lives. Everything else belongs to one thread at a
// time.
#pragma once

#include <Pml/SortList.h>
#include <Pml/Visibility.h>

#include <rtl/StringList.h>

#include <memory>
#include <string>
#include <string_view>

namespace Pml {

class TLookupIndex;
class TLookupTable;

class PML_HIDDEN TTable {
public:
    explicit TTable(int Locale = 0);
    // A copy holds the same locale, originals and translations, in the same
    // order and slots, with an index of its own; it tells no one of changes.
    TTable(const TTable& Other);
    TTable& operator=(const TTable& Other);
    // Moves take the lists and the index over; Other is left empty.
    TTable(TTable&& Other);
    TTable& operator=(TTable&& Other);
    ~TTable();

    int Locale() const { return FLocale; }
    void SetLocale(int Value) { FLocale = Value; }

    // The originals in ordinal order, each object slot an index into
    // Translations. Every change of either list reaches the index at once: a
    // single change rebuilds it (O(n)), so a batch of changes belongs
    // between the list's BeginUpdate and EndUpdate, or inside a TBatch,
    // which rebuild once.
    TSortList& Originals() const { return *FOriginals; }
    rtl::TStringList& Translations() const { return *FTranslations; }

    int Count() const { return FOriginals->Count(); }
    std::string_view Original(int Index) const { return FOriginals->StringView(Index); }
    // The translation of original Index; empty when its slot names none.
    std::string_view TranslationAt(int Index) const;
    // The translation of Original; empty when there is none.
    std::string_view TranslationOf(std::string_view Original) const;
    // Originals with a non-empty translation.
    int TranslatedCount() const;

    // Sets the translation of Original, adding the original when new. The
    // index follows in place, in constant time.
    void SetTranslation(std::string_view Original, std::string_view Translation);
    // Removes Original and compacts Translations to one item per original,
    // in the order of the originals. False (and no change) when absent.
    bool RemoveTranslation(std::string_view Original);
    // Keeps one translation per original, in the order of the originals;
    // items nothing points at go.
    void CompactTranslations();
    // Removes every original and translation.
    void Clear();
    // Puts the originals in ordinal order, of equal ones keeping the one
    // that came last: lookups bisect them, and a table a form or a hand made
    // may hold them out of order or repeated.
    void MendOrder();

    // Looks Text up; when a non-empty translation exists, copies it with a
    // zero byte into Buffer (which may hold Text), cut to Capacity - 1
    // bytes, and returns its length; -1 otherwise. Any thread; allocates
    // nothing, takes no lock.
    int Translate(std::string_view Text, char* Buffer, int Capacity) const;
    // The lookup table loads search; null while the table is empty. Any
    // thread; valid inside an rtl::TReadSection.
    const TLookupTable* LookupTable() const;

    // Holds off the index while a run of changes is made, and brings it up
    // to date once at the end (also when a change failed halfway).
    class TBatch {
    public:
        explicit TBatch(TTable& Table) : FTable(Table) { ++Table.FBatches; }
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        TTable& FTable;
    };

    // Told when the lookup table that LookupTable gives was replaced, before
    // the old one is retired: the owner publishes the new one wherever it
    // has published tables (TPhrasemill: the chain the module's loads
    // search).
    class TListener {
    public:
        virtual void LookupTableReplaced() = 0;

    protected:
        ~TListener() = default;
    };
    void SetListener(TListener* Listener) { FListener = Listener; }

private:
    template <class TList>
    friend class TTableList;

    void ListChanged();
    void RebuildIndex();
    void Publish();
    void Swap(TTable& Other);
    void Rebind();

    int FLocale = 0;
    std::unique_ptr<rtl::TStringList> FTranslations;
    std::unique_ptr<TSortList> FOriginals;
    std::unique_ptr<TLookupIndex> FIndex;
    int FBatches = 0;
    TListener* FListener = nullptr;
};

} // namespace Pml
