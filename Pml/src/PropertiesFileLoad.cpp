// Loading a properties file's text into a table (PropertiesFile.h).
#include <Pml/PropertiesFile.h>

#include <Pml/Literals.h>
#include <Pml/SortList.h>
#include <Pml/Table.h>

#include "PropertiesLines.h"
#include "TextLines.h"

#include <rtl/Files.h>
#include <rtl/SysUtils.h>

#include <rtl/Ascii.h>
#include <rtl/TextLines.h>

#include <algorithm>
#include <numeric>
#include <utility>

namespace Pml {

using namespace PropertiesLines;

namespace {

// Original lines of a load, merged into the originals at the end, so that
// a long file costs one sort instead of one insert into the middle of the
// list per line. Their texts wait in one buffer, not in a string each.
class TPendingOriginals {
public:
    explicit TPendingOriginals(TSortList& Originals) : FOriginals(Originals) {}

    // Key (Res12) tells where a save put the original: the entry number is
    // its place in the saving table, which was in order.
    void Add(std::string_view Original, int Entry, std::string_view Key)
    {
        FItems.push_back({FTexts.size(), Original.size(), Entry, EntryNumber(Key)});
        FTexts.append(Original);
    }

    // Leaves the originals as inserting each pending one with SortInsert, in
    // the order added, would: a later equal original re-points the item.
    void Merge()
    {
        if (FItems.empty())
            return;
        if (!IsStrictlyIncreasing()) {
            for (const TItem& item : FItems)
                FOriginals.SortInsert(Text(item), rtl::IntToObject(item.Entry));
            Clear();
            return;
        }
        const std::vector<std::size_t> order = OrdinalOrder();
        const auto repeatedLater = [&](std::size_t P) {
            return P + 1 < order.size() && Text(FItems[order[P + 1]]) == Text(FItems[order[P]]);
        };
        if (FOriginals.Count() == 0) {
            FOriginals.SetCapacity(static_cast<int>(order.size()));
            for (std::size_t p = 0; p < order.size(); ++p)
                if (!repeatedLater(p)) // the last of equal originals decides
                    FOriginals.AddObject(Text(FItems[order[p]]), rtl::IntToObject(FItems[order[p]].Entry));
            Clear();
            return;
        }
        TSortList merged;
        merged.SetCapacity(FOriginals.Count() + static_cast<int>(FItems.size()));
        int i = 0;
        const int count = FOriginals.Count();
        for (std::size_t p = 0; p < order.size(); ++p) {
            if (repeatedLater(p))
                continue;
            const std::string_view original = Text(FItems[order[p]]);
            while (i < count && FOriginals.StringView(i) < original) {
                merged.AddObject(FOriginals.StringView(i), FOriginals.ObjectAt(i));
                ++i;
            }
            if (i < count && FOriginals.StringView(i) == original)
                ++i;
            merged.AddObject(original, rtl::IntToObject(FItems[order[p]].Entry));
        }
        for (; i < count; ++i)
            merged.AddObject(FOriginals.StringView(i), FOriginals.ObjectAt(i));
        Clear();
        FOriginals.Assign(merged);
    }

private:
    struct TItem {
        std::size_t Offset;
        std::size_t Length;
        int Entry;
        std::int64_t Number; // the key's entry number; -1 for another key
    };

    std::string_view Text(const TItem& Item) const { return std::string_view(FTexts).substr(Item.Offset, Item.Length); }

    void Clear()
    {
        FItems.clear();
        FTexts.clear();
    }

    static std::int64_t EntryNumber(std::string_view Key)
    {
        if (!Key.starts_with("Res") || Key.size() == 3 || Key.size() > 12)
            return -1;
        std::int64_t number = 0;
        for (const char c : Key.substr(3)) {
            if (!rtl::IsAsciiDigit(c))
                return -1;
            number = number * 10 + (c - '0');
        }
        return number;
    }

    // The pending originals in ordinal order, equal ones in the order
    // added. A file a save wrote lists them by entry number, and entry
    // numbers are places in order: put there, the originals need no sort,
    // which the check of the result confirms (strictly in order, so the
    // only such order).
    std::vector<std::size_t> OrdinalOrder() const
    {
        const std::size_t count = FItems.size();
        std::vector<std::size_t> order(count, count);
        bool placed = true;
        for (std::size_t i = 0; placed && i < count; ++i) {
            const std::int64_t number = FItems[i].Number;
            placed = number >= 0 && static_cast<std::size_t>(number) < count && order[number] == count;
            if (placed)
                order[number] = i;
        }
        for (std::size_t p = 1; placed && p < count; ++p)
            placed = Text(FItems[order[p - 1]]) < Text(FItems[order[p]]);
        if (placed)
            return order;
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return Text(FItems[a]) < Text(FItems[b]); });
        return order;
    }

    bool IsStrictlyIncreasing() const
    {
        for (int i = 1; i < FOriginals.Count(); ++i)
            if (!(FOriginals.StringView(i - 1) < FOriginals.StringView(i)))
                return false;
        return true;
    }

    TSortList& FOriginals;
    std::vector<TItem> FItems;
    std::string FTexts;
};

// The key of an own line for locale L into Key: the head after its first
// ".", cut to 4095 bytes, without the locale part. An original line loses
// everything from its first "%"; a translation line loses the "%" and as
// many bytes as Locale has digits, so "Res1%07" keeps a surplus digit
// ("Res17") and belongs to no original.
void KeyOf(std::string_view Head, int L, std::size_t LocaleDigits, std::string& Key)
{
    const std::size_t dot = Head.find('.');
    const std::string_view key = Head.substr(dot == npos ? 0 : dot + 1, MaxKeyOrValue);
    const std::size_t percent = key.find('%');
    Key.assign(key.substr(0, percent));
    if (percent != npos && L != -1 && percent + 1 + LocaleDigits < key.size())
        Key.append(key.substr(percent + 1 + LocaleDigits));
}

} // namespace

void LoadPropertiesText(std::string_view Text, std::string_view OwnerName, int Locale, TSortList& Originals,
                        rtl::TStrings& Translations, const std::string& FileName, TLoadReport* Report)
{
    const std::string prefix = "#1" + std::string(OwnerName);
    const std::size_t localeDigits = rtl::IntToStr(Locale).size();
    TPendingOriginals pending(Originals);
    // No key is current before the first original line: a translation line
    // there belongs to no entry, whatever its key.
    bool haveKey = false;
    std::string currentKey;
    int currentEntry = 0;
    // The entry's empty translation is added only when no translation line
    // follows, so that a translation goes in once and leaves no gap.
    bool entryWaits = false;
    const auto addWaitingEntry = [&] {
        if (entryWaits)
            Translations.Add(std::string_view());
        entryWaits = false;
    };
    std::string key;
    std::string value;
    rtl::TLineReader lines(Text);
    std::size_t i = 0;
    try {
        for (std::string_view line; lines.Next(line); ++i) {
            if (!IsOwnerLine(line, prefix)) {
                // Another owner's line is kept for it; a line of no owner's
                // shape is nobody's.
                if (Report != nullptr && !line.empty() && !IsPropertiesLine(line))
                    Report->Skipped.push_back({FileName, i + 1, "not a properties line (#1OWNER.KEY%LOCALE=VALUE)"});
                continue;
            }
            const std::string_view head = HeadOf(line);
            const int L = LocaleOfLine(head, FileName, i);
            if (L != Locale && L != -1)
                continue;
            KeyOf(head, L, localeDigits, key);
            value.clear();
            try {
                AppendFromLiterals(value, ValueOf(line).substr(0, MaxKeyOrValue));
            } catch (const rtl::EConvertError& error) {
                ThrowAtLine(FileName, i, error);
            }
            if (L == -1) {
                addWaitingEntry();
                currentEntry = Translations.Count();
                entryWaits = true;
                pending.Add(value, currentEntry, key);
                currentKey.swap(key);
                haveKey = true;
            } else if (haveKey && key == currentKey) {
                if (entryWaits) {
                    Translations.Add(value);
                    entryWaits = false;
                } else {
                    Translations.Put(currentEntry, value);
                }
            } else if (Report != nullptr) {
                Report->Skipped.push_back(
                    {FileName, i + 1, "the translation of " + key + " does not follow the original line of " + key});
            }
        }
    } catch (...) {
        addWaitingEntry();
        pending.Merge();
        throw;
    }
    addWaitingEntry();
    pending.Merge();
}

bool LoadPropertiesFile(TTable& Table, std::string_view OwnerName, const std::string& FileName, TLoadReport* Report)
{
    if (!rtl::FileExists(FileName))
        return false;
    const std::string text = rtl::ReadWholeFile(FileName);
    // Every original line adds an entry: the lookup index is built once, at
    // the end, instead of after each.
    const TTable::TBatch batch(Table);
    LoadPropertiesText(text, OwnerName, Table.Locale(), Table.Originals(), Table.Translations(), FileName, Report);
    return true;
}

} // namespace Pml
