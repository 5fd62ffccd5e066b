// The properties file: a table's originals and translations as lines of text
// that translators of several owners (forms, data modules) and locales share.
//
//   #1Form1.Res0%-1='Can''t save'
//   #1Form1.Res0%7='Kann nicht speichern'
//
// "#1", the owner name, ".Res" and the entry number, "%", the locale ("-1"
// for the original line of an entry), "=", and the literal form of the text
// (Literals.h). Every line ends with CR LF. The lines stand in ordinal order
// of whole lines, so entry numbers sort as text (Res10 comes before Res2) and
// an entry's original line comes before its translation lines. The original
// lines of one owner are shared by every locale saved for that owner; a
// translation line refers to the original line with the same key.
//
// SavePropertiesFile and LoadPropertiesFile read and write a table's lines
// in a file; TPhrasemill::SaveTo and LoadFrom call them with the name of the
// translator's owner. Both are built on the text functions below, which
// work on the file's bytes so that the file access stays in one place.
#pragma once

#include <Pml/LoadReport.h>
#include <Pml/Visibility.h>

#include <rtl/StringList.h>

#include <string>
#include <string_view>

namespace Pml {

class TPhrasemill;
class TSortList;
class TTable;

// The name that keys a translator's lines: its owner's Name, or, when that
// is empty, the owner's class name without its first character (an unnamed
// TMainForm gives MainForm, so unnamed owners of one class share lines).
// Throws rtl::EComponentError for a translator without an owner.
PML_HIDDEN std::string PropertiesOwnerName(const TPhrasemill& Translator);
// The same for an owner known by its Name and class name (a form's root as
// a form file holds it).
PML_HIDDEN std::string PropertiesOwnerName(std::string_view OwnerName, std::string_view OwnerClassName);

// The contents of a properties file after a save of the table (Originals,
// Translations) for OwnerName and Locale, given the old contents (empty when
// there is no file). The owner's original lines and its Locale lines are
// replaced; other owners' lines and lines of other shapes stay as they are.
// Other locales' lines of the owner follow their originals: a translation
// line whose original moved to another entry number is renumbered with it,
// and an original that the table no longer has stays, after the table's own
// entries, while another locale has a non-empty translation of it.
//
// In a file in order, as every save leaves one, the new lines go to their
// ordinal places. In a file out of order (a hand-added blank line or note,
// lines moved by hand) all the owner's lines go as one block in ordinal
// order to where its first line was (at the end when it had none), and
// every other line keeps its place: a load then finds each translation line
// right after its original line, whatever the rest of the file holds.
// Work grows as n log n in the lines of the file and the table.
//
// Throws rtl::EConvertError "FileName:Line: ..." for a line of the owner
// whose locale text is not an integer (the last such line of the file), and
// rtl::EListError for an original whose slot lies outside Translations.
// FileName only names the file in messages.
PML_HIDDEN std::string SavePropertiesText(std::string_view OldText, std::string_view OwnerName, int Locale,
                                          const TSortList& Originals, const rtl::TStrings& Translations,
                                          const std::string& FileName);

// Merges the lines of OwnerName for Locale (and the original lines) from
// Text into the table; nothing is cleared first. Each original line appends
// an empty translation and points its original at it (an original already
// present is re-pointed, its former translation stays unreferenced); a
// translation line fills the entry of the original line just before it when
// both have the same key, and is ignored otherwise. Keys and values are cut
// to 4095 bytes. Work grows as n log n. Report, when given, gets the lines
// passed over (LoadReport.h).
//
// Throws rtl::EConvertError "FileName:Line: ..." for a line of the owner
// whose locale text is not an integer, or a value whose literal has a "#"
// without a digit; what the lines before it merged stays in the table.
PML_HIDDEN void LoadPropertiesText(std::string_view Text, std::string_view OwnerName, int Locale, TSortList& Originals,
                                   rtl::TStrings& Translations, const std::string& FileName,
                                   TLoadReport* Report = nullptr);

// Replaces the lines of OwnerName for Table's locale in the properties file
// FileName (SavePropertiesText), atomically; other owners' and locales'
// lines stay. The file is made when it does not exist. Throws what
// SavePropertiesText throws, and rtl::EFCreateError when the file cannot be
// written (the old file stays whole).
PML_HIDDEN void SavePropertiesFile(const TTable& Table, std::string_view OwnerName, const std::string& FileName);

// Merges the lines of OwnerName for Table's locale from the properties file
// FileName into Table (LoadPropertiesText); False, with nothing changed,
// when the file does not exist. Report, when given, gets the lines passed
// over.
PML_HIDDEN bool LoadPropertiesFile(TTable& Table, std::string_view OwnerName, const std::string& FileName,
                                   TLoadReport* Report = nullptr);

} // namespace Pml
