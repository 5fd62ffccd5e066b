// Where the saving owner's lines of other locales go, renumbered with their
// originals (PropertiesOtherLocales.h).
#include "PropertiesOtherLocales.h"

#include <Pml/Literals.h>

#include "PropertiesLines.h"

#include <rtl/SysUtils.h>

#include <algorithm>
#include <compare>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Pml {

using namespace PropertiesLines;

namespace {

// "Res" + N for the entry number N.
std::string EntryKey(long long Number)
{
    return "Res" + rtl::IntToStr(Number);
}

// The entry number of a key written as EntryKey writes it, or -1.
long long EntryNumberOf(std::string_view Key)
{
    if (Key.size() < 4 || Key.size() > 13 || Key.substr(0, 3) != "Res")
        return -1;
    const std::string_view digits = Key.substr(3);
    if (digits.size() > 1 && digits[0] == '0')
        return -1;
    long long number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

// The text a literal stands for, or nothing when it does not decode.
std::optional<std::string> Decoded(std::string_view Literal)
{
    std::string text(Literal);
    try {
        ConvertFromLiterals(text);
    } catch (const rtl::EConvertError&) {
        return std::nullopt;
    }
    return text;
}

// Where the other locales' lines of the saving owner go.
//
// A translation line belongs to the original line with the same key (the
// last one in the file when a key has several). Its original decides where
// it goes:
// - an original the table holds: to the table's entry number for it;
// - an original the table no longer holds: it stays as a further entry
//   after the table's own, numbered in ordinal order of these originals,
//   while some other locale has a non-empty translation of it; otherwise it
//   goes together with its (empty) translation lines;
// - no original line at all (a hand-edited file): the line keeps its key
//   unless the save now writes an entry of that key, in which case it moves
//   to the next number that is neither an entry nor another such key, so it
//   stays unattached instead of joining an original it never had.
// Lines whose key does not change stay where they are; the others are
// removed and their renumbered copies added.
class TOtherLocales {
public:
    TOtherLocales(const std::vector<std::string_view>& Lines, std::string_view Prefix, const TSortList& Originals,
                  const std::vector<std::string_view>& OriginalLiterals)
        : FLines(Lines), FPrefix(Prefix), FOriginals(Originals), FOriginalLiterals(OriginalLiterals)
    {
    }

    // Marks the lines that move or go in Removed, and appends the further
    // entries' original lines, then the moved lines, to Added.
    void Place(const std::vector<TOwnerLine>& Owned, int Locale, std::vector<bool>& Removed, TLineStore& Store,
               std::vector<std::string_view>& Added)
    {
        for (const TOwnerLine& line : Owned)
            if (line.Locale != -1 && line.Locale != Locale)
                FOthers.push_back(&line);
        if (FOthers.empty())
            return;
        for (const TOwnerLine& line : Owned)
            if (line.Locale == -1)
                FOriginalLineOf[line.Key] = line.Index;
        for (const TOwnerLine* line : FOthers)
            ResolveKey(line->Key);
        NumberFurtherEntries();
        NumberUnattachedKeys();
        std::string text;
        for (std::size_t r = 0; r < FFurther.size(); ++r) {
            const TIdentity& original = FFurther[r];
            text.assign(FPrefix);
            text += ".";
            text += EntryKey(FirstFurtherNumber() + static_cast<long long>(r));
            text += "%-1=";
            if (original.Decodes)
                AppendLiteralForm(text, original.Text);
            else
                text += original.Text;
            Added.push_back(Store.Add(text));
        }
        for (const TOwnerLine* line : FOthers) {
            const TTarget& target = FTargets.at(line->Key);
            if (target.Kind == TTarget::Unchanged)
                continue;
            if (target.Kind == TTarget::Dropped) {
                Removed[line->Index] = true;
                continue;
            }
            const std::string key = EntryKey(target.Number);
            if (key == line->Key)
                continue;
            Removed[line->Index] = true;
            text.assign(FPrefix);
            text += ".";
            text += key;
            text += FLines[line->Index].substr(line->KeyEnd);
            Added.push_back(Store.Add(text));
        }
    }

private:
    // An original by its text, or by its literal when that does not decode.
    struct TIdentity {
        bool Decodes;
        std::string Text;
        auto operator<=>(const TIdentity& Other) const
        {
            // Originals that decode first, each group in ordinal order.
            if (Decodes != Other.Decodes)
                return Other.Decodes <=> Decodes;
            return std::string_view(Text) <=> std::string_view(Other.Text);
        }
        bool operator==(const TIdentity&) const = default;
    };
    struct TTarget {
        enum { Unchanged, Entry, Further, Dropped, Unattached } Kind;
        long long Number = 0;     // Entry, and Further once numbered: the number the lines take
        std::size_t Original = 0; // Further: index into FCandidates
    };

    long long FirstFurtherNumber() const { return FOriginals.Count(); }

    void ResolveKey(std::string_view Key)
    {
        if (FTargets.count(Key) != 0)
            return;
        const auto originalLine = FOriginalLineOf.find(Key);
        if (originalLine == FOriginalLineOf.end()) {
            FTargets[Key] = {TTarget::Unattached};
            return;
        }
        const std::string_view literal = ValueOf(FLines[originalLine->second]);
        // A file that this save wrote before holds the table's literal under
        // the same number: no decoding, no search.
        const long long number = EntryNumberOf(Key);
        if (number >= 0 && number < FOriginals.Count() &&
            literal == FOriginalLiterals[static_cast<std::size_t>(number)]) {
            FTargets[Key] = {TTarget::Entry, number};
            return;
        }
        const std::optional<std::string> text = Decoded(literal);
        int position = -1;
        if (text && FOriginals.SortFind(*text, position)) {
            FTargets[Key] = {TTarget::Entry, position};
            return;
        }
        TIdentity identity{text.has_value(), text ? *text : std::string(literal)};
        const auto [known, added] = FCandidateIndex.try_emplace(identity, FCandidates.size());
        if (added)
            FCandidates.push_back(std::move(identity));
        TTarget target{TTarget::Further};
        target.Original = known->second;
        FTargets[Key] = target;
    }

    // Keeps the originals that another locale translated, in ordinal order.
    void NumberFurtherEntries()
    {
        std::vector<bool> translated(FCandidates.size());
        for (const TOwnerLine* line : FOthers) {
            const TTarget& target = FTargets.at(line->Key);
            if (target.Kind != TTarget::Further || translated[target.Original])
                continue;
            const std::optional<std::string> text = Decoded(ValueOf(FLines[line->Index]));
            translated[target.Original] = !text || !text->empty();
        }
        std::vector<std::size_t> kept;
        for (std::size_t c = 0; c < FCandidates.size(); ++c)
            if (translated[c])
                kept.push_back(c);
        std::sort(kept.begin(), kept.end(),
                  [&](std::size_t a, std::size_t b) { return FCandidates[a] < FCandidates[b]; });
        std::vector<long long> numberOf(FCandidates.size(), -1);
        for (std::size_t r = 0; r < kept.size(); ++r) {
            numberOf[kept[r]] = FirstFurtherNumber() + static_cast<long long>(r);
            FFurther.push_back(FCandidates[kept[r]]);
        }
        for (auto& [key, target] : FTargets) {
            if (target.Kind != TTarget::Further)
                continue;
            if (numberOf[target.Original] < 0)
                target.Kind = TTarget::Dropped;
            else
                target.Number = numberOf[target.Original];
        }
    }

    // Moves unattached keys out of the way of the entries this save writes.
    void NumberUnattachedKeys()
    {
        const long long entries = FirstFurtherNumber() + static_cast<long long>(FFurther.size());
        std::unordered_set<std::string_view> unattached;
        std::vector<std::pair<long long, std::string_view>> inTheWay;
        for (auto& [key, target] : FTargets) {
            if (target.Kind != TTarget::Unattached)
                continue;
            unattached.insert(key);
            const long long number = EntryNumberOf(key);
            if (number >= 0 && number < entries)
                inTheWay.emplace_back(number, key);
            else
                target.Kind = TTarget::Unchanged;
        }
        std::sort(inTheWay.begin(), inTheWay.end());
        long long next = entries;
        for (const auto& [number, key] : inTheWay) {
            while (unattached.count(EntryKey(next)) != 0)
                ++next;
            FTargets[key] = {TTarget::Entry, next++};
        }
    }

    const std::vector<std::string_view>& FLines;
    std::string_view FPrefix;
    const TSortList& FOriginals;
    const std::vector<std::string_view>& FOriginalLiterals;
    std::unordered_map<std::string_view, std::size_t> FOriginalLineOf;
    std::vector<const TOwnerLine*> FOthers;
    std::unordered_map<std::string_view, TTarget> FTargets;
    std::vector<TIdentity> FCandidates;
    std::map<TIdentity, std::size_t> FCandidateIndex;
    std::vector<TIdentity> FFurther;
};

} // namespace

void PlaceOtherLocales(const std::vector<std::string_view>& Lines, std::string_view Prefix, const TSortList& Originals,
                       const std::vector<std::string_view>& OriginalLiterals, const std::vector<TOwnerLine>& Owned,
                       int Locale, std::vector<bool>& Removed, TLineStore& Store, std::vector<std::string_view>& Added)
{
    TOtherLocales(Lines, Prefix, Originals, OriginalLiterals).Place(Owned, Locale, Removed, Store, Added);
}

} // namespace Pml
