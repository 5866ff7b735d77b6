#include "search/ReportGridLayout.h"

#include <stdexcept>

namespace search {

ReportGridLayout ReportGridLayout::compute(
    const QStringList &fieldNames, bool multiSelection, const QString &activeColumn)
{
    ReportGridLayout g;
    QStringList entries = fieldNames;
    for (int i = 0; i < entries.size(); ++i) {
        const QString upper = entries.at(i).toUpper();
        if (!activeColumn.isEmpty() && upper == activeColumn)
            g.activeField = i;
        if (multiSelection && upper == QLatin1String("SEL"))
            g.selField = i;
    }
    const int dataFields = int(fieldNames.size()) - (g.activeField >= 0 ? 1 : 0) - (g.selField >= 0 ? 1 : 0);
    if (dataFields > kDataColumns)
        throw std::invalid_argument(QStringLiteral("A consulta tem %1 colunas de dados; a grade comporta %2.")
                                        .arg(dataFields)
                                        .arg(kDataColumns)
                                        .toStdString());

    // Fields keep their result positions on the grid: in multi-selection the
    // first field (SEL) lands on the tick column, otherwise on the first data column.
    const int shift = multiSelection ? 0 : 1;
    for (int i = 0; i < fieldNames.size(); ++i) {
        const int column = i + shift;
        if (column < kColumnCount)
            g.fieldOfColumn[column] = i;
    }
    if (g.activeField >= 0)
        g.fieldOfColumn[kActiveColumn] = g.activeField;

    if (g.activeField >= 0)
        entries.removeAt(g.activeField);
    const int n = int(entries.size());
    const int lastShown = multiSelection ? n - 1 : n;
    for (int c = kFirstDataColumn; c <= kDataColumns; ++c)
        g.columnShown[c] = c <= lastShown;
    g.columnShown[kTickColumn] = multiSelection;
    g.columnShown[kActiveColumn] = false;
    g.sizeToContents = n > 3;

    if (g.selField >= 0) {
        const int selEntry = g.selField - (g.activeField >= 0 && g.activeField < g.selField ? 1 : 0);
        entries.removeAt(selEntry);
    }
    g.searchable = entries;
    return g;
}

}  // namespace search
