// The editor's four per-user settings. They live in the user's store under
// the key path "Software\Corvane", section "Phrasemill": through QSettings an
// INI file Software/Corvane.ini in the user's configuration directory
// (~/.config on Linux), group [Phrasemill]. Each use opens the store and
// closes it again, so two programs see each other's last writes.
#pragma once

#include <Pml/Visibility.h>

#include <QString>

namespace PmlEdit {

class PML_HIDDEN TEditorSettings {
public:
    static constexpr const char* KeyPath = "Software\\Corvane";
    static constexpr const char* Section = "Phrasemill";
    static constexpr const char* MoveNextUntranslated = "MoveNextUntranslated";
    static constexpr const char* EditFontName = "EditFontName";
    static constexpr const char* DisplayFontName = "DisplayFontName";
    static constexpr const char* ReadingOrderIndex = "ReadingOrderIndex";

    TEditorSettings();
    ~TEditorSettings();
    TEditorSettings(const TEditorSettings&) = delete;
    TEditorSettings& operator=(const TEditorSettings&) = delete;

    // The stored value, or Default when there is none or it does not read
    // as the type asked for.
    bool ReadBool(const char* Name, bool Default) const;
    QString ReadString(const char* Name, const QString& Default) const;
    int ReadInteger(const char* Name, int Default) const;

    void WriteBool(const char* Name, bool Value);
    void WriteString(const char* Name, const QString& Value);
    void WriteInteger(const char* Name, int Value);

    // The file that holds the store.
    static QString FileName();

private:
    struct TStore;
    TStore* FStore;
};

} // namespace PmlEdit
