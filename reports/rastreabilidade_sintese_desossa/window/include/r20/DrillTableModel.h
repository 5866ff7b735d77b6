// The rows of a drill-down as a table: what the drill-down window shows,
// sorts, finds, copies and exports, with a totals line kept last. Texts a
// person reads follow the regional settings (as the report prints them);
// the exports are for a Brazilian spreadsheet: a workbook of typed cells, or
// CSV with semicolons, decimal commas, dates dd/MM/yyyy and a byte-order
// mark, both with the totals line as the table shows it.
#pragma once

#include "r20/DrillStatements.h"

#include <QAbstractTableModel>
#include <QLocale>

#include <vector>

namespace r20 {

class DrillTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DrillTableModel(DrillRows rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;  // the rows and the totals line
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // By the column's values (numbers as numbers, dates as dates); the totals stay last.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const DrillRows &rows() const { return rows_; }
    int dataRowCount() const { return int(order_.size()); }
    bool isTotals(int row) const { return row == dataRowCount(); }
    // The text shown in a cell (row in the current order; the last is the totals line).
    QString text(int row, int column) const;

    // The next row after `from` (wrapping round, the rows in their current
    // order) whose text in `column` (-1: any column) holds `needle`, case
    // ignored; -1 when none does.
    int findNext(const QString &needle, int column, int from) const;

    // The captions and the given rows (all shown rows when empty), a tab
    // between cells and a line break after each row, as the table shows them.
    QString tabSeparated(const QList<int> &rows = {}) const;
    // Captions, every data row in the current order, then the totals line.
    QString csv() const;
    // The workbook of the same: one sheet under `sheetName`, the totals bold.
    void writeWorkbook(const QString &path, const QString &sheetName) const;

private:
    QVariant value(int row, int column) const;  // raw, row in the current order

    DrillRows rows_;
    std::vector<int> order_;  // rows_.rows indexes in the order shown
    QLocale locale_;
    QString shortDate_;
};

}  // namespace r20
