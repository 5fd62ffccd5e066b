/*
 * Holds an editable copy of a translation table: the originals live in a sorted text model whose
 * rows each point by index into a separate list of translations, so the view can reorder originals
 * without moving translations. Open and Copy fill the copy from a table, edits through Commit,
 * Add, Remove and Include set a modified flag, and WriteBack or HandOver write the copy to a
 * table. Run sends the copy through a throwaway table to dictionary and properties-file import and
 * export, taking the result back only when something was read.
 */
#include <PmlEdit/WorkingCopy.h>

#include <Pml/Cursor.h>
#include <Pml/Dictionary.h>
#include <Pml/Phrasemill.h>
#include <Pml/PropertiesFile.h>
#include <Pml/Table.h>

#include <rtl/Component.h>
#include <rtl/SysUtils.h>

#include <algorithm>
#include <unordered_set>

namespace PmlEdit {

namespace {

// Turns each original, with its attached object read as an integer translation index, into a model
// row.
std::vector<TSortedTextModel::TRow> RowsOf(const rtl::TStrings& Originals)
{
    std::vector<TSortedTextModel::TRow> rows;
    rows.reserve(static_cast<std::size_t>(Originals.Count()));
    for (int i = 0; i < Originals.Count(); ++i)
        rows.push_back({Originals.Strings(i), static_cast<int>(rtl::ObjectToInt(Originals.Objects(i)))});
    return rows;
}

} // namespace

TWorkingCopy::TWorkingCopy(const TCodePageText& Text)
    : FText(Text), FRows(std::make_unique<TSortedTextModel>(Text, nullptr))
{
}

TWorkingCopy::~TWorkingCopy() = default;

// Import from a sibling translator is offered only when the opened table has no translations at
// all; the owner name is kept only for a translator that has an owner.
void TWorkingCopy::Open(Pml::TPhrasemill* Translator, const TAskYesNo& Ask)
{
    FTranslator = Translator;
    FTable = Translator != nullptr ? &Translator->Table() : nullptr;
    FOwnerName.reset();
    if (Translator != nullptr && Translator->Owner() != nullptr)
        FOwnerName = Pml::PropertiesOwnerName(*Translator);
    Copy(FTable);
    if (FTranslations.Count() == 0)
        OfferImport(Ask);
}

void TWorkingCopy::Open(Pml::TTable& Table, std::optional<std::string> OwnerName)
{
    FTranslator = nullptr;
    FTable = &Table;
    FOwnerName = std::move(OwnerName);
    Copy(FTable);
}

void TWorkingCopy::Copy(const Pml::TTable* Source)
{
    // Freshly copied data counts as unmodified, so WriteBack does nothing until an edit; a null
    // source leaves both lists empty.
    FModified = false;
    FRows->Assign(Source != nullptr ? RowsOf(Source->Originals()) : std::vector<TSortedTextModel::TRow>{});
    if (Source != nullptr)
        FTranslations.Assign(Source->Translations());
    else
        FTranslations.Clear();
}

void TWorkingCopy::OfferImport(const TAskYesNo& Ask)
{
    if (FTranslator == nullptr || FTranslator->Owner() == nullptr)
        return;
    const rtl::TComponent& owner = *FTranslator->Owner();
    // Only the first sibling the user accepts is imported: the return below ends the search after
    // it.
    for (int i = 0; i < owner.ComponentCount(); ++i) {
        auto* other = dynamic_cast<Pml::TPhrasemill*>(owner.Components(i));
        if (other == nullptr || other->Translations()->Count() == 0)
            continue;
        if (!Ask(QStringLiteral("Do you want to include resource strings from %1 ?").arg(FText.Decode(other->Name()))))
            continue;
        // One round per translation, as far as there are originals to read:
        // texts no original refers to have nothing to bring.
        const rtl::TStrings& originals = *other->ResStrings();
        const int rounds = std::min(other->Translations()->Count(), originals.Count());
        std::vector<TSortedTextModel::TRow> rows;
        rows.reserve(static_cast<std::size_t>(rounds));
        for (int k = 0; k < rounds; ++k)
            rows.push_back({originals.Strings(k), FTranslations.Add("")});
        FRows->AddRows(std::move(rows));
        FModified = true;
        return;
    }
}

int TWorkingCopy::Localized() const
{
    int localized = 0;
    for (int i = 0; i < FTranslations.Count(); ++i)
        if (!FTranslations.StringView(i).empty())
            ++localized;
    return localized;
}

int TWorkingCopy::RowOf(const std::string& Original) const
{
    // Rows equal ignoring case stand together, the first found by bisection.
    const QString shown = FText.Decode(Original);
    // When no row matches ignoring case, the scan starts at row 0. It stops at the first row whose
    // text differs ignoring case, since an exact match can only sit inside that run.
    for (int row = std::max(FRows->IndexOf(Original), 0); row < FRows->Count(); ++row) {
        if (FRows->Original(row) == Original)
            return row;
        if (FRows->Display(row).compare(shown, Qt::CaseInsensitive) != 0)
            break;
    }
    return -1;
}

std::string_view TWorkingCopy::TextOf(int Row) const
{
    return FTranslations.StringView(FRows->Index(Row));
}

QString TWorkingCopy::MemoText(std::string_view Bytes) const
{
    QString text = FText.Decode(Bytes);
    // The memo shows line breaks as LF, while stored texts use CR LF, which MemoBytes restores.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string TWorkingCopy::MemoBytes(const QString& MemoText) const
{
    QString lines = MemoText;
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FText.Encode(lines);
}

// Two checks keep an untouched memo from marking the copy modified: first the memo against the
// stored bytes as the memo would show them, then the re-encoded bytes against the stored ones. For
// stored "a" CR LF "b" the memo shows "a" LF "b", so it returns false.
bool TWorkingCopy::Commit(int Row, const QString& MemoText)
{
    const int index = FRows->Index(Row);
    const std::string_view stored = FTranslations.StringView(index);
    if (MemoText == this->MemoText(stored))
        return false;
    std::string bytes = MemoBytes(MemoText);
    if (bytes == stored)
        return false;
    FTranslations.Put(index, bytes);
    FModified = true;
    return true;
}

void TWorkingCopy::Restore(int Row, std::string Bytes)
{
    FTranslations.Put(FRows->Index(Row), std::move(Bytes));
}

int TWorkingCopy::Add(const QString& Original)
{
    const std::string bytes = FText.Encode(Original);
    // An original equal to an existing one ignoring case is refused with -1, because IndexOf
    // compares folded keys.
    if (FRows->IndexOf(bytes) >= 0)
        return -1;
    return FRows->AddObject(bytes, FTranslations.Add(""));
}

void TWorkingCopy::Remove(std::vector<int> Rows)
{
    // Deleting from the highest row down keeps the remaining row numbers valid: for rows 1 and 3,
    // row 3 goes first so that row 1 still names the same entry.
    std::sort(Rows.rbegin(), Rows.rend());
    for (int row : Rows)
        FRows->Delete(row);
    rtl::TStringList packed;
    packed.SetCapacity(FRows->Count());
    // Rebuilds the translations in row order and repoints each row at its own position, dropping
    // the texts of the deleted rows.
    for (int row = 0; row < FRows->Count(); ++row) {
        packed.Add(FTranslations.StringView(FRows->Index(row)));
        FRows->SetIndex(row, row);
    }
    FTranslations.Assign(packed);
    FModified = true;
}

void TWorkingCopy::Include(const TSortedTextModel& ModuleStrings)
{
    std::vector<TSortedTextModel::TRow> added;
    // Run on every path, also when nothing was added or the loop failed.
    struct TFinish {
        TWorkingCopy& Copy;
        std::vector<TSortedTextModel::TRow>& Added;
        ~TFinish()
        {
            Copy.FModified = true;
            Copy.FRows->AddRows(std::move(Added));
        }
    } finish{*this, added};
    // Skips module strings already present ignoring case. Among the module strings themselves, it
    // keeps only the first of any that fold to the same key.
    std::unordered_set<QString> seen;
    for (int row = 0; row < ModuleStrings.Count(); ++row) {
        const std::string& original = ModuleStrings.Original(row);
        if (FRows->IndexOf(original) >= 0)
            continue;
        if (!seen.insert(ModuleStrings.Display(row).toCaseFolded()).second)
            continue;
        added.push_back({original, FTranslations.Add("")});
    }
}

void TWorkingCopy::HandOver(Pml::TTable& Target) const
{
    std::vector<TSortedTextModel::TRow> rows = FRows->Rows();
    // Target originals are ordered by raw bytes, unlike the model's case-folded order, and each
    // carries its translation index as its object.
    std::sort(rows.begin(), rows.end(),
              [](const TSortedTextModel::TRow& A, const TSortedTextModel::TRow& B) { return A.Original < B.Original; });
    rtl::TStringList originals;
    originals.SetCapacity(static_cast<int>(rows.size()));
    for (const TSortedTextModel::TRow& row : rows)
        originals.AddObject(row.Original, rtl::IntToObject(row.Index));
    // The batch lives across both assignments. Translations are assigned before the originals that
    // index into them.
    const Pml::TTable::TBatch batch(Target);
    Target.Translations().Assign(FTranslations);
    Target.Originals().Assign(originals);
}

void TWorkingCopy::TakeBack(const Pml::TTable& Source)
{
    std::vector<TSortedTextModel::TRow> rows = RowsOf(Source.Originals());
    FTranslations.Assign(Source.Translations());
    FRows->Assign(std::move(rows));
}

void TWorkingCopy::WriteBack() const
{
    if (FModified && FTable != nullptr)
        HandOver(*FTable);
}

const std::string& TWorkingCopy::OwnerName() const
{
    // Throws when the copy was opened without an owner name; the message names the translator, or
    // says "(unnamed)".
    if (!FOwnerName)
        throw rtl::EComponentError(
            "Translator " +
            (FTranslator == nullptr || FTranslator->Name().empty() ? "(unnamed)" : FTranslator->Name()) +
            " has no owner: a properties file keys its lines by the owner's name");
    return *FOwnerName;
}

bool TWorkingCopy::Run(TFileCommand Command, const std::string& FileName)
{
    // Locale 0: Load reads and Save writes the locale-0 lines of the owner,
    // whatever the locale of the table opened.
    Pml::TTable table;
    // The temporary table gets the whole copy whether it is modified or not, so the file command
    // sees every current edit.
    HandOver(table);
    bool read = false;
    switch (Command) {
    case TFileCommand::Translate:
        read = Pml::ImportDictionary(table, FileName);
        break;
    case TFileCommand::Export:
        Pml::ExportDictionary(table, FileName);
        break;
    case TFileCommand::Load:
        // A missing file is told before the owner is needed.
        read = rtl::FileExists(FileName) && Pml::LoadPropertiesFile(table, OwnerName(), FileName);
        break;
    case TFileCommand::Save: {
        const Pml::TBusyCursor busy;
        Pml::SavePropertiesFile(table, OwnerName(), FileName);
        break;
    }
    }
    // Export and Save leave read false, so only a successful Translate or Load replaces the copy
    // and marks it modified.
    if (read) {
        TakeBack(table);
        FModified = true;
    }
    return read;
}

} // namespace PmlEdit
