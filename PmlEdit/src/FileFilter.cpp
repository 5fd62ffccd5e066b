/*
 * Turns a filter of label|patterns pairs into Qt name filters. "Text|*.txt;*.log" gives "Text
 * (*.txt *.log)". A label that already ends in its patterns stays as it is, and an unpaired last
 * part is dropped.
 */
#include <PmlEdit/FileFilter.h>

namespace PmlEdit {

QStringList QtNameFilters(const QString& Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& label = parts[i];
        const QString patterns =
            QStringLiteral("(%1)").arg(QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
        filters << (label.endsWith(patterns) ? label : label + QLatin1Char(' ') + patterns);
    }
    return filters;
}

} // namespace PmlEdit
