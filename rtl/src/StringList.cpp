/*
 * Implements the string list base, whose streaming, assignment, text and file operations run
 * through Count, Get, AddObject, InsertObject and Clear, and a concrete list that stores each
 * string as a small item. An item is a head made by HeadOf plus a word that either holds a length
 * of up to 8 bytes, marked by its low bit, or points to a malloc'd block holding a length and
 * zero-terminated text. Objects sit in a parallel array made only once a non-null object is
 * stored. Nested BeginUpdate and EndUpdate calls hold back OnChange during bulk edits.
 */
#include <rtl/StringList.h>

#include <rtl/Filer.h>
#include <rtl/Files.h>
#include <rtl/SysUtils.h>
#include <rtl/TypInfo.h>

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

namespace rtl {

// ---------------------------------------------------------------- TStrings

const TClassInfo& TStrings::StaticClassInfo() {
    static const TClassInfo Info = DescribeClass<TStrings, TPersistent>("TStrings");
    return Info;
}

void TStrings::DefineProperties(TFiler* Filer) {
    TPersistent::DefineProperties(Filer);
    // The last argument writes the "Strings" property only when the list has at least one string.
    Filer->DefineProperty(
        "Strings", [this](TReader* Reader) { ReadData(Reader); }, [this](TWriter* Writer) { WriteData(Writer); },
        Count() > 0);
}

void TStrings::ReadData(TReader* Reader) {
    Reader->ReadListBegin();
    BeginUpdate();
    try {
        Clear();
        while (!Reader->EndOfList())
            Add(Reader->ReadString());
    } catch (...) {
        // The update count is balanced before the exception goes on; ReadListEnd is then not
        // reached.
        EndUpdate();
        throw;
    }
    EndUpdate();
    Reader->ReadListEnd();
}

void TStrings::WriteData(TWriter* Writer) const {
    Writer->WriteListBegin();
    for (int i = 0; i < Count(); ++i)
        Writer->WriteString(Get(i));
    Writer->WriteListEnd();
}

int TStrings::AddObject(std::string_view S, TObject* AObject) {
    // The index is the count before the insert, so the string goes at the end and its new index is
    // returned.
    const int index = Count();
    InsertObject(index, S, AObject);
    return index;
}

void TStrings::Assign(const TPersistent* Source) {
    const auto* source = dynamic_cast<const TStrings*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // Assigning a list to itself returns early; otherwise Clear would empty the source before the
    // copy.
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

// Compares each string exactly, case included, first match wins, -1 when none.
int TStrings::IndexOf(std::string_view S) const {
    const int count = Count();
    for (int i = 0; i < count; ++i)
        if (Get(i) == S)
            return i;
    return -1;
}

void TStrings::BeginUpdate() {
    // Only the outermost BeginUpdate reaches SetUpdateState.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below zero.
    if (FUpdateCount == 0)
        return;
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

// Closing the outermost update always reports a change, whether or not
// anything changed during it: listeners refresh once either way.
void TStrings::SetUpdateState(bool Updating) {
    if (!Updating)
        Changed();
}

void TStrings::Changed() {
    // While an update is open, changes are dropped; the outermost EndUpdate reports them once
    // after the count is back to 0.
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

std::string TStrings::Text() const {
    const int count = Count();
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += Get(i);
        // Every string, the last one included, ends with CR LF: ["a", "b"] gives "a\r\nb\r\n".
        text += "\r\n";
    }
    return text;
}

void TStrings::SetText(std::string_view Value) {
    BeginUpdate();
    try {
        Clear();
        std::size_t start = 0;
        while (start < Value.size()) {
            // CR, LF and CR LF each end a line: "a\r\nb\nc" gives a, b, c, "a\n\nb" keeps the
            // empty middle line, and a final break adds no empty string.
            const std::size_t end = Value.find_first_of("\r\n", start);
            if (end == std::string_view::npos) {
                Add(Value.substr(start));
                break;
            }
            Add(Value.substr(start, end - start));
            start = end + 1;
            if (Value[end] == '\r' && start < Value.size() && Value[start] == '\n')
                ++start;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::LoadFromFile(const std::string& FileName) {
    // Read first: a file that cannot be read leaves the list as it was.
    SetText(ReadWholeFile(FileName));
}

void TStrings::SaveToFile(const std::string& FileName) const { WriteFileAtomic(FileName, Text()); }

// ------------------------------------------------------------- TStringList

const TClassInfo& TStringList::StaticClassInfo() {
    static const TClassInfo Info = DescribeClass<TStringList, TStrings>("TStringList");
    return Info;
}

TStringList::~TStringList() {
    // Only heap blocks need freeing; the item array releases itself.
    for (TItem& item : FItems)
        FreeItem(item);
}

void TStringList::ThrowIndexError(int Index) {
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

TStringList::TItem TStringList::MakeItem(std::string_view S) {
    // The block stores the length in 32 bits.
    if (S.size() > std::numeric_limits<std::uint32_t>::max())
        throw EListError("String too long for a list item (" + std::to_string(S.size()) + " bytes)");
    TItem item{HeadOf(S), 0};
    if (S.size() <= 8) {
        // An inline item keeps only its length and the tag bit in Rep, e.g. 5 bytes give 11.
        item.Rep = (static_cast<std::uintptr_t>(S.size()) << 1) | 1u;
        return item;
    }
    // malloc's alignment keeps the address's low bit clear, which tells a
    // heap item from an inline one.
    auto* heap = static_cast<THeapText*>(std::malloc(offsetof(THeapText, Text) + S.size() + 1));
    if (heap == nullptr)
        throw std::bad_alloc();
    heap->Length = static_cast<std::uint32_t>(S.size());
    char* text = heap->Text;
    std::memcpy(text, S.data(), S.size());
    text[S.size()] = '\0';
    item.Rep = reinterpret_cast<std::uintptr_t>(heap);
    return item;
}

void TStringList::FreeItem(TItem& Item) {
    if (!IsInline(Item))
        std::free(reinterpret_cast<THeapText*>(Item.Rep));
    // The item is left as an empty inline one (length 0, tag 1), so freeing it again frees
    // nothing.
    Item.Rep = 1;
    Item.Head = 0;
}

void TStringList::Put(int Index, std::string_view S) {
    CheckIndex(Index);
    // S may be this very item's text: copy it before freeing the old one.
    TItem& item = FItems[static_cast<std::size_t>(Index)];
    TItem replacement = MakeItem(S);
    FreeItem(item);
    item = replacement;
    Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
    CheckIndex(Index);
    if (!FHasObjects) {
        // Without object slots a null object is already what every item has, so no array is made,
        // but a change is still reported.
        if (AObject == nullptr)
            return Changed();
        MakeObjectSlots();
    }
    FObjects[static_cast<std::size_t>(Index)] = AObject;
    Changed();
}

int TStringList::AddObject(std::string_view S, TObject* AObject) { return TStrings::AddObject(S, AObject); }

void TStringList::InsertObject(int Index, std::string_view S, TObject* AObject) {
    // The unsigned cast rejects negative indexes too; Index equal to the count appends.
    if (static_cast<unsigned>(Index) > FItems.size())
        ThrowIndexError(Index);
    // S may point into an inline item of this list, which the vector's
    // growth moves: the item is made before the vector changes.
    TItem item = MakeItem(S);
    try {
        Grow();
        if (AObject != nullptr && !FHasObjects)
            MakeObjectSlots();
    } catch (...) {
        FreeItem(item);
        throw;
    }
    // Nothing below allocates: both arrays have room.
    FItems.insert(FItems.begin() + Index, item);
    if (FHasObjects)
        FObjects.insert(FObjects.begin() + Index, AObject);
    Changed();
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    FreeItem(FItems[static_cast<std::size_t>(Index)]);
    FItems.erase(FItems.begin() + Index);
    if (FHasObjects)
        FObjects.erase(FObjects.begin() + Index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list reports no change; otherwise the object array is dropped along with
    // the strings.
    if (FItems.empty())
        return;
    for (TItem& item : FItems)
        FreeItem(item);
    FItems.clear();
    FObjects.clear();
    FHasObjects = false;
    Changed();
}

int TStringList::IndexOf(std::string_view S) const {
    // Equal heads are necessary for equal strings, and comparing them costs
    // no access to a heap block.
    const std::uint64_t head = HeadOf(S);
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Head == head && View(FItems[i]) == S)
            return static_cast<int>(i);
    return -1;
}

void TStringList::SetCapacity(int Capacity) {
    // A capacity of zero or less is ignored and never shrinks the arrays.
    if (Capacity <= 0)
        return;
    FItems.reserve(static_cast<std::size_t>(Capacity));
    if (FHasObjects)
        FObjects.reserve(static_cast<std::size_t>(Capacity));
}

void TStringList::MakeObjectSlots() {
    // The object array gets the same capacity as the items, so the inserts of InsertObject
    // allocate in neither array.
    FObjects.reserve(FItems.capacity());
    FObjects.assign(FItems.size(), nullptr);
    FHasObjects = true;
}

void TStringList::Grow() {
    const std::size_t size = FItems.size();
    // Growth happens only when either array is full, to size + size/4 + 16: 0 gives 16 and 100
    // gives 141.
    if (size < FItems.capacity() && (!FHasObjects || size < FObjects.capacity()))
        return;
    const std::size_t capacity = size + size / 4 + 16;
    FItems.reserve(capacity);
    if (FHasObjects)
        FObjects.reserve(capacity);
}

} // namespace rtl
