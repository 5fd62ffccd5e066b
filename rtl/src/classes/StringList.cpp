#include <rtl/StringList.h>

#include <rtl/Filer.h>
#include <rtl/Files.h>
#include <rtl/Reclamation.h>
#include <rtl/SysUtils.h>
#include <rtl/TextLines.h>
#include <rtl/TypInfo.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace rtl {

// ---------------------------------------------------------------- TStrings

const TClassInfo& TStrings::StaticClassInfo()
{
    static const TClassInfo Info = DescribeClass<TStrings, TPersistent>("TStrings");
    return Info;
}

void TStrings::DefineProperties(TFiler* Filer)
{
    TPersistent::DefineProperties(Filer);
    Filer->DefineProperty(
        "Strings", [this](TReader* Reader) { ReadData(Reader); }, [this](TWriter* Writer) { WriteData(Writer); },
        Count() > 0);
}

void TStrings::ReadData(TReader* Reader)
{
    Reader->ReadListBegin();
    BeginUpdate();
    try {
        Clear();
        while (!Reader->EndOfList())
            Add(Reader->ReadStringView());
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    Reader->ReadListEnd();
}

void TStrings::WriteData(TWriter* Writer) const
{
    Writer->WriteListBegin();
    for (int i = 0; i < Count(); ++i)
        Writer->WriteString(Get(i));
    Writer->WriteListEnd();
}

int TStrings::AddObject(std::string_view S, TObject* AObject)
{
    const int index = Count();
    InsertObject(index, S, AObject);
    return index;
}

void TStrings::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TStrings*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    if (source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        const int count = source->Count();
        if (auto* list = dynamic_cast<TStringList*>(this))
            list->SetCapacity(count);
        if (const auto* sourceList = dynamic_cast<const TStringList*>(source)) {
            // Views avoid a copy of each string on the way.
            for (int i = 0; i < count; ++i)
                AddObject(sourceList->StringView(i), sourceList->ObjectAt(i));
        } else {
            for (int i = 0; i < count; ++i)
                AddObject(source->Get(i), source->GetObject(i));
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::IndexOf(std::string_view S) const
{
    const int count = Count();
    for (int i = 0; i < count; ++i)
        if (Get(i) == S)
            return i;
    return -1;
}

void TStrings::BeginUpdate()
{
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

// Closing the outermost update always reports a change, whether or not
// anything changed during it: listeners refresh once either way.
void TStrings::SetUpdateState(bool Updating)
{
    if (!Updating)
        Changed();
}

void TStrings::Changed()
{
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

std::string TStrings::Text() const
{
    const int count = Count();
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += Get(i);
        text += "\r\n";
    }
    return text;
}

void TStrings::SetText(std::string_view Value)
{
    BeginUpdate();
    try {
        Clear();
        for (const std::string_view line : SplitLines(Value))
            Add(line);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::LoadFromFile(const std::string& FileName)
{
    // Read first: a file that cannot be read leaves the list as it was.
    SetText(ReadWholeFile(FileName));
}

void TStrings::SaveToFile(const std::string& FileName) const
{
    WriteFileAtomic(FileName, Text());
}

// ------------------------------------------------------------- TStringList

const TClassInfo& TStringList::StaticClassInfo()
{
    static const TClassInfo Info = DescribeClass<TStringList, TStrings>("TStringList");
    return Info;
}

TStringList::~TStringList()
{
    FreeBlocks(FTextBlocks, FSharesTexts);
    FreeBlocks(FReleasedBlocks, FSharesTexts);
}

void TStringList::ThrowIndexError(int Index)
{
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

namespace {

// Bytes of a text record: the length, the text, a zero byte, padded so that
// the next record's length is aligned.
constexpr std::size_t RecordSize(std::size_t Length)
{
    return (sizeof(std::uint32_t) + Length + 1 + 3) & ~std::size_t{3};
}

// New blocks take half the room the list already has, between these bounds
// (a text that needs more gets a block of its own size): small lists stay
// small, long ones make few blocks and leave little unused at the end.
constexpr std::size_t MinTextBlock = 64;
constexpr std::size_t MaxTextBlock = 16384;
// Gaps are copied away only once they are this large, so that editing a
// short list never copies its texts over and over.
constexpr std::size_t MinGapToCompact = 4096;

} // namespace

TCountedText* TStringList::AllocateText(std::size_t Length)
{
    const std::size_t size = RecordSize(Length);
    TTextBlock* block = FTextBlocks;
    if (block == nullptr || block->Size - block->Used < size) {
        const std::size_t room = std::max(size, std::clamp(FBlockBytes / 2, MinTextBlock, MaxTextBlock));
        block = static_cast<TTextBlock*>(std::malloc(sizeof(TTextBlock) + room));
        if (block == nullptr)
            throw std::bad_alloc();
        *block = {FTextBlocks, room, 0};
        FTextBlocks = block;
        FBlockBytes += room;
    }
    auto* text = reinterpret_cast<TCountedText*>(reinterpret_cast<char*>(block + 1) + block->Used);
    block->Used += size;
    FTextBytes += size;
    return text;
}

const TCountedText* TStringList::MakeText(std::string_view S)
{
    if (S.size() > std::numeric_limits<std::uint32_t>::max())
        throw EListError("String too long for a list item (" + std::to_string(S.size()) + " bytes)");
    // S may be a text of this list: new records never move the old ones.
    TCountedText* record = AllocateText(S.size());
    record->Length = static_cast<std::uint32_t>(S.size());
    // An empty view may carry a null pointer, which memcpy must not get.
    if (!S.empty())
        std::memcpy(record->Text, S.data(), S.size());
    record->Text[S.size()] = '\0';
    return record;
}

void TStringList::FreeText(const TCountedText* Text)
{
    const std::size_t size = RecordSize(Text->Length);
    FTextBytes -= size;
    FGapBytes += size;
}

bool TStringList::GapsWorthCompacting() const
{
    return FGapBytes >= MinGapToCompact && FGapBytes > FTextBytes;
}

void TStringList::CompactTextsIfWasteful()
{
    if (FSharesTexts || !GapsWorthCompacting())
        return;
    try {
        CompactTexts();
    } catch (const std::bad_alloc&) {
        // the gaps stay until a later change finds memory
    }
}

void TStringList::CompactTexts()
{
    TTextBlock* block = nullptr;
    const std::size_t textBytes = FTextBytes;
    if (textBytes > 0) {
        block = static_cast<TTextBlock*>(std::malloc(sizeof(TTextBlock) + textBytes));
        if (block == nullptr)
            throw std::bad_alloc();
        *block = {nullptr, textBytes, 0};
        char* records = reinterpret_cast<char*>(block + 1);
        for (const TCountedText*& item : FItems) {
            const std::size_t size = RecordSize(item->Length);
            std::memcpy(records + block->Used, item, size);
            item = reinterpret_cast<const TCountedText*>(records + block->Used);
            block->Used += size;
        }
    }
    ReleaseTextBlocks();
    FTextBlocks = block;
    FBlockBytes = textBytes;
    FTextBytes = textBytes;
}

void TStringList::ReleaseTextBlocks()
{
    if (FSharesTexts) {
        // Readers may still hold these records: keep them for
        // RetireReleasedTexts.
        TTextBlock** last = &FTextBlocks;
        while (*last != nullptr)
            last = &(*last)->Next;
        *last = FReleasedBlocks;
        FReleasedBlocks = FTextBlocks;
    } else {
        FreeBlocks(FTextBlocks, false);
    }
    FTextBlocks = nullptr;
    FBlockBytes = 0;
    FTextBytes = 0;
    FGapBytes = 0;
}

void TStringList::RetireReleasedTexts()
{
    FreeBlocks(FReleasedBlocks, true);
    FReleasedBlocks = nullptr;
}

void TStringList::FreeBlocks(TTextBlock* Blocks, bool Retire)
{
    while (Blocks != nullptr) {
        TTextBlock* next = Blocks->Next;
        if (Retire)
            RetireMemory(Blocks);
        else
            std::free(Blocks);
        Blocks = next;
    }
}

void TStringList::Put(int Index, std::string_view S)
{
    CheckIndex(Index);
    // S may be this very item's text: copy it before giving the old one up.
    const TCountedText*& item = FItems[static_cast<std::size_t>(Index)];
    const TCountedText* replacement = MakeText(S);
    FreeText(item);
    item = replacement;
    CompactTextsIfWasteful();
    Changed();
}

void TStringList::PutObject(int Index, TObject* AObject)
{
    CheckIndex(Index);
    if (!FHasObjects) {
        if (AObject == nullptr)
            return Changed();
        MakeObjectSlots();
    }
    FObjects[static_cast<std::size_t>(Index)] = AObject;
    Changed();
}

int TStringList::AddObject(std::string_view S, TObject* AObject)
{
    return TStrings::AddObject(S, AObject);
}

void TStringList::InsertObject(int Index, std::string_view S, TObject* AObject)
{
    if (static_cast<unsigned>(Index) > FItems.size())
        ThrowIndexError(Index);
    const TCountedText* text = MakeText(S);
    try {
        Grow();
        if (AObject != nullptr && !FHasObjects)
            MakeObjectSlots();
    } catch (...) {
        FreeText(text);
        throw;
    }
    // Nothing below allocates: both arrays have room.
    FItems.insert(FItems.begin() + Index, text);
    if (FHasObjects)
        FObjects.insert(FObjects.begin() + Index, AObject);
    Changed();
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index);
    FreeText(FItems[static_cast<std::size_t>(Index)]);
    FItems.erase(FItems.begin() + Index);
    if (FHasObjects)
        FObjects.erase(FObjects.begin() + Index);
    CompactTextsIfWasteful();
    Changed();
}

void TStringList::Clear()
{
    const bool hadItems = !FItems.empty();
    FItems.clear();
    ReleaseTextBlocks();
    FObjects.clear();
    FHasObjects = false;
    if (hadItems)
        Changed();
}

int TStringList::IndexOf(std::string_view S) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->View() == S)
            return static_cast<int>(i);
    return -1;
}

void TStringList::SetCapacity(int Capacity)
{
    if (Capacity <= 0)
        return;
    FItems.reserve(static_cast<std::size_t>(Capacity));
    if (FHasObjects)
        FObjects.reserve(static_cast<std::size_t>(Capacity));
}

void TStringList::MakeObjectSlots()
{
    FObjects.reserve(FItems.capacity());
    FObjects.assign(FItems.size(), nullptr);
    FHasObjects = true;
}

void TStringList::Grow()
{
    const std::size_t size = FItems.size();
    if (size < FItems.capacity() && (!FHasObjects || size < FObjects.capacity()))
        return;
    const std::size_t capacity = size + size / 4 + 16;
    FItems.reserve(capacity);
    if (FHasObjects)
        FObjects.reserve(capacity);
}

} // namespace rtl
