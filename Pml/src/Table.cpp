#include <Pml/LookupIndex.h>
#include <Pml/Table.h>

#include "TranslatorChain.h"

#include <rtl/Reclamation.h>
#include <rtl/SysUtils.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Pml {

// The table's two lists. Lookups on other threads read their texts through
// the index, so the lists share their texts; and every change reaches the
// table, which brings the index up to date.
template <class TList>
class TTableList final : public TList {
public:
    explicit TTableList(TTable& Table) : FTable(&Table) { TList::ShareTexts(); }
    void SetTable(TTable& Table) { FTable = &Table; }

protected:
    void Changed() override
    {
        TList::Changed();
        if (TList::UpdateCount() == 0)
            FTable->ListChanged();
    }

private:
    TTable* FTable;
};

namespace {

// Replaced and deleted texts stay in a list that shares its texts until it
// copies them together; that happens here, when the gaps outweigh the texts
// in use, right before the index is built anew over the moved texts.
bool CompactIfWasteful(rtl::TStringList& List)
{
    if (!List.GapsWorthCompacting())
        return false;
    List.CompactTexts();
    return true;
}

int SlotOf(const rtl::TStringList& Originals, int Index)
{
    return static_cast<int>(rtl::ObjectToInt(Originals.ObjectAt(Index)));
}

} // namespace

TTable::TTable(int Locale)
    : FLocale(Locale), FTranslations(std::make_unique<TTableList<rtl::TStringList>>(*this)),
      FOriginals(std::make_unique<TTableList<TSortList>>(*this)), FIndex(std::make_unique<TLookupIndex>())
{
}

TTable::TTable(const TTable& Other) : TTable(Other.FLocale)
{
    const TBatch batch(*this);
    FTranslations->Assign(*Other.FTranslations);
    FOriginals->Assign(*Other.FOriginals);
}

TTable& TTable::operator=(const TTable& Other)
{
    if (this != &Other) {
        const TBatch batch(*this);
        FLocale = Other.FLocale;
        FTranslations->Assign(*Other.FTranslations);
        FOriginals->Assign(*Other.FOriginals);
    }
    return *this;
}

TTable::TTable(TTable&& Other) : TTable(Other.FLocale)
{
    Swap(Other);
}

TTable& TTable::operator=(TTable&& Other)
{
    if (this != &Other) {
        FLocale = Other.FLocale;
        Swap(Other);
        // Whoever published this table's lookup table takes the new one
        // before the old one goes with Other's lists.
        if (FListener != nullptr)
            FListener->LookupTableReplaced();
        Other.Clear();
    }
    return *this;
}

void TTable::Swap(TTable& Other)
{
    std::swap(FTranslations, Other.FTranslations);
    std::swap(FOriginals, Other.FOriginals);
    std::swap(FIndex, Other.FIndex);
    Rebind();
    Other.Rebind();
}

TTable::~TTable() = default;

void TTable::Rebind()
{
    static_cast<TTableList<rtl::TStringList>&>(*FTranslations).SetTable(*this);
    static_cast<TTableList<TSortList>&>(*FOriginals).SetTable(*this);
}

TTable::TBatch::~TBatch()
{
    if (--FTable.FBatches > 0)
        return;
    try {
        FTable.RebuildIndex();
    } catch (...) {
        // Out of memory: the index keeps showing the table as it was before
        // the batch; the texts it points to stay allocated meanwhile.
    }
}

void TTable::ListChanged()
{
    if (FBatches == 0)
        RebuildIndex();
}

void TTable::RebuildIndex()
{
    CompactIfWasteful(*FOriginals);
    CompactIfWasteful(*FTranslations);
    FIndex->Rebuild(*FOriginals, *FTranslations);
    Publish();
}

void TTable::Publish()
{
    if (FIndex->TableReplaced() && FListener != nullptr)
        FListener->LookupTableReplaced();
    FIndex->RetireReplaced();
    FOriginals->RetireReleasedTexts();
    FTranslations->RetireReleasedTexts();
}

const TLookupTable* TTable::LookupTable() const
{
    return FIndex->Table();
}

std::string_view TTable::TranslationAt(int Index) const
{
    const int slot = SlotOf(*FOriginals, Index);
    return slot >= 0 && slot < FTranslations->Count() ? FTranslations->StringView(slot) : std::string_view();
}

std::string_view TTable::TranslationOf(std::string_view Original) const
{
    int index = -1;
    if (!FOriginals->SortFind(Original, index))
        return {};
    return TranslationAt(index);
}

int TTable::TranslatedCount() const
{
    int translated = 0;
    for (int i = 0; i < FOriginals->Count(); ++i)
        translated += TranslationAt(i).empty() ? 0 : 1;
    return translated;
}

void TTable::SetTranslation(std::string_view Original, std::string_view Translation)
{
    // The index follows this edit in place, unless the edit needs more:
    // then the batch's end builds it anew.
    bool inPlace = false;
    {
        ++FBatches;
        struct TLeave {
            int& Batches;
            ~TLeave() { --Batches; }
        } leave{FBatches};
        int index = -1;
        if (FOriginals->SortFind(Original, index)) {
            const int k = SlotOf(*FOriginals, index);
            FTranslations->Put(k, Translation);
            // Another original may share the slot after a hand-made table
            // was assigned; only a new index sees to all of them.
            inPlace = !CompactIfWasteful(*FTranslations) && FIndex->SlotsAreUnique() &&
                      FIndex->SetTranslation(Original, k, &FTranslations->TextRecord(k));
        } else {
            const int k = FTranslations->Add(Translation);
            FOriginals->InsertObject(index, Original, rtl::IntToObject(k));
            inPlace = FIndex->Add(FOriginals->TextRecord(index), k, &FTranslations->TextRecord(k));
        }
    }
    if (inPlace)
        Publish();
    else
        RebuildIndex();
}

bool TTable::RemoveTranslation(std::string_view Original)
{
    int index = -1;
    if (!FOriginals->SortFind(Original, index))
        return false;
    const TBatch batch(*this);
    FOriginals->Delete(index);
    // The removed original's translation goes with the unreferenced items.
    CompactTranslations();
    return true;
}

void TTable::CompactTranslations()
{
    const TBatch batch(*this);
    rtl::TStringList compacted;
    compacted.SetCapacity(FOriginals->Count());
    for (int i = 0; i < FOriginals->Count(); ++i) {
        const int position = compacted.Add(FTranslations->StringView(SlotOf(*FOriginals, i)));
        FOriginals->PutObject(i, rtl::IntToObject(position));
    }
    FTranslations->Assign(compacted);
}

void TTable::Clear()
{
    const TBatch batch(*this);
    FOriginals->Clear();
    FTranslations->Clear();
}

void TTable::MendOrder()
{
    TSortList& originals = *FOriginals;
    bool ordered = true;
    for (int i = 1; ordered && i < originals.Count(); ++i)
        ordered = originals.StringView(i - 1) < originals.StringView(i);
    if (ordered)
        return;
    std::vector<std::pair<std::string, rtl::TObject*>> items;
    items.reserve(static_cast<std::size_t>(originals.Count()));
    for (int i = 0; i < originals.Count(); ++i)
        items.emplace_back(std::string(originals.StringView(i)), originals.ObjectAt(i));
    std::stable_sort(items.begin(), items.end(), [](const auto& A, const auto& B) {
        return std::string_view(A.first) < std::string_view(B.first);
    });
    const TBatch batch(*this);
    originals.Clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool repeatedLater = i + 1 < items.size() && items[i + 1].first == items[i].first;
        if (!repeatedLater)
            originals.AddObject(items[i].first, items[i].second);
    }
}

int TTable::Translate(std::string_view Text, char* Buffer, int Capacity) const
{
    if (Buffer == nullptr)
        return -1;
    const rtl::TReadSection section(ThreadReaderRecord());
    const TLookupTable* table = FIndex->Table();
    if (table == nullptr)
        return -1;
    return table->Translate(Text, TLookupTable::Hash(Text), Buffer, Capacity);
}

} // namespace Pml
