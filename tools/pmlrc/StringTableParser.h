// Finds the STRINGTABLE blocks among the statements of a resource script.
//
// Every other statement (dialogs, menus, version information, icons, user
// resources, a top-level LANGUAGE ...) is passed over token by token;
// BEGIN/END and { } are counted so that nothing inside another resource's
// block is taken for a string table. A STRINGTABLE may carry memory options
// and LANGUAGE, CHARACTERISTICS and VERSION statements before its BEGIN;
// a LANGUAGE decides which language the table holds.
#pragma once

#include "Preprocessor.h"
#include "StringTableContents.h"

namespace pmlrc {

// Reads Script to its end and adds the strings of its STRINGTABLE blocks to
// Contents. A fault is noted in Log and the reading goes on after it: at
// the next line within a table, after the table's END when its head is
// faulty. Throws what Log throws when it is full.
void ParseStringTables(TPreprocessor& Script, TStringTableContents& Contents, TErrorLog& Log);

} // namespace pmlrc
