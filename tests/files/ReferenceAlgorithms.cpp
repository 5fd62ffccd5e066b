/*
 * Plain, step-by-step versions of the properties-file save and load and of the tab-separated
 * translate export and import. SaveTo drops this owner's lines for its locale and for -1, asks
 * OtherLocaleChanges how the owner's other-locale lines must be renumbered or dropped, then
 * sort-inserts the table's lines, into a block of their own when the file is out of order.
 * LoadFrom walks the owner's lines in file order, adding an entry for each -1 line and filling in
 * its translation from a following line with the same key. TranslateTo and TranslateFrom write and
 * read "original<TAB>translation" lines. Bad locale numbers and literals are rethrown with
 * "file:line: " in front.
 */
#include "ReferenceAlgorithms.h"

#include <Pml/Literals.h>

#include <rtl/SysUtils.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace reference {

namespace {

constexpr auto npos = std::string::npos;

// Copy(S, Index, Count) with the 1-based Index of the classic string
// routines: an Index below 1 counts as 1, one past the end gives ''.
std::string Copy(const std::string& S, std::size_t Index, std::size_t Count)
{
    // Example: Copy("abc", 0, 2) gives "ab" and Copy("abc", 4, 1) gives "".
    if (Index < 1)
        Index = 1;
    if (Index > S.size())
        return {};
    return S.substr(Index - 1, Count);
}

// Pos(Sub, S): 1-based position of the first occurrence, 0 when none.
std::size_t Pos(char C, const std::string& S)
{
    // Example: Pos('=', "a=b") is 2.
    const std::size_t at = S.find(C);
    return at == npos ? 0 : at + 1;
}

// Delete(S, Index, Count): nothing when Index is below 1 or past the end.
void Delete(std::string& S, std::size_t Index, std::size_t Count)
{
    if (Index < 1 || Index > S.size())
        return;
    S.erase(Index - 1, Count);
}

// Everything before the first "=", or "" when there is none. For "#1Form1.Res0%7='X'" this gives
// "#1Form1.Res0%7". A line without "=" therefore has an empty locale text and fails as "'' is not
// a valid integer value".
std::string HeadOf(const std::string& Line)
{
    return Pos('=', Line) == 0 ? std::string() : Copy(Line, 1, Pos('=', Line) - 1);
}

std::string LocaleTextOf(const std::string& Head)
{
    // With no "%", the whole head is used as the locale text, so the error names it, as in
    // "'#1Form1.Res0' is not a valid integer value".
    return Pos('%', Head) == 0 ? Head : Copy(Head, Pos('%', Head) + 1, 255);
}

std::string BeforeDot(const std::string& Line)
{
    // A line without a dot gives "", which never equals a "#1..." prefix, so such lines are
    // treated as another owner's.
    return Pos('.', Line) == 0 ? std::string() : Copy(Line, 1, Pos('.', Line) - 1);
}

int ConvertLocale(const std::string& Text, const std::string& FileName, int LineNumber)
{
    try {
        // LineNumber is 1-based; the library's message is kept and "file:line: " is put in front
        // of it.
        return rtl::StrToInt(Text);
    } catch (const rtl::EConvertError& error) {
        throw rtl::EConvertError(FileName + ":" + std::to_string(LineNumber) + ": " + error.Message());
    }
}

std::string Literal(std::string S)
{
    Pml::ConvertToLiterals(S);
    return S;
}

std::optional<std::string> Decoded(std::string S)
{
    try {
        Pml::ConvertFromLiterals(S);
    } catch (const rtl::EConvertError&) {
        // An undecodable literal gives nullopt, so callers fall back to the raw literal text.
        return std::nullopt;
    }
    return S;
}

std::string TranslationOf(const Pml::TSortList& Originals, const rtl::TStrings& Translations, int I)
{
    // The object stored with each original is the index of its translation in Translations.
    return Translations.Strings(static_cast<int>(rtl::ObjectToInt(Originals.ObjectAt(I))));
}

// The key of an owner's line: between the "." after the owner and the
// head's first "%".
std::string OwnerKey(const std::string& Line, const std::string& Prefix)
{
    const std::string head = HeadOf(Line);
    // Example: prefix "#1Form1" and head "#1Form1.Res3%7" give the text from index 8 up to the "%"
    // at index 12, which is "Res3".
    return head.substr(Prefix.size() + 1, head.find('%') - (Prefix.size() + 1));
}

// The other locales' lines after a save: which old lines leave the file and
// which lines come in for them, written plainly from the rules.
struct TOtherLocaleChanges {
    std::set<std::string> Leaving;
    std::vector<std::string> Coming; // in the order they are inserted
};

TOtherLocaleChanges OtherLocaleChanges(const std::vector<std::string>& Lines, const std::string& Prefix, int Locale,
                                       const Pml::TSortList& Originals, const std::string& FileName)
{
    struct TOther {
        std::string Line;
        std::string Key;
    };
    std::map<std::string, std::string> originalLiteralOf; // key -> literal of its last original line
    std::vector<TOther> others;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const std::string& line = Lines[i];
        if (BeforeDot(line) != Prefix)
            continue;
        // Any bad locale on one of this owner's lines throws here, with its 1-based line number.
        const int L = ConvertLocale(LocaleTextOf(HeadOf(line)), FileName, static_cast<int>(i) + 1);
        if (L == -1)
            originalLiteralOf[OwnerKey(line, Prefix)] = line.substr(line.find('=') + 1);
        else if (L != Locale)
            others.push_back({line, OwnerKey(line, Prefix)});
    }
    TOtherLocaleChanges changes;
    if (others.empty())
        return changes;

    const int count = Originals.Count();
    // Identity of an original not in the table: (0, text) when it decodes,
    // (1, literal) when it does not.
    using TIdentity = std::pair<int, std::string>;
    std::map<std::string, int> entryOf;         // key -> entry number in the table
    std::map<std::string, TIdentity> furtherOf; // key -> original the table lacks
    std::set<std::string> unattached;
    // Each key is classed by its original line: none (unattached), an original found in the table
    // (entryOf), or an original the table lacks (furtherOf).
    for (const TOther& other : others) {
        const auto original = originalLiteralOf.find(other.Key);
        if (original == originalLiteralOf.end()) {
            unattached.insert(other.Key);
            continue;
        }
        const std::optional<std::string> text = Decoded(original->second);
        const int index = text ? Originals.IndexOf(*text) : -1;
        if (index >= 0)
            entryOf[other.Key] = index;
        else
            furtherOf[other.Key] = text ? TIdentity{0, *text} : TIdentity{1, original->second};
    }
    std::set<TIdentity> kept;
    // A missing original is kept only when at least one of its lines has a non-empty or
    // undecodable value. The set orders decoded texts before raw literals.
    for (const TOther& other : others) {
        if (furtherOf.count(other.Key) == 0)
            continue;
        const std::optional<std::string> value = Decoded(other.Line.substr(other.Line.find('=') + 1));
        if (!value || !value->empty())
            kept.insert(furtherOf[other.Key]);
    }
    std::map<TIdentity, int> keptNumber;
    // Kept originals are numbered after the table. Example: with 4 entries and 2 kept, they become
    // Res4 and Res5, each with a new -1 line.
    for (const TIdentity& identity : kept) {
        const int number = count + static_cast<int>(keptNumber.size());
        keptNumber[identity] = number;
        changes.Coming.push_back(Prefix + ".Res" + std::to_string(number) +
                                 "%-1=" + (identity.first == 0 ? Literal(identity.second) : identity.second));
    }
    const int entries = count + static_cast<int>(kept.size());
    std::map<std::string, int> movedTo;
    std::vector<std::pair<int, std::string>> inTheWay;
    // Unattached keys numbered below entries clash with numbers now in use, so they move to the
    // next free numbers. Example: with entries 5 and unattached Res2 and Res5, Res2 skips Res5 and
    // becomes Res6.
    for (int j = 0; j < entries; ++j)
        if (unattached.count("Res" + std::to_string(j)) != 0)
            inTheWay.emplace_back(j, "Res" + std::to_string(j));
    int next = entries;
    for (const auto& [number, key] : inTheWay) {
        while (unattached.count("Res" + std::to_string(next)) != 0)
            ++next;
        movedTo[key] = next++;
    }
    for (const TOther& other : others) {
        std::optional<int> number;
        if (entryOf.count(other.Key) != 0) {
            number = entryOf[other.Key];
        } else if (furtherOf.count(other.Key) != 0) {
            const auto found = keptNumber.find(furtherOf[other.Key]);
            if (found == keptNumber.end()) {
                changes.Leaving.insert(other.Line); // an empty translation of an original that goes
                continue;
            }
            number = found->second;
        } else if (movedTo.count(other.Key) != 0) {
            number = movedTo[other.Key];
        }
        // Unattached keys that clash with nothing have no number. These lines, like lines whose
        // number is unchanged, stay as they are.
        if (!number || "Res" + std::to_string(*number) == other.Key)
            continue;
        changes.Leaving.insert(other.Line);
        // The line keeps its locale and value ("%..." onward) under its new key.
        changes.Coming.push_back(Prefix + ".Res" + std::to_string(*number) + other.Line.substr(other.Line.find('%')));
    }
    return changes;
}

} // namespace

std::string SaveTo(const std::string& OldText, const std::string& Owner, int Locale, const Pml::TSortList& Originals,
                   const rtl::TStrings& Translations, const std::string& FileName)
{
    // 1, 3: the working list, the file's lines in file order
    Pml::TSortList list;
    list.SetText(OldText);
    const std::string prefix = "#1" + Owner;
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));

    // 4: this translator's old lines go, from the last to the first
    for (int i = list.Count() - 1; i >= 0; --i) {
        const std::string line = list.Strings(i);
        if (BeforeDot(line) != prefix)
            continue;
        const int L = ConvertLocale(LocaleTextOf(HeadOf(line)), FileName, i + 1);
        if (L == Locale || L == -1)
            list.Delete(i);
    }
    // This uses the untouched file lines. Leaving names only owner lines, which are removed by
    // their text.
    const TOtherLocaleChanges changes = OtherLocaleChanges(lines, prefix, Locale, Originals, FileName);
    for (int i = list.Count() - 1; i >= 0; --i)
        if (changes.Leaving.count(list.Strings(i)) != 0)
            list.Delete(i);

    // A file out of order (edited by hand): the owner's lines that stay
    // leave the list for a block of their own, which goes, in order, where
    // the owner's first line was (at the end when it had none).
    bool inOrder = true;
    // SortInsert relies on the list being sorted. In a hand-edited file it would land anywhere, so
    // a translation line could come before its original.
    for (int i = 1; i < list.Count(); ++i)
        inOrder = inOrder && list.Strings(i - 1) <= list.Strings(i);
    Pml::TSortList block;
    int blockAt = -1;
    if (!inOrder) {
        // Counts the lines before the owner's first line. None of these are owner lines, and all
        // of them stay, so this is the block's index once the owner's lines are gone. With no
        // owner line, it is the end.
        int others = 0;
        for (const std::string& line : lines) {
            if (BeforeDot(line) == prefix)
                break;
            ++others;
        }
        blockAt = others;
        for (int i = list.Count() - 1; i >= 0; --i) {
            if (BeforeDot(list.Strings(i)) != prefix)
                continue;
            block.SortInsert(list.Strings(i), nullptr);
            list.Delete(i);
        }
    }
    Pml::TSortList& target = inOrder ? list : block;

    // 5: the table's lines, translation line first
    for (int i = 0; i < Originals.Count(); ++i) {
        const std::string base = prefix + ".Res" + std::to_string(i) + "%";
        target.SortInsert(base + std::to_string(Locale) + "=" + Literal(TranslationOf(Originals, Translations, i)),
                          nullptr);
        // '-' sorts before digits, so "%-1=" comes before "%7=", as LoadFrom needs. "%-10=" sorts
        // before "%-1=", because '0' comes before '='. That is why a negative locale's lines
        // cannot be loaded back.
        target.SortInsert(base + "-1=" + Literal(Originals.Strings(i)), nullptr);
    }
    for (const std::string& line : changes.Coming)
        target.SortInsert(line, nullptr);
    // In the in-order case block is empty and nothing is inserted.
    for (int i = 0; i < block.Count(); ++i)
        list.Insert(blockAt + i, block.Strings(i));
    // 6
    return list.Text();
}

// Entries are appended in file order, so Res0, Res1, Res10, Res11, Res2 get numbers 0 to 4. An
// error on a later line leaves what was merged before it.
void LoadFrom(const std::string& Text, const std::string& Owner, int Locale, Pml::TSortList& Originals,
              rtl::TStrings& Translations, const std::string& FileName)
{
    Pml::TSortList list;
    list.SetText(Text);
    const std::string prefix = "#1" + Owner;
    // A translation applies only to the most recent original line, and only when the keys match. A
    // translation before its original, or after another key's original, is ignored.
    bool haveKey = false;
    std::string currentKey;
    int currentEntry = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string line = list.Strings(i);
        if (BeforeDot(line) != prefix)
            continue;
        const std::string head = HeadOf(line);
        const int L = ConvertLocale(LocaleTextOf(head), FileName, i + 1);
        if (L != Locale && L != -1)
            continue;
        std::string key = Copy(head, Pos('.', head) + 1, 4095);
        if (L == -1)
            Delete(key, Pos('%', key), 0x7fffffff);
        else
            Delete(key, Pos('%', key), std::to_string(Locale).size() + 1);
        // The cut includes the opening quote. Example: 5000 a's keep the quote and 4094 a's.
        std::string value = Copy(line, Pos('=', line) + 1, 4095);
        try {
            Pml::ConvertFromLiterals(value);
        } catch (const rtl::EConvertError& error) {
            throw rtl::EConvertError(FileName + ":" + std::to_string(i + 1) + ": " + error.Message());
        }
        if (L == -1) {
            const int x = Translations.Add("");
            Originals.SortInsert(value, rtl::IntToObject(x));
            haveKey = true;
            currentKey = key;
            currentEntry = x;
        } else if (haveKey && key == currentKey) {
            Translations.Put(currentEntry, value);
        }
    }
}

// Each entry's key is WriteString(original) plus a tab. The line SortFind leaves index at is
// replaced when it starts with that key; otherwise the line is sort-inserted.
std::string TranslateTo(const std::string& OldText, const Pml::TSortList& Originals, const rtl::TStrings& Translations)
{
    Pml::TSortList raw;
    Pml::TSortList dictionary;
    raw.SetText(OldText);
    for (int i = 0; i < raw.Count(); ++i)
        dictionary.SortInsert(raw.Strings(i), nullptr);
    for (int i = 0; i < Originals.Count(); ++i) {
        const std::string key = Pml::WriteString(Originals.Strings(i)) + "\t";
        const std::string line = key + Pml::WriteString(TranslationOf(Originals, Translations, i));
        int index = -1;
        dictionary.SortFind(key, index);
        if (index < dictionary.Count() && dictionary.Strings(index).starts_with(key))
            dictionary.Put(index, line);
        else
            dictionary.SortInsert(line, nullptr);
    }
    return dictionary.Text();
}

void TranslateFrom(const std::string& Text, Pml::TPhrasemill& Translator)
{
    const auto handle = [&](std::string& line) {
        const std::size_t tab = line.find('\t');
        if (tab != npos) {
            const std::string original = Pml::ReadString(line.substr(0, tab));
            int index = 0;
            // Only originals the translator already holds are set. Unknown ones are skipped.
            if (static_cast<const Pml::TSortList*>(Translator.ResStrings())->SortFind(original, index))
                Translator.SetTranslation(original, Pml::ReadString(line.substr(tab + 1)));
        }
        line.clear();
    };
    std::string line;
    // CR and LF both end a line, so a CRLF also yields an empty line, which handle ignores because
    // it has no tab.
    for (const char byte : Text) {
        if (byte == '\r' || byte == '\n')
            handle(line);
        else
            line += byte;
    }
    // Handles a last line that has no line break.
    handle(line);
}

} // namespace reference
