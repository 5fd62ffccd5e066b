// edit on a table file rather than a form: a PO file, a dictionary or a
// properties file read as one table, changed, and written back in its own
// kind by the readers and writers that run and collect use.
#pragma once

#include "CommandLine.h"
#include "RunTables.h"
#include "TableChange.h"

#include <Pml/Table.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace phrasemill {

// The kind of table that edit opens FileName as: a PO file or a dictionary
// by the name's extension, as collect tells OUT's kind; a properties file
// by its lines (TableKindOf's rules). None for a form file, which holds no
// such line. Throws rtl::EConvertError for a compiled catalog.
std::optional<TTableKind> EditedTableKind(const std::string& FileName);

// Reads the table file Line.Operands[0] of Kind as one table and runs
// Change on it, with the owner name that keys its lines in a properties
// file (null for a dictionary) and the name that the reports give it. When
// Change applies and the table changed, writes it back atomically in its
// kind, keeping what that kind's writer keeps:
//
// - PO file: one text domain's messages without plural forms (the domain
//   --component names, or the only one the file has). The header, comments,
//   flags, plural and obsolete messages and other domains stay; see
//   TPoTableFile::ChangedText for the messages.
// - Dictionary: every line stays but the lines of originals the table no
//   longer holds; the table's lines are merged in (ExportDictionaryText).
// - Properties file: one owner's lines (--component, or the only owner of
//   the file) of one locale (--locale, or the only one of the owner's
//   lines); other owners' and locales' lines stay (SavePropertiesFile).
//
// Reports on Err as ChangeTable does: "REPORT; FILE written" (or
// "unchanged", or "not written"). Returns ExitSuccess; throws for a file
// that does not read (naming the file and the line), an owner or domain
// that is missing or must be named, and a file that cannot be written.
int ChangeTableFile(const TCommandLine& Line, TTableKind Kind, std::ostream& Err,
                    const std::function<TChangeOutcome(Pml::TTable& Table, const std::optional<std::string>& OwnerName,
                                                       const std::string& DisplayName)>& Change);

} // namespace phrasemill
