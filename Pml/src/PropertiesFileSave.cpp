// Saving a table into a properties file's text: the owner's lines
// replaced, other locales' lines renumbered with their originals
// (PropertiesOtherLocales.cpp), every other line kept (PropertiesFile.h).
#include <Pml/PropertiesFile.h>

#include <Pml/Literals.h>
#include <Pml/Phrasemill.h>
#include <Pml/SortList.h>
#include <Pml/Table.h>

#include "PropertiesLines.h"
#include "PropertiesOtherLocales.h"
#include "TextLines.h"

#include <rtl/Files.h>
#include <rtl/SysUtils.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Pml {

using namespace PropertiesLines;

namespace {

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
    return PropertiesOwnerName(owner->Name(), owner->ClassName());
}

std::string PropertiesOwnerName(std::string_view OwnerName, std::string_view OwnerClassName)
{
    if (!OwnerName.empty())
        return std::string(OwnerName);
    return std::string(OwnerClassName.empty() ? OwnerClassName : OwnerClassName.substr(1));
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
    PlaceOtherLocales(lines, prefix, Originals, originalLiterals, owned, Locale, removed, store, further);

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

void SavePropertiesFile(const TTable& Table, std::string_view OwnerName, const std::string& FileName)
{
    const std::string oldText = ReadFileIfExists(FileName);
    rtl::WriteFileAtomic(FileName, SavePropertiesText(oldText, OwnerName, Table.Locale(), Table.Originals(),
                                                      Table.Translations(), FileName));
}

} // namespace Pml
