#include <Pml/Cursor.h>
#include <Pml/Interception.h>
#include <Pml/LookupIndex.h>
#include <Pml/Phrasemill.h>
#include <Pml/PropertiesFile.h>

#include "TextLines.h"
#include "TranslatorChain.h"

#include <rtl/Application.h>
#include <rtl/Files.h>
#include <rtl/Reclamation.h>
#include <rtl/SysUtils.h>
#include <rtl/ToolServices.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Pml {

PResComponent ResComponentList = nullptr;

// The translator's two lists. String loads on other threads read their
// texts through the lookup index, so the lists share their texts; and every
// change reaches the translator, which brings the index up to date.
template <class TList>
class TTableList final : public TList {
public:
    explicit TTableList(TPhrasemill& Translator) : FTranslator(Translator) { TList::ShareTexts(); }

protected:
    void Changed() override
    {
        TList::Changed();
        if (TList::UpdateCount() == 0)
            FTranslator.ListChanged();
    }

private:
    TPhrasemill& FTranslator;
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

TPhrasemill::TPhrasemill(rtl::TComponent* AOwner)
    : rtl::TComponent(AOwner), FTranslations(std::make_unique<TTableList<rtl::TStringList>>(*this)),
      FResStrings(std::make_unique<TTableList<TSortList>>(*this)), FIndex(std::make_unique<TLookupIndex>())
{
    InitializeUnit();
    // Nothing below throws. The table is empty, so the published chain of
    // lookup tables does not change.
    FResComponent.Translator = this;
    FResComponent.Next = ResComponentList;
    ResComponentList = &FResComponent;
    // A translator on a form open in a designer leaves the module's string
    // loads alone; any other one makes sure they pass through the list.
    if (!HasState(rtl::csDesigning))
        HookLoadString(false);
}

TPhrasemill::~TPhrasemill()
{
    if (ResComponentList == &FResComponent) {
        ResComponentList = FResComponent.Next;
    } else {
        for (PResComponent node = ResComponentList; node != nullptr; node = node->Next) {
            if (node->Next == &FResComponent) {
                node->Next = FResComponent.Next;
                break;
            }
        }
    }
    if (ResComponentList == nullptr)
        HookLoadString(true);
    // Loads that begin from now on do not see this translator's table; the
    // members retire the table and the texts as they go.
    PublishTranslatorChain();
}

TPhrasemill::TTableBatch::~TTableBatch()
{
    if (--FTranslator.FTableBatches > 0)
        return;
    try {
        FTranslator.RebuildIndex();
    } catch (...) {
        // Out of memory: the index keeps showing the table as it was before
        // the batch; the texts it points to stay allocated meanwhile.
    }
}

void TPhrasemill::ListChanged()
{
    if (FTableBatches == 0)
        RebuildIndex();
}

void TPhrasemill::RebuildIndex()
{
    CompactIfWasteful(*FResStrings);
    CompactIfWasteful(*FTranslations);
    FIndex->Rebuild(*FResStrings, *FTranslations);
    Publish();
}

void TPhrasemill::Publish()
{
    if (FIndex->TableReplaced())
        PublishTranslatorChain();
    FIndex->RetireReplaced();
    FResStrings->RetireReleasedTexts();
    FTranslations->RetireReleasedTexts();
}

const TLookupTable* TPhrasemill::LookupTable() const
{
    return FIndex->Table();
}

void TPhrasemill::SetTranslations(const rtl::TStrings* Value)
{
    FTranslations->Assign(Value);
}

void TPhrasemill::SetResStrings(const rtl::TStrings* Value)
{
    FResStrings->Assign(Value);
}

void TPhrasemill::SetTranslation(std::string_view Original, std::string_view Translation)
{
    // The index follows this edit in place, unless the edit needs more:
    // then the batch's end builds it anew.
    bool inPlace = false;
    {
        ++FTableBatches;
        struct TLeave {
            int& Batches;
            ~TLeave() { --Batches; }
        } leave{FTableBatches};
        int index = -1;
        if (FResStrings->SortFind(Original, index)) {
            const int k = SlotOf(*FResStrings, index);
            FTranslations->Put(k, Translation);
            // Another original may share the slot after a hand-made table
            // was assigned; only a new index sees to all of them.
            inPlace = !CompactIfWasteful(*FTranslations) && FIndex->SlotsAreUnique() &&
                      FIndex->SetTranslation(Original, k, &FTranslations->TextRecord(k));
        } else {
            const int k = FTranslations->Add(Translation);
            FResStrings->InsertObject(index, Original, rtl::IntToObject(k));
            inPlace = FIndex->Add(FResStrings->TextRecord(index), k, &FTranslations->TextRecord(k));
        }
    }
    if (inPlace)
        Publish();
    else
        RebuildIndex();
}

bool TPhrasemill::RemoveTranslation(std::string_view Original)
{
    int index = -1;
    if (!FResStrings->SortFind(Original, index))
        return false;
    TTableBatch batch(*this);
    FResStrings->Delete(index);
    // The removed original's translation goes with the unreferenced items.
    CompactTranslations();
    return true;
}

void TPhrasemill::CompactTranslations()
{
    TTableBatch batch(*this);
    rtl::TStringList compacted;
    compacted.SetCapacity(FResStrings->Count());
    for (int i = 0; i < FResStrings->Count(); ++i) {
        const int position = compacted.Add(FTranslations->StringView(SlotOf(*FResStrings, i)));
        FResStrings->PutObject(i, rtl::IntToObject(position));
    }
    FTranslations->Assign(compacted);
}

bool TPhrasemill::TranslateBuffer(char* Buffer, int& Len, int Capacity)
{
    if (!Translate() || !GlobalTranslation.load(std::memory_order_relaxed) || Buffer == nullptr)
        return false;
    const rtl::TReadSection section(ThreadReaderRecord());
    const TLookupTable* table = FIndex->Table();
    if (table == nullptr)
        return false;
    const std::string_view text(Buffer, std::strlen(Buffer));
    const int length = table->Translate(text, TLookupTable::Hash(text), Buffer, Capacity);
    if (length < 0)
        return false;
    Len = length;
    return true;
}

std::string_view TPhrasemill::TranslationOf(std::string_view Original) const
{
    int index = -1;
    if (!FResStrings->SortFind(Original, index))
        return {};
    return FTranslations->StringView(SlotOf(*FResStrings, index));
}

// ============================================================ properties file
// GetAppDir, SaveTo and LoadFrom: where a properties file named without a
// directory lives, and the file access around the save and load of its text
// (PropertiesFile.h, PropertiesFileSave.cpp, PropertiesFileLoad.cpp).

std::string TPhrasemill::GetAppDir() const
{
    if (HasState(rtl::csDesigning))
        return rtl::ToolServices != nullptr ? rtl::ExtractFilePath(rtl::ToolServices->GetProjectName()) : std::string();
    return rtl::Application != nullptr ? rtl::ExtractFilePath(rtl::Application->ExeName()) : std::string();
}

void TPhrasemill::SaveTo(const std::string& FileName)
{
    const TBusyCursor busy;
    const std::string owner = PropertiesOwnerName(*this);
    const std::string oldText = ReadFileIfExists(FileName);
    rtl::WriteFileAtomic(FileName, SavePropertiesText(oldText, owner, FLocale, *FResStrings, *FTranslations, FileName));
}

bool TPhrasemill::LoadFrom(const std::string& FileName, TLoadReport* Report)
{
    if (!rtl::FileExists(FileName))
        return false;
    const std::string owner = PropertiesOwnerName(*this);
    const std::string text = rtl::ReadWholeFile(FileName);
    // Every original line adds an entry: the lookup index is built once, at
    // the end, instead of after each.
    TTableBatch batch(*this);
    LoadPropertiesText(text, owner, FLocale, *FResStrings, *FTranslations, FileName, Report);
    return true;
}

} // namespace Pml
