#pragma once

#include <QColor>
#include <QString>

namespace search {

// Colours of a cell of the multi-selection grid.
struct RowColors {
    QColor text;
    QColor background;

    static QColor selectionBackground() { return QColor(10, 36, 106); }

    // A selected row is white on dark blue; any other row black on white, or red
    // when the active filter is offered and the row's flag text is not "1".
    static RowColors forCell(bool selected, bool activeFilterShown, const QString &activeText);
};

}  // namespace search
