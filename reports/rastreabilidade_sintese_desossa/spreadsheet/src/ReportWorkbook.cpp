/*
 * Writes the report's workbook a sheet at a time: exits with destination and order total rows,
 * then each order's entries, then the page header's filters and, if asked, the lots behind each
 * exits row. The exits' totals are placed where the report layout's groups break, with the total
 * labels read from the same layout. The entries sheet walks the exits one order at a time, making
 * each current and having ReportData reopen that order's entries, so the entries match what the
 * report shows per order. Rows go to the sheet last added; commit comes only after every sheet is
 * written.
 */
#include "r20/ReportWorkbook.h"

#include "r20/DrillStatements.h"
#include "r20/HeaderCaptions.h"
#include "r20/ReportPages.h"
#include "r20/ReportRun.h"

#include "db/client_dataset.h"
#include "report/definition.h"
#include "report/workbook.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace r20 {

namespace {

using report::CellType;
using report::Workbook;

// The three figures the report totals, in the order its columns show them.
struct Sums {
    // Starts at zero; assigning {} resets it after each total line.
    std::array<double, 3> value{};
    void add(const std::array<double, 3> &row)
    {
        for (std::size_t i = 0; i < value.size(); ++i)
            value[i] += row[i];
    }
};

// A dataset's fields read by name, row by row.
class Fields {
public:
    // A name the dataset lacks gets index -1, and `at` returns null for it.
    Fields(const db::ClientDataset &data, std::initializer_list<const char *> names) : data_(data)
    {
        for (const char *name : names)
            index_.push_back(data.fieldIndex(QString::fromLatin1(name)));
    }
    // The i-th named field of a row; null when the dataset lacks it.
    QVariant at(int row, std::size_t i) const
    {
        return index_[i] < 0 ? QVariant() : data_.valueAt(row, index_[i]);
    }
    // The report breaks groups on a field's text.
    QString text(int row, std::size_t i) const { return at(row, i).toString(); }

private:
    const db::ClientDataset &data_;
    std::vector<int> index_;
};

// What the report's layout says of its totals: the labels of the total lines,
// and the exits' groups, whose breaks close the order's and the destination's totals.
struct ReportTotals {
    QString order, destination, grandTotal;
    std::vector<report::Group> exitsGroups;
    std::size_t orderLevel = 0, destinationLevel = 0;
};

// The group's position in the layout's list, counted from the outermost; a missing group throws
// logic_error.
std::size_t groupLevel(const std::vector<report::Group> &groups, const QString &name)
{
    const auto found = std::find_if(
        groups.begin(), groups.end(), [&name](const report::Group &g) { return g.name == name; });
    if (found == groups.end())
        throw std::logic_error(("the report's layout has no group " + name).toStdString());
    return std::size_t(found - groups.begin());
}

ReportTotals reportTotals()
{
    // ppLabel28 gives the order total's label, ppLabel3 the destination's and ppLabel27 the grand
    // total's.
    report::ReportDefinition d = ppRelatorioDefinition();
    ReportTotals labels{d.object(QStringLiteral("ppLabel28")).caption,
        d.object(QStringLiteral("ppLabel3")).caption, d.object(QStringLiteral("ppLabel27")).caption,
        d.groups};
    // The groups whose footers print the order's and the destination's totals.
    labels.orderLevel = groupLevel(d.groups, QStringLiteral("ppGroup1"));
    labels.destinationLevel = groupLevel(d.groups, QStringLiteral("ppGroup5"));
    return labels;
}

// Exits columns: the group keys, then the product row as the detail band prints it.
enum Exit : std::size_t { Op, Day, Certification, Lot, Destination, Product, Description, Code, Keeping };

void exitsSheet(Workbook &book, const db::ClientDataset &data, const ReportTotals &labels)
{
    book.addSheet(sheets::kExits,
        {{QStringLiteral("O.P."), CellType::Code}, {QStringLiteral("Data Produção"), CellType::Date},
            {QStringLiteral("Habilitação"), CellType::Text}, {QStringLiteral("Lote EUA"), CellType::Code},
            {QStringLiteral("Destino"), CellType::Text}, {QStringLiteral("Produto"), CellType::Code},
            {QStringLiteral("Descrição"), CellType::Text},
            {QStringLiteral("Código de Rastreabilidade"), CellType::Text},
            {QStringLiteral("Conservação"), CellType::Text}, {QStringLiteral("Peças"), CellType::Count},
            {QStringLiteral("Volume (cx)"), CellType::Count}, {QStringLiteral("Peso"), CellType::Weight}});
    // The fields follow the column order, so field i fills column i; the last three are the summed
    // figures.
    const Fields f(data,
        {"OP", "DATA_PRODUCAO", "HABILITACAO", "ID_LOTE_SEPARACAO", "DESTINO", "CODIGO_PRODUTO",
            "DESCRICAO_PRODUTO", "CODIGO_RASTREABILIDADE", "CONSERVACAO", "QUANTIDADE", "VOLUME", "PESO"});
    // A total closes where the report's group that prints it breaks.
    const auto keys = [&data, &labels](int row) {
        // A row's values for every group of the layout, with null for a group field the dataset
        // lacks.
        return report::groupKeys(labels.exitsGroups, [&data, row](const QString &field) {
            const int column = data.fieldIndex(field);
            return column < 0 ? QVariant() : data.valueAt(row, column);
        });
    };
    const auto totalRow = [&book, &f](int row, std::size_t keys, const QString &label, const Sums &s) {
        // The first `keys` key columns repeat the row's values, the label goes under Description,
        // Code and Keeping stay blank, and the three sums follow.
        QList<QVariant> cells(Description + 1);
        for (std::size_t k = 0; k < keys; ++k)
            cells[qsizetype(k)] = f.at(row, k);
        cells[Description] = label;
        cells << QVariant() << QVariant() << s.value[0] << s.value[1] << s.value[2];
        book.addRow(cells, true);
    };
    Sums destination, order;
    const int rows = data.recordCount();
    for (int row = 0; row < rows; ++row) {
        QList<QVariant> cells;
        // Indexes 0 to Keeping + 3 cover all twelve columns.
        for (std::size_t i = 0; i <= Keeping + 3; ++i)
            cells << f.at(row, i);
        book.addRow(cells);
        const std::array<double, 3> figures{
            cells[Keeping + 1].toDouble(), cells[Keeping + 2].toDouble(), cells[Keeping + 3].toDouble()};
        destination.add(figures);
        order.add(figures);
        // The last row closes every total (level 0). Otherwise, say orderLevel 0 and
        // destinationLevel 2: a break at level 1 closes the destination's total only, and at level
        // 0 both.
        const std::size_t level = row + 1 == rows ? 0 : report::breakLevel(keys(row), keys(row + 1));
        // The destination total is written before the order's, the inner total first.
        if (level <= labels.destinationLevel) {
            totalRow(row, Destination + 1, labels.destination, destination);
            destination = {};
        }
        if (level <= labels.orderLevel) {
            totalRow(row, Day + 1, labels.order, order);
            order = {};
        }
    }
}

// The entries of the current order, as the sub-report the switch picks
// shows them: every row with the order's total, or the rows grouped by
// quarter with a total per quarter and the order's grand total.
void orderEntries(Workbook &book, const db::ClientDataset &data, const QVariant &op, bool byCertification,
    const ReportTotals &labels)
{
    // The third column follows the switch: certification when totals go by certification, the
    // sanitary certificate otherwise.
    const Fields f(data,
        {"DESCRICAO", "RASTREABILIDADE", byCertification ? "HABILITACAO" : "CERTIFICADO_SANITARIO",
            "DATA_ABATE", "DATA_PRODUCAO", "SIF", "TOTAL", "PESO"});
    const auto totalRow = [&book, &op](const QVariant &description, const QString &label, const Sums &s) {
        book.addRow(
            {op, description, label, QVariant(), QVariant(), QVariant(), QVariant(), s.value[0], s.value[1]},
            true);
    };
    Sums quarter, all;
    const int rows = data.recordCount();
    for (int row = 0; row < rows; ++row) {
        QList<QVariant> cells{op};
        for (std::size_t i = 0; i < 8; ++i)
            cells << f.at(row, i);
        book.addRow(cells);
        // With the order first, cells 7 and 8 are TOTAL and PESO; the third sum stays 0.
        const std::array<double, 3> figures{cells[7].toDouble(), cells[8].toDouble(), 0};
        quarter.add(figures);
        all.add(figures);
        // A new description starts a new quarter, and the previous quarter's total closes under
        // the order total's label.
        if (byCertification && (row + 1 == rows || f.text(row + 1, 0) != f.text(row, 0))) {
            totalRow(f.at(row, 0), labels.order, quarter);
            quarter = {};
        }
    }
    // An order with no entry rows gets no total line.
    if (rows > 0)
        totalRow(QVariant(), byCertification ? labels.grandTotal : labels.order, all);
}

void entriesSheet(Workbook &book, ReportRun &run, const ReportTotals &labels)
{
    const bool byCertification = run.parameters().totalByCertification;
    book.addSheet(sheets::kEntries,
        {{QStringLiteral("O.P."), CellType::Code}, {QStringLiteral("Entradas"), CellType::Text},
            {QStringLiteral("Rastreabilidade"), CellType::Text},
            {byCertification ? QStringLiteral("Habilitação") : QStringLiteral("Certificado"), CellType::Text},
            {QStringLiteral("Data Abate"), CellType::Date}, {QStringLiteral("Embalagem"), CellType::Date},
            {QStringLiteral("SIF"), CellType::Text}, {QStringLiteral("Peças"), CellType::Count},
            {QStringLiteral("Peso"), CellType::Weight}});
    ReportData &data = run.data();
    db::ClientDataset &exits = data.cds_Relatorio();
    // The current exits row (counted from 1) is restored on every exit, an error included, but
    // only if one was current and the dataset is still open.
    const int kept = exits.recNo();
    const auto restore = qScopeGuard([&exits, kept] {
        if (kept > 0 && exits.isOpen())
            exits.setRecNo(kept);
    });
    const int op = exits.fieldIndex(QStringLiteral("OP"));
    const db::ClientDataset &entries
        = byCertification ? data.cds_RelEntrTotalPorHabilit() : data.cds_RelEntradas();
    for (int row = 0; row < exits.recordCount(); ++row) {
        // Rows of the same order are adjacent, so only each order's first row loads entries.
        if (row > 0 && exits.valueAt(row, op).toString() == exits.valueAt(row - 1, op).toString())
            continue;
        exits.setRecNo(row + 1);
        // Makes this order's entries current, from kept rows, the look-ahead or a new query.
        data.reopenEntries(run.parameters(), run.filters());
        orderEntries(book, entries, exits.valueAt(row, op), byCertification, labels);
    }
}

// The page header's filter captions, as the report prints them.
void filtersSheet(Workbook &book, const ReportRun &run)
{
    book.addSheet(sheets::kFilters, {{QStringLiteral("Filtros do relatório"), CellType::Text}});
    const HeaderCaptions c = headerCaptions(run.parameters(), run.filters());
    // Blank captions are left out, so the sheet lists only the filters the header shows.
    for (const QString &caption :
        {c.ppLabel20, c.ppLabel24, c.ppLabel16, c.pplbldestino, c.pplblTipoPeca, c.ppLblProduto})
        if (!caption.trimmed().isEmpty())
            book.addRow({caption});
}

CellType cellType(DrillRows::Kind kind)
{
    switch (kind) {
    case DrillRows::Kind::Id:
        return CellType::Code;
    case DrillRows::Kind::Count:
        return CellType::Count;
    case DrillRows::Kind::Quantity:
        return CellType::Number;
    case DrillRows::Kind::Weight:
        return CellType::Weight;
    case DrillRows::Kind::Date:
        return CellType::Date;
    case DrillRows::Kind::DateTime:
        return CellType::Time;
    case DrillRows::Kind::Text:
        break;
    }
    // Text, and any kind the switch does not list, map to plain text.
    return CellType::Text;
}

// Every exits row's stock lots, each under the row's keys and product; the
// lots of all rows are read at once (a statement per row would read the
// month's exits again for each).
void lotsSheet(Workbook &book, ReportRun &run, db::Connection &connection, const WorkbookProgress &progress)
{
    const db::ClientDataset &exits = run.data().cds_Relatorio();
    // Progress starts at 0 before the single read of every row's lots.
    if (progress)
        progress(0, exits.recordCount());
    const LotsOfRows lots = lotsBehindEveryRow(connection, run.parameters(), run.filters(), exits);
    const Fields keys(
        exits, {"OP", "HABILITACAO", "ID_LOTE_SEPARACAO", "DESTINO", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO"});
    std::vector<report::WorkbookColumn> columns{{QStringLiteral("O.P."), CellType::Code},
        {QStringLiteral("Habilitação"), CellType::Text}, {QStringLiteral("Lote EUA"), CellType::Code},
        {QStringLiteral("Destino"), CellType::Text}, {QStringLiteral("Produto"), CellType::Code},
        {QStringLiteral("Descrição"), CellType::Text}};
    for (const DrillRows::Column &c : lots.columns)
        columns.push_back({c.caption, cellType(c.kind)});
    book.addSheet(sheets::kLots, std::move(columns));
    for (int row = 0; row < exits.recordCount(); ++row) {
        QList<QVariant> prefix;
        for (std::size_t k = 0; k < 6; ++k)
            prefix << keys.at(row, k);
        // lots.rows is indexed by exits row, so each lot line gets its own row's six keys as
        // prefix.
        for (const QList<QVariant> &lot : lots.rows[std::size_t(row)])
            book.addRow(prefix + lot);
        if (progress)
            progress(row + 1, exits.recordCount());
    }
}

}  // namespace

QStringList writeReportWorkbook(
    ReportRun &run, const QString &path, db::Connection *lotsOn, const WorkbookProgress &lotsProgress)
{
    Workbook book(path);
    const ReportTotals labels = reportTotals();
    // The sheets go in this order: exits, entries, filters, then lots.
    exitsSheet(book, run.data().cds_Relatorio(), labels);
    entriesSheet(book, run, labels);
    filtersSheet(book, run);
    if (lotsOn)
        lotsSheet(book, run, *lotsOn, lotsProgress);
    // Commit comes last, so an error in any sheet leaves no finished file at the path.
    book.commit();
    return book.warnings();
}

}  // namespace r20
