// TWorkingCopy: the editor's copy of one table, without widgets: a
// translator's, or a table apart from any translator (a tool's). Each
// original is a row (TSortedTextModel, which the dialog's list shows)
// carrying the index of its text in the working translations. Every command
// of the editor acts on this copy; the table sees it only when OK writes it
// back, and only when something changed (Modified). The file commands run
// the readers and writers of the files on a table of their own, so no
// translator comes to life for them.
//
// Rows are addressed by their place in the list (alphabetical ignoring case),
// texts are bytes in the code page of the TCodePageText given.
#pragma once

#include <PmlEdit/CodePageText.h>
#include <PmlEdit/SortedTextModel.h>

#include <Pml/Visibility.h>

#include <rtl/StringList.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pml {
class TPhrasemill;
class TTable;
} // namespace Pml

namespace PmlEdit {

class PML_HIDDEN TWorkingCopy {
public:
    explicit TWorkingCopy(const TCodePageText& Text);
    ~TWorkingCopy();
    TWorkingCopy(const TWorkingCopy&) = delete;
    TWorkingCopy& operator=(const TWorkingCopy&) = delete;

    // Asks the user Question with the buttons Yes and No; true for Yes. The
    // dialog asks through Questions().
    using TAskYesNo = std::function<bool(const QString& Question)>;

    // Copies Translator's table (none: an empty copy) and clears the changed
    // flag; OK writes back into the translator. An empty table is offered the
    // originals of the first translator on the same owner, in component
    // order, that has translations; Ask puts the question. Accepted, that
    // translator's originals come as untranslated rows and the copy counts as
    // changed.
    void Open(Pml::TPhrasemill* Translator, const TAskYesNo& Ask);
    // Copies Table, which belongs to no translator, and clears the changed
    // flag; OK writes back into Table. OwnerName is the name that keys the
    // table's lines in a properties file (Pml::PropertiesOwnerName), none
    // when it has no owner. There are no other translators to offer
    // originals from.
    void Open(Pml::TTable& Table, std::optional<std::string> OwnerName);
    // The translator opened, or null.
    Pml::TPhrasemill* Translator() const { return FTranslator; }
    // Load and Save need the owner: the properties file keys its lines by it.
    bool HasOwner() const { return FOwnerName.has_value(); }

    bool Modified() const { return FModified; }
    // The rows in display order; the dialog's list shows this model.
    TSortedTextModel& Rows() { return *FRows; }
    const TSortedTextModel& Rows() const { return *FRows; }
    // Every text, also those no row refers to (a Load leaves some behind).
    const rtl::TStringList& Translations() const { return FTranslations; }
    // How many texts are not empty, referred to or not.
    int Localized() const;

    // The row whose original is exactly Original (letter case counts), or -1.
    int RowOf(const std::string& Original) const;
    // The text of Row; a list error for a row out of range.
    std::string_view TextOf(int Row) const;

    // The memo shows texts with line breaks where the bytes hold CR LF.
    QString MemoText(std::string_view Bytes) const;
    // Stores what the memo holds for Row. A text that reads as the stored one
    // leaves the bytes alone (bytes the code page cannot show survive); any
    // other difference, letter case too, is a change. Returns whether the
    // text changed.
    bool Commit(int Row, const QString& MemoText);
    // Puts back the text Row had when it was chosen; the changed flag stays
    // as it is.
    void Restore(int Row, std::string Bytes);

    // New: adds Original untranslated and returns its row; -1 when a row
    // equal to it ignoring case is there already. Not a change by itself:
    // only a text typed for it is.
    int Add(const QString& Original);
    // Removes the rows (any order) and packs the texts: afterwards row i has
    // text i and no text is left without a row.
    void Remove(std::vector<int> Rows);
    // Adds the module's strings that no row has yet (ignoring case), each
    // once, untranslated. Of module strings equal ignoring case the first in
    // the module list's order comes. Counts as a change even when nothing was
    // new; rows added before a failure stay.
    void Include(const TSortedTextModel& ModuleStrings);

    // The copy handed to a table: its rows sorted by bytes, the order its
    // lookups bisect in, and the texts before the originals so that every
    // original points at a text that exists. Target's locale stays.
    void HandOver(Pml::TTable& Target) const;
    // Replaces the copy with Source's originals and translations.
    void TakeBack(const Pml::TTable& Source);
    // OK: hands the copy to the table opened when something changed.
    void WriteBack() const;

    // The four file commands, each on a table of its own that gets the copy:
    // Translate and Export with a dictionary, Load and Save with a properties
    // file (the owner's lines, locale 0: whatever the locale of the table
    // opened). Translate and Load take the result back when the file was
    // read and return whether they did; a file that does not exist changes
    // nothing. A failure is thrown with the copy as it was; Load and Save of
    // a copy without an owner fail with rtl::EComponentError.
    enum class TFileCommand { Translate, Export, Load, Save };
    bool Run(TFileCommand Command, const std::string& FileName);

private:
    void Copy(const Pml::TTable* Source);
    void OfferImport(const TAskYesNo& Ask);
    std::string MemoBytes(const QString& MemoText) const;
    const std::string& OwnerName() const;

    const TCodePageText& FText;
    std::unique_ptr<TSortedTextModel> FRows;
    rtl::TStringList FTranslations;
    Pml::TPhrasemill* FTranslator = nullptr;
    Pml::TTable* FTable = nullptr;
    std::optional<std::string> FOwnerName;
    bool FModified = false;
};

} // namespace PmlEdit
