// The R20 report's data as a spreadsheet, for the plant's quality staff to
// check and chart: the exits as the report groups them (order, certification,
// lot, destination, with the destination and order totals), each order's
// entries as the report shows them, the filters of the page header and, when
// asked, every stock lot behind each exits row.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Connection;
}

namespace r20 {

class ReportRun;

// Sheet and column titles, as the workbook shows them.
namespace sheets {
inline const QString kExits = QStringLiteral("Saídas");
inline const QString kEntries = QStringLiteral("Entradas");
inline const QString kFilters = QStringLiteral("Filtros");
inline const QString kLots = QStringLiteral("Lotes");
}  // namespace sheets

// Writes the workbook of a prepared run (its datasets open, as after a
// preview or a PDF): each order's entries come as the report reads them at
// each order (kept from the pages when the run keeps them, queried
// otherwise), and the current exits row is kept. The file is written
// under a temporary name and put in place when complete; throws
// report::OutputError (the file) or the database's error (the entries).
// With `lotsOn` (the run's connection) a last sheet lists the stock lots
// behind every exits row, under that row's keys; `lotsProgress` hears how
// many exits rows of how many have their lots written. Returns the warnings
// of the texts written (Workbook::warnings()).
using WorkbookProgress = std::function<void(int done, int total)>;
QStringList writeReportWorkbook(ReportRun &run, const QString &path, db::Connection *lotsOn = nullptr,
    const WorkbookProgress &lotsProgress = {});

}  // namespace r20
