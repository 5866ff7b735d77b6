#include "r20/DrillTableModel.h"

#include "report/csv.h"
#include "report/workbook.h"
#include "report/displaymask.h"
#include "session/ShortDateFormat.h"

#include <QFont>

#include <algorithm>
#include <numeric>

namespace r20 {

namespace {

using Kind = DrillRows::Kind;

// The report's own masks for whole units and weights.
QString maskOf(Kind kind)
{
    switch (kind) {
    case Kind::Count:
        return QStringLiteral("#,0;-#,0");
    case Kind::Quantity:
        return QStringLiteral("#,0.###;-#,0.###");
    case Kind::Weight:
        return QStringLiteral("#,0.000;-#,0.000");
    default:
        return {};
    }
}

bool summed(Kind kind)
{
    return kind == Kind::Count || kind == Kind::Quantity || kind == Kind::Weight;
}

bool numeric(Kind kind)
{
    return summed(kind) || kind == Kind::Id;
}

// Nulls first, then by value: numbers and dates by what they are, texts as the locale sorts them.
bool lessThan(const QVariant &a, const QVariant &b, Kind kind)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (numeric(kind))
        return a.toDouble() < b.toDouble();
    if (kind == Kind::Date || kind == Kind::DateTime)
        return a.toDateTime() < b.toDateTime();
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}

report::CellType cellTypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Id:
        return report::CellType::Code;
    case Kind::Count:
        return report::CellType::Count;
    case Kind::Quantity:
        return report::CellType::Number;
    case Kind::Weight:
        return report::CellType::Weight;
    case Kind::Date:
        return report::CellType::Date;
    case Kind::DateTime:
        return report::CellType::Time;
    default:
        return report::CellType::Text;
    }
}

// A number as a Brazilian spreadsheet reads it: decimal comma, no grouping,
// the decimals the table shows (weights three, quantities up to three).
QString spreadsheetNumber(double value, Kind kind)
{
    const int decimals = kind == Kind::Weight || kind == Kind::Quantity ? 3 : 0;
    QString text = QLocale::c().toString(value, 'f', decimals);
    if (kind == Kind::Quantity && text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

DrillTableModel::DrillTableModel(DrillRows rows, QObject *parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)), shortDate_(session::shortDateFormat())
{
    order_.resize(std::size_t(rows_.rows.size()));
    std::iota(order_.begin(), order_.end(), 0);
}

int DrillTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : dataRowCount() + 1;
}

int DrillTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.columns.size());
}

QVariant DrillTableModel::value(int row, int column) const
{
    const QList<QVariant> &values = rows_.rows.at(order_.at(std::size_t(row)));
    return column < values.size() ? values.at(column) : QVariant();
}

QString DrillTableModel::text(int row, int column) const
{
    const DrillRows::Column &c = rows_.columns.at(column);
    if (isTotals(row)) {
        if (column == 0)
            return QStringLiteral("Total (%1)").arg(dataRowCount());
        return summed(c.kind) ? report::formatValue(rows_.sum(c.name), maskOf(c.kind), locale_, shortDate_)
                              : QString();
    }
    const QVariant v = value(row, column);
    if (v.isNull())
        return {};
    if (c.kind == Kind::DateTime)
        return v.toDateTime().toString(shortDate_ + QStringLiteral(" HH:mm:ss"));
    return report::formatValue(v, maskOf(c.kind), locale_, shortDate_);
}

QVariant DrillTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Kind kind = rows_.columns.at(index.column()).kind;
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter
            | (numeric(kind) && !(isTotals(index.row()) && index.column() == 0) ? Qt::AlignRight
                                                                                : Qt::AlignLeft));
    case Qt::FontRole:
        if (isTotals(index.row())) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant DrillTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return rows_.columns.at(section).caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void DrillTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    const Kind kind = rows_.columns.at(column).kind;
    emit layoutAboutToBeChanged();
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const QVariant &va = rows_.rows.at(a).value(column);
        const QVariant &vb = rows_.rows.at(b).value(column);
        return order == Qt::AscendingOrder ? lessThan(va, vb, kind) : lessThan(vb, va, kind);
    });
    emit layoutChanged();
}

int DrillTableModel::findNext(const QString &needle, int column, int from) const
{
    const int n = dataRowCount();
    if (needle.isEmpty() || n == 0)
        return -1;
    for (int step = 1; step <= n; ++step) {
        const int row = ((from < 0 ? -1 : from) + step) % n;
        for (int c = 0; c < columnCount(); ++c)
            if ((column < 0 || c == column) && text(row, c).contains(needle, Qt::CaseInsensitive))
                return row;
    }
    return -1;
}

QString DrillTableModel::tabSeparated(const QList<int> &rows) const
{
    QStringList captions;
    for (const DrillRows::Column &c : rows_.columns)
        captions << c.caption;
    QString out = captions.join(QLatin1Char('\t')) + QLatin1Char('\n');
    QList<int> shown = rows;
    if (shown.isEmpty())
        for (int r = 0; r < rowCount(); ++r)
            shown << r;
    for (int r : shown) {
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c)
            cells << text(r, c);
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

QString DrillTableModel::csv() const
{
    const report::CsvDialect dialect = report::CsvDialect::spreadsheet();
    QStringList captions;
    for (const DrillRows::Column &c : rows_.columns)
        captions << c.caption;
    QString out = report::csvStart(dialect) + report::csvLine(captions, dialect);
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c) {
            const Kind kind = rows_.columns.at(c).kind;
            const QVariant v = isTotals(r) ? QVariant() : value(r, c);
            if (isTotals(r)) {
                cells << (c == 0       ? report::csvField(text(r, c), dialect)
                        : summed(kind) ? spreadsheetNumber(rows_.sum(rows_.columns.at(c).name), kind)
                                       : QString());
            } else if (v.isNull()) {
                cells << QString();
            } else if (numeric(kind)) {
                cells << spreadsheetNumber(v.toDouble(), kind);
            } else if (kind == Kind::Date || kind == Kind::DateTime) {
                cells << text(r, c);
            } else {
                cells << report::csvField(v.toString(), dialect);
            }
        }
        out += cells.join(dialect.separator) + QLatin1Char('\n');
    }
    return out;
}

void DrillTableModel::writeWorkbook(const QString &path, const QString &sheetName) const
{
    std::vector<report::WorkbookColumn> columns;
    for (const DrillRows::Column &c : rows_.columns)
        columns.push_back({c.caption, cellTypeOf(c.kind)});
    report::Workbook book(path);
    book.addSheet(sheetName, std::move(columns));
    for (int r = 0; r < dataRowCount(); ++r) {
        QList<QVariant> values;
        for (int c = 0; c < columnCount(); ++c)
            values << value(r, c);
        book.addRow(values);
    }
    QList<QVariant> totals;
    for (int c = 0; c < columnCount(); ++c) {
        const DrillRows::Column &column = rows_.columns.at(c);
        totals << (c == 0             ? QVariant(text(dataRowCount(), 0))
                : summed(column.kind) ? QVariant(rows_.sum(column.name))
                                      : QVariant());
    }
    book.addRow(totals, true);
    book.commit();
}

}  // namespace r20
