// Loading a properties file's text into a table (PropertiesFile.h).
#include <Pml/PropertiesFile.h>

#include <Pml/Literals.h>
#include <Pml/SortList.h>
#include <Pml/Table.h>

#include "PropertiesLines.h"
#include "TextLines.h"

#include <rtl/Files.h>
#include <rtl/SysUtils.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace Pml {

using namespace PropertiesLines;

namespace {

// Original lines of a load, merged into the originals at the end, so that
// a long file costs one sort instead of one insert into the middle of the
// list per line.
class TPendingOriginals {
public:
    explicit TPendingOriginals(TSortList& Originals) : FOriginals(Originals) {}

    void Add(std::string Original, int Entry) { FItems.emplace_back(std::move(Original), Entry); }

    // Leaves the originals as inserting each pending one with SortInsert, in
    // the order added, would: a later equal original re-points the item.
    void Merge()
    {
        if (FItems.empty())
            return;
        if (!IsStrictlyIncreasing()) {
            for (const auto& [original, entry] : FItems)
                FOriginals.SortInsert(original, rtl::IntToObject(entry));
            FItems.clear();
            return;
        }
        std::vector<std::size_t> order(FItems.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return FItems[a].first < FItems[b].first; });
        TSortList merged;
        merged.SetCapacity(FOriginals.Count() + static_cast<int>(FItems.size()));
        int i = 0;
        const int count = FOriginals.Count();
        for (std::size_t p = 0; p < order.size(); ++p) {
            const auto& [original, entry] = FItems[order[p]];
            if (p + 1 < order.size() && FItems[order[p + 1]].first == original)
                continue; // the last of equal originals decides
            while (i < count && FOriginals.StringView(i) < original) {
                merged.AddObject(FOriginals.StringView(i), FOriginals.ObjectAt(i));
                ++i;
            }
            if (i < count && FOriginals.StringView(i) == original)
                ++i;
            merged.AddObject(original, rtl::IntToObject(entry));
        }
        for (; i < count; ++i)
            merged.AddObject(FOriginals.StringView(i), FOriginals.ObjectAt(i));
        FItems.clear();
        FOriginals.Assign(merged);
    }

private:
    bool IsStrictlyIncreasing() const
    {
        for (int i = 1; i < FOriginals.Count(); ++i)
            if (!(FOriginals.StringView(i - 1) < FOriginals.StringView(i)))
                return false;
        return true;
    }

    TSortList& FOriginals;
    std::vector<std::pair<std::string, int>> FItems;
};

// The key of an own line for locale L: the head after its first ".", cut to
// 4095 bytes, without the locale part. An original line loses everything
// from its first "%"; a translation line loses the "%" and as many bytes
// as Locale has digits, so "Res1%07" keeps a surplus digit ("Res17") and
// belongs to no original.
std::string KeyOf(std::string_view Head, int L, std::size_t LocaleDigits)
{
    const std::size_t dot = Head.find('.');
    std::string key(Head.substr(dot == npos ? 0 : dot + 1, MaxKeyOrValue));
    const std::size_t percent = key.find('%');
    if (percent != std::string::npos)
        key.erase(percent, L == -1 ? std::string::npos : LocaleDigits + 1);
    return key;
}

} // namespace

void LoadPropertiesText(std::string_view Text, std::string_view OwnerName, int Locale, TSortList& Originals,
                        rtl::TStrings& Translations, const std::string& FileName, TLoadReport* Report)
{
    const std::vector<std::string_view> lines = SplitLines(Text);
    const std::string prefix = "#1" + std::string(OwnerName);
    const std::size_t localeDigits = rtl::IntToStr(Locale).size();
    TPendingOriginals pending(Originals);
    // No key is current before the first original line: a translation line
    // there belongs to no entry, whatever its key.
    std::optional<std::string> currentKey;
    int currentEntry = 0;
    try {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!IsOwnerLine(lines[i], prefix)) {
                // Another owner's line is kept for it; a line of no owner's
                // shape is nobody's.
                if (Report != nullptr && !lines[i].empty() && !IsPropertiesLine(lines[i]))
                    Report->Skipped.push_back({FileName, i + 1, "not a properties line (#1OWNER.KEY%LOCALE=VALUE)"});
                continue;
            }
            const std::string_view head = HeadOf(lines[i]);
            const int L = LocaleOfLine(head, FileName, i);
            if (L != Locale && L != -1)
                continue;
            std::string key = KeyOf(head, L, localeDigits);
            std::string value(ValueOf(lines[i]).substr(0, MaxKeyOrValue));
            try {
                ConvertFromLiterals(value);
            } catch (const rtl::EConvertError& error) {
                ThrowAtLine(FileName, i, error);
            }
            if (L == -1) {
                currentEntry = Translations.Add("");
                pending.Add(std::move(value), currentEntry);
                currentKey = std::move(key);
            } else if (currentKey && key == *currentKey) {
                Translations.Put(currentEntry, value);
            } else if (Report != nullptr) {
                Report->Skipped.push_back(
                    {FileName, i + 1, "the translation of " + key + " does not follow the original line of " + key});
            }
        }
    } catch (...) {
        pending.Merge();
        throw;
    }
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
