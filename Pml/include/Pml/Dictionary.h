// The dictionary file: a tab-separated file of originals and translations
// that tables are exported to and translated from, shared between projects.
//
//   Cancel<TAB>Abbrechen
//   Line 1\r\nLine 2<TAB>Zeile 1\r\nZeile 2
//
// Both texts are escaped with WriteString (Literals.h), so a line holds no
// CR, LF or TAB but the separator, and the first TAB ends the original. An
// export writes the lines in ordinal order of whole lines, each ended by
// CR LF; lines of other shapes (empty lines, notes without a TAB) are kept.
// Bytes are written as they are: control characters other than CR, LF and
// TAB, NUL included, stand unescaped in the line and are read back as
// ordinary bytes.
//
// ExportDictionary and ImportDictionary read and write a table's entries in a
// file; TPhrasemill::TranslateTo and TranslateFrom call them. Both are built
// on the text functions, which work on the file's bytes.
#pragma once

#include <Pml/LoadReport.h>
#include <Pml/Visibility.h>

#include <rtl/StringList.h>

#include <string>
#include <string_view>

namespace Pml {

class TSortList;
class TTable;

// The contents of a dictionary after an export of the table (Originals,
// Translations), given its old contents (empty when there is no file). The
// old lines are sorted and equal lines merged; then each original replaces
// the first line (in that order) that begins with its escaped text and a
// TAB, or is added at its ordered place. Work grows as n log n.
// Throws rtl::EListError for an original whose slot lies outside
// Translations.
PML_HIDDEN std::string ExportDictionaryText(std::string_view OldText, const TSortList& Originals,
                                            const rtl::TStrings& Translations);

// Gives every original of Table that a line of Text names the line's
// translation (the text after the line's first TAB, unescaped), in file
// order, so a later line for the same original wins. Lines end at each CR
// or LF; lines without a TAB and originals the table lacks change nothing.
// Report, when given, gets the lines passed over and the count of
// originals translated (LoadReport.h), the lines named as in FileName.
PML_HIDDEN void ImportDictionaryText(std::string_view Text, TTable& Table, TLoadReport* Report = nullptr,
                                     const std::string& FileName = std::string());

// Merges Table into the dictionary FileName (ExportDictionaryText),
// replacing it atomically; the file is made when it does not exist.
PML_HIDDEN void ExportDictionary(const TTable& Table, const std::string& FileName);

// Translates Table from the dictionary FileName (ImportDictionaryText);
// False, with nothing changed, when the file does not exist.
PML_HIDDEN bool ImportDictionary(TTable& Table, const std::string& FileName, TLoadReport* Report = nullptr);

} // namespace Pml
