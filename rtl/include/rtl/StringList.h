// String lists: TStrings, the abstract list of strings each with an object
// slot, and TStringList, its concrete implementation.
#pragma once

#include <rtl/Object.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TReader;
class TWriter;

using TNotifyEvent = std::function<void(TObject* Sender)>;

// The object slot of a list item can carry an integer instead of an object
// (the translation table keeps indexes there).
inline TObject* IntToObject(std::intptr_t Value)
{
    return reinterpret_cast<TObject*>(Value);
}
inline std::intptr_t ObjectToInt(const TObject* Object)
{
    return reinterpret_cast<std::intptr_t>(Object);
}

// A list of strings, each with an object slot. Strings are byte strings;
// IndexOf compares them as bytes. The list never owns the objects in slots.
class TStrings : public TPersistent {
public:
    std::string ClassName() const override { return "TStrings"; }
    static const TClassInfo& StaticClassInfo();
    const TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    virtual int Count() const = 0;

    // Item I's text and object; an index outside 0 .. Count - 1 throws
    // EListError.
    std::string Strings(int Index) const { return Get(Index); }
    TObject* Objects(int Index) const { return GetObject(Index); }
    virtual void Put(int Index, std::string_view S) = 0;
    virtual void PutObject(int Index, TObject* AObject) = 0;

    // Appends and returns the new item's position.
    int Add(std::string_view S) { return AddObject(S, nullptr); }
    virtual int AddObject(std::string_view S, TObject* AObject);
    // Inserts at Index (0 .. Count), moving later items up by one.
    void Insert(int Index, std::string_view S) { InsertObject(Index, S, nullptr); }
    virtual void InsertObject(int Index, std::string_view S, TObject* AObject) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;

    // Copies the strings and object slots of another TStrings.
    void Assign(const TPersistent* Source) override;
    void Assign(const TStrings& Source) { Assign(static_cast<const TPersistent*>(&Source)); }

    // Position of the first item equal to S (byte for byte), or -1.
    virtual int IndexOf(std::string_view S) const;

    // Changes between BeginUpdate and the matching EndUpdate raise OnChange
    // once, at the end, instead of once per change. The EndUpdate that
    // closes the outermost update raises it even when nothing changed.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // The lines joined, each followed by CR LF; SetText splits at CR LF, CR
    // or LF (a last line without a line end counts, a trailing line end
    // opens no empty line).
    std::string Text() const;
    void SetText(std::string_view Value);

    // Reads the whole file and splits it as SetText does. Throws EFOpenError
    // when it cannot be opened, EInOutError when it cannot be read.
    void LoadFromFile(const std::string& FileName);
    // Writes every line followed by CR LF; an empty list gives an empty
    // file. The file is replaced atomically: written beside the target,
    // flushed, then renamed over it, so a failure leaves the old file whole.
    // Throws EFCreateError.
    void SaveToFile(const std::string& FileName) const;

    // Raised after a change while no update is open.
    TNotifyEvent OnChange;

    // Defines the stream property "Strings" when the list is not empty: the
    // strings as a list of string values (the object slots are not stored),
    // so a list property Lines is stored as Lines.Strings = ( ... ).
    void DefineProperties(TFiler* Filer) override;

protected:
    // Replaces the strings with those of the list value, inside one update.
    void ReadData(TReader* Reader);
    void WriteData(TWriter* Writer) const;

    virtual std::string Get(int Index) const = 0;
    virtual TObject* GetObject(int Index) const = 0;
    virtual void SetUpdateState(bool Updating);
    // Raises OnChange after a change while no update is open, and once when
    // the outermost update ends. Lists that keep something in step with
    // their items override it.
    virtual void Changed();

private:
    int FUpdateCount = 0;
};

// A text a string list keeps: its length, its bytes and a zero byte.
struct TCountedText {
    std::uint32_t Length;
    char Text[1]; // Length bytes and a zero byte
    std::string_view View() const { return {Text, Length}; }
};

// The concrete string list. Each item is a pointer to its text's record,
// and the records live in blocks the list allocates for itself, one after
// another in the order they were added (length, bytes and a zero byte,
// aligned to four bytes), so neighbouring items' texts share cache lines and
// no text pays for a heap block of its own. A record never changes once
// written: replacing or deleting an item's text leaves its record as a gap.
// Once the gaps outweigh the texts still in use, the texts are copied
// together again in list order. An item takes 8 bytes plus its record
// (length + 5 to 8 bytes). Object slots live in an array of their own that
// exists only once a slot is set (8 bytes an item then), so a list of plain
// texts pays nothing for them. The arrays grow by a quarter, not by
// doubling, to keep the unused room small in long lists.
//
// Shared texts: readers on other threads may hold a list's records without
// a lock once ShareTexts was called. From then on the list never gives a
// block back by itself: it neither copies gaps away nor frees the blocks
// that Clear empties, but keeps them until its owner has made the records
// unreachable for new readers and calls RetireReleasedTexts, which hands
// them to RetireMemory (Reclamation.h). The destructor retires every block.
class TStringList : public TStrings {
public:
    TStringList() = default;
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;
    ~TStringList() override;

    std::string ClassName() const override { return "TStringList"; }
    static const TClassInfo& StaticClassInfo();
    const TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    int Count() const override { return static_cast<int>(FItems.size()); }
    void Put(int Index, std::string_view S) override;
    void PutObject(int Index, TObject* AObject) override;
    int AddObject(std::string_view S, TObject* AObject) override;
    void InsertObject(int Index, std::string_view S, TObject* AObject) override;
    void Delete(int Index) override;
    void Clear() override;
    int IndexOf(std::string_view S) const override;

    // Item I's text without a copy; valid until the item changes or the
    // list copies its texts together (adding items moves no text).
    std::string_view StringView(int Index) const { return TextRecord(Index).View(); }
    // Item I's record, which stays where it is as StringView's text does.
    const TCountedText& TextRecord(int Index) const
    {
        CheckIndex(Index);
        return *FItems[static_cast<std::size_t>(Index)];
    }
    TObject* ObjectAt(int Index) const
    {
        CheckIndex(Index);
        return FHasObjects ? FObjects[static_cast<std::size_t>(Index)] : nullptr;
    }

    // Reserves room for Capacity items.
    void SetCapacity(int Capacity);

    // --- shared texts (see above) ---
    void ShareTexts() { FSharesTexts = true; }
    bool SharesTexts() const { return FSharesTexts; }
    // Bytes of records in use, and of records given up but still held.
    std::size_t TextBytes() const { return FTextBytes; }
    std::size_t GapBytes() const { return FGapBytes; }
    // True when the gaps are worth copying away with CompactTexts: they
    // outweigh the texts in use and are large enough that editing a short
    // list never copies its texts over and over. A list that shares its
    // texts leaves the copying to its owner, which asks this first.
    bool GapsWorthCompacting() const;
    // Copies the texts in use together, in list order, into one new block;
    // the old blocks are released as Clear releases them.
    void CompactTexts();
    // Retires the blocks released since the last call.
    void RetireReleasedTexts();

protected:
    void CheckIndex(int Index) const
    {
        if (static_cast<unsigned>(Index) >= FItems.size())
            ThrowIndexError(Index);
    }
    [[noreturn]] static void ThrowIndexError(int Index);

    std::string Get(int Index) const override { return std::string(StringView(Index)); }
    TObject* GetObject(int Index) const override { return ObjectAt(Index); }

private:
    // A block of text records; the records follow the header.
    struct TTextBlock {
        TTextBlock* Next; // the block filled before this one
        std::size_t Size; // bytes for records
        std::size_t Used;
    };

    const TCountedText* MakeText(std::string_view S);
    // Gives up the item's text, which leaves a gap in its block.
    void FreeText(const TCountedText* Text);
    // Room for a text record of Length bytes in the newest block, or in a
    // new one.
    TCountedText* AllocateText(std::size_t Length);
    void CompactTextsIfWasteful();
    // Gives up every block: freed, or with shared texts kept for
    // RetireReleasedTexts.
    void ReleaseTextBlocks();
    static void FreeBlocks(TTextBlock* Blocks, bool Retire);
    // Makes room for one more item (and slot) before an insertion.
    void Grow();
    // Gives every item its slot (nil) once the first non-nil slot is set.
    void MakeObjectSlots();

    std::vector<const TCountedText*> FItems;
    std::vector<TObject*> FObjects; // one slot per item while FHasObjects
    bool FHasObjects = false;
    bool FSharesTexts = false;
    TTextBlock* FTextBlocks = nullptr;     // the newest first
    TTextBlock* FReleasedBlocks = nullptr; // shared texts given up, waiting to be retired
    std::size_t FBlockBytes = 0;           // record room of all blocks
    std::size_t FTextBytes = 0;            // bytes of the records in use
    std::size_t FGapBytes = 0;             // bytes of records given up
};

} // namespace rtl
