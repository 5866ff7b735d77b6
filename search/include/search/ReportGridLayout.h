#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace search {

// How the multi-selection dialog lays a result out on its fixed grid: the tick
// column first, nine data columns, and a hidden column for the active flag.
struct ReportGridLayout {
    static constexpr int kTickColumn = 0;
    static constexpr int kFirstDataColumn = 1;
    static constexpr int kDataColumns = 9;
    static constexpr int kActiveColumn = 10;
    static constexpr int kColumnCount = 11;

    QList<int> fieldOfColumn = QList<int>(kColumnCount, -1);  // field index per grid column, -1 unbound
    QList<bool> columnShown = QList<bool>(kColumnCount, false);
    int activeField = -1;         // field index of the active flag, -1 when none
    int selField = -1;            // field index of SEL (multi-selection only), -1 when none
    QStringList searchable;       // the field list offered for searching, in result order
    bool sizeToContents = false;  // more than three listed fields: columns sized to their content

    // fieldNames: the result's columns in order; activeColumn: upper-case name of
    // the active-flag column or empty. Throws std::invalid_argument when the result
    // has more data columns than the grid holds.
    static ReportGridLayout compute(
        const QStringList &fieldNames, bool multiSelection, const QString &activeColumn);
};

}  // namespace search
