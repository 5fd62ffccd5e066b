// File dialog filters are written as pairs "Label|patterns|Label|patterns"
// ("Dictionary file (*.txt)|*.txt|All files|*"), patterns separated by ';'.
// Qt wants one entry per pair, "Label (patterns)", patterns separated by
// spaces, and matches the last parenthesised group of an entry.
#pragma once

#include <Pml/Visibility.h>

#include <QString>
#include <QStringList>

namespace PmlEdit {

// The pairs of Filter as Qt's name filters. A label that already ends with
// its own patterns in parentheses is taken as written; any other label gets
// them appended, so the entry matches what the pair says even when its label
// names other patterns. A label without patterns is dropped.
PML_HIDDEN QStringList QtNameFilters(const QString& Filter);

} // namespace PmlEdit
