// Saving a table into a properties file's text: the owner's lines
// replaced, other locales' lines renumbered with their originals, every
// other line kept (PropertiesFile.h).
#include <Pml/PropertiesFile.h>

#include <Pml/Literals.h>
#include <Pml/Phrasemill.h>
#include <Pml/SortList.h>

#include "PropertiesLines.h"
#include "TextLines.h"

#include <rtl/SysUtils.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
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

// The new lines of a save, in blocks that never move, so that the views
// handed out stay valid while more lines come in.
class TLineStore {
public:
    std::string_view Add(std::string_view Line)
    {
        if (Line.size() > FFree) {
            // Blocks grow from small to MaxBlockSize, so a small save
            // allocates little and a large one few blocks.
            FBlockSize = std::min(FBlockSize * 2, MaxBlockSize);
            const std::size_t size = std::max(Line.size(), FBlockSize);
            FBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));
            FNext = FBlocks.back().get();
            FFree = size;
        }
        if (!Line.empty())
            std::memcpy(FNext, Line.data(), Line.size());
        const std::string_view stored(FNext, Line.size());
        FNext += Line.size();
        FFree -= Line.size();
        return stored;
    }

private:
    static constexpr std::size_t MaxBlockSize = 1 << 20;
    std::size_t FBlockSize = 1 << 11;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FNext = nullptr;
    std::size_t FFree = 0;
};

// A line of the saving owner. Key is the text between the owner's "." and
// the head's first "%" ("Res5").
struct TOwnerLine {
    std::size_t Index;
    int Locale;
    std::string_view Key;
    std::size_t KeyEnd; // position of the "%" that ends the key
};

// The owner's lines in file order. They are checked from the last line to
// the first, so the error names the last bad line of the file.
std::vector<TOwnerLine> ParseOwnerLines(const std::vector<std::string_view>& Lines, std::string_view Prefix,
                                        const std::string& FileName)
{
    std::vector<TOwnerLine> owned;
    for (std::size_t i = Lines.size(); i-- > 0;) {
        if (!IsOwnerLine(Lines[i], Prefix))
            continue;
        const std::string_view head = HeadOf(Lines[i]);
        const int locale = LocaleOfLine(head, FileName, i);
        // A line that converted has its "%" after the owner's ".": a head
        // without "%" starts with "#1" and is no integer.
        const std::size_t keyStart = Prefix.size() + 1;
        const std::size_t percent = std::max(head.find('%'), keyStart);
        owned.push_back({i, locale, head.substr(keyStart, percent - keyStart), percent});
    }
    std::reverse(owned.begin(), owned.end());
    return owned;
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

// A file out of order (edited by hand: a blank line, a note, lines moved).
// Inserting into it by bisection lands where it happens to, and can put a
// translation line before its original line, where a load no longer finds
// it. Instead the owner's lines (Kept, those that stay, and Added) go as one
// block in ordinal order, as a file in order holds them, to where the
// owner's first line was (FirstOwnerLine; at the end when it had none);
// every other line keeps its place and order.
std::string WriteOwnerBlock(const std::vector<std::string_view>& Lines, const std::vector<bool>& IsOwner,
                            std::size_t FirstOwnerLine, std::vector<std::string_view> Block)
{
    std::sort(Block.begin(), Block.end());
    Block.erase(std::unique(Block.begin(), Block.end()), Block.end());
    std::vector<std::string_view> out;
    out.reserve(Lines.size() + Block.size());
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (i == FirstOwnerLine)
            out.insert(out.end(), Block.begin(), Block.end());
        if (!IsOwner[i])
            out.push_back(Lines[i]);
    }
    if (FirstOwnerLine >= Lines.size())
        out.insert(out.end(), Block.begin(), Block.end());
    return JoinLines(out);
}

// Lines in order merged with Added sorted without repeats: what inserting
// Added one by one gives, the sorted union, in one pass.
std::vector<std::string_view> MergeSorted(const std::vector<std::string_view>& Lines,
                                          const std::vector<std::string_view>& Added)
{
    std::vector<std::string_view> merged;
    merged.reserve(Lines.size() + Added.size());
    std::size_t a = 0;
    for (const std::string_view line : Lines) {
        while (a < Added.size() && Added[a] < line)
            merged.push_back(Added[a++]);
        if (a < Added.size() && Added[a] == line)
            ++a;
        merged.push_back(line);
    }
    merged.insert(merged.end(), Added.begin() + static_cast<std::ptrdiff_t>(a), Added.end());
    return merged;
}

// 0 .. Count - 1 in the order of their decimal texts (0, 1, 10, 100, 11,
// ..., 2, ...): the order of the entries' lines in the file.
std::vector<int> EntryNumbersInTextOrder(int Count)
{
    std::vector<int> numbers;
    numbers.reserve(static_cast<std::size_t>(Count));
    if (Count > 0)
        numbers.push_back(0);
    long long number = 1;
    for (int i = 1; i < Count; ++i) {
        numbers.push_back(static_cast<int>(number));
        if (number * 10 < Count) {
            number *= 10;
        } else {
            while (number % 10 == 9 || number + 1 >= Count)
                number /= 10;
            ++number;
        }
    }
    return numbers;
}

} // namespace

std::string PropertiesOwnerName(const TPhrasemill& Translator)
{
    const rtl::TComponent* owner = Translator.Owner();
    if (owner == nullptr)
        throw rtl::EComponentError("Translator " + (Translator.Name().empty() ? "(unnamed)" : Translator.Name()) +
                                   " has no owner: a properties file keys its lines by the owner's name");
    if (!owner->Name().empty())
        return owner->Name();
    const std::string className = owner->ClassName();
    return className.empty() ? className : className.substr(1);
}

std::string SavePropertiesText(std::string_view OldText, std::string_view OwnerName, int Locale,
                               const TSortList& Originals, const rtl::TStrings& Translations,
                               const std::string& FileName)
{
    const std::vector<std::string_view> lines = SplitLines(OldText);
    const std::string prefix = "#1" + std::string(OwnerName);
    const std::vector<TOwnerLine> owned = ParseOwnerLines(lines, prefix, FileName);

    std::vector<bool> removed(lines.size());
    for (const TOwnerLine& line : owned)
        if (line.Locale == Locale || line.Locale == -1)
            removed[line.Index] = true;

    // The table's own lines: entry i's translation line and original line.
    TLineStore store;
    const std::string locale = rtl::IntToStr(Locale);
    const auto count = static_cast<std::size_t>(Originals.Count());
    std::vector<std::string_view> translationLines(count);
    std::vector<std::string_view> originalLines(count);
    std::vector<std::string_view> originalLiterals(count);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const int entry = static_cast<int>(i);
        text.assign(prefix);
        text += ".Res";
        text += rtl::IntToStr(entry);
        text += "%";
        const std::size_t baseLength = text.size();
        text += locale;
        text += "=";
        AppendLiteralForm(text, Translations.Strings(static_cast<int>(rtl::ObjectToInt(Originals.ObjectAt(entry)))));
        translationLines[i] = store.Add(text);
        text.resize(baseLength);
        text += "-1=";
        AppendLiteralForm(text, Originals.StringView(entry));
        originalLines[i] = store.Add(text);
        originalLiterals[i] = originalLines[i].substr(baseLength + 3);
    }
    std::vector<std::string_view> further;
    TOtherLocales(lines, prefix, Originals, originalLiterals).Place(owned, Locale, removed, store, further);

    std::vector<std::string_view> remaining;
    remaining.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!removed[i])
            remaining.push_back(lines[i]);

    if (!IsNonDecreasing(remaining)) {
        std::vector<bool> isOwner(lines.size());
        std::vector<std::string_view> block;
        block.reserve(owned.size() + 2 * count + further.size());
        for (const TOwnerLine& line : owned) {
            isOwner[line.Index] = true;
            if (!removed[line.Index])
                block.push_back(lines[line.Index]);
        }
        block.insert(block.end(), translationLines.begin(), translationLines.end());
        block.insert(block.end(), originalLines.begin(), originalLines.end());
        block.insert(block.end(), further.begin(), further.end());
        return WriteOwnerBlock(lines, isOwner, owned.empty() ? lines.size() : owned.front().Index, std::move(block));
    }
    // On lines in order, inserting one by one gives the sorted union of the
    // lines; it is built here with a merge. The table's lines come out
    // sorted by the text order of their entry numbers, with no sort.
    std::vector<std::string_view> own;
    own.reserve(2 * count);
    for (const int entry : EntryNumbersInTextOrder(static_cast<int>(count))) {
        const std::string_view a = translationLines[static_cast<std::size_t>(entry)];
        const std::string_view b = originalLines[static_cast<std::size_t>(entry)];
        own.push_back(std::min(a, b));
        if (a != b)
            own.push_back(std::max(a, b));
    }
    std::sort(further.begin(), further.end());
    std::vector<std::string_view> added;
    added.reserve(own.size() + further.size());
    std::merge(own.begin(), own.end(), further.begin(), further.end(), std::back_inserter(added));
    added.erase(std::unique(added.begin(), added.end()), added.end());
    return JoinLines(MergeSorted(remaining, added));
}

} // namespace Pml
