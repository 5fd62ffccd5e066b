/*
 * Reads and writes the editor's options as values under one section of a per-user INI file,
 * through QSettings. Each TEditorSettings opens its own store and syncs it when destroyed. A value
 * written is therefore on disk once the object that wrote it is gone.
 */
#include <PmlEdit/EditorSettings.h>

#include <QSettings>

#include <memory>

namespace PmlEdit {

namespace {

QString Key(const char* Name)
{
    // Key("X") gives "<Section>/X": every option sits in the one section named by
    // TEditorSettings::Section.
    return QStringLiteral("%1/%2").arg(QLatin1String(TEditorSettings::Section), QLatin1String(Name));
}

} // namespace

// "Software\Corvane" becomes the organisation "Software" and the application
// "Corvane": QSettings then keeps the key path as the file's path.
struct TEditorSettings::TStore {
    QSettings Settings{QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Software"),
                       QStringLiteral("Corvane")};
};

TEditorSettings::TEditorSettings() : FStore(new TStore) {}

TEditorSettings::~TEditorSettings()
{
    FStore->Settings.sync();
    delete FStore;
}

bool TEditorSettings::ReadBool(const char* Name, bool Default) const
{
    const QVariant value = FStore->Settings.value(Key(Name));
    if (!value.isValid())
        return Default;
    // INI values come back as text, so a boolean is compared as a trimmed, lower-case word. "True"
    // and " 1 " read as true; an unrecognised word gives Default.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return Default;
}

QString TEditorSettings::ReadString(const char* Name, const QString& Default) const
{
    const QVariant value = FStore->Settings.value(Key(Name));
    return value.isValid() ? value.toString() : Default;
}

int TEditorSettings::ReadInteger(const char* Name, int Default) const
{
    const QVariant value = FStore->Settings.value(Key(Name));
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    // A missing key, or text that is not a whole number such as "12px", gives Default.
    return value.isValid() && ok ? number : Default;
}

void TEditorSettings::WriteBool(const char* Name, bool Value)
{
    FStore->Settings.setValue(Key(Name), Value);
}

void TEditorSettings::WriteString(const char* Name, const QString& Value)
{
    FStore->Settings.setValue(Key(Name), Value);
}

void TEditorSettings::WriteInteger(const char* Name, int Value)
{
    FStore->Settings.setValue(Key(Name), Value);
}

QString TEditorSettings::FileName()
{
    // A short-lived instance, made only to ask QSettings where its file lies.
    const TEditorSettings settings;
    return settings.FStore->Settings.fileName();
}

} // namespace PmlEdit
