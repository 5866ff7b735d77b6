// What stands behind a row printed by ppRelatorio: the stock lots of an
// exits row, the deboning weighings of an entries row. The page model names
// the row by its pipeline and index (report::RowLink); this maps that back to
// the run's datasets and asks the drill-down statements.
#pragma once

#include "r20/DrillStatements.h"

#include <QString>

#include <optional>

namespace db {
class Connection;
}

namespace r20 {

class ReportRun;

struct RowDrill {
    enum class Kind { Lots, Weighings };
    Kind kind = Kind::Lots;
    QString title;  // what the row was, as the user reads it
    DrillRows rows;
};

// `row` of `pipeline` (0-based), printed under row `mainRow` of the exits
// when it is an entries row. None for rows of any other pipeline, or a row
// the run no longer holds. Throws the database's error.
std::optional<RowDrill> drillBehind(
    db::Connection &connection, ReportRun &run, const QString &pipeline, int row, int mainRow);

// Whether rows of the pipeline lead anywhere.
bool drillsInto(const QString &pipeline);

}  // namespace r20
