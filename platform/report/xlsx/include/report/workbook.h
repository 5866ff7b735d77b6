#pragma once
// A spreadsheet workbook (XLSX) of typed rows, for whoever checks or charts
// a report's figures: each sheet a header row (bold, frozen, with a filter)
// over rows whose cells keep their kind (numbers as numbers, calendar days as
// dates), columns sized to what they hold. Written through OutputFile: under
// a temporary name beside the target, put in place only when complete, and
// an earlier workbook is the only thing it replaces.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace report {

// How a column's cells are written and shown.
enum class CellType {
    Text,    // as it is
    Code,    // a whole number that names something (an order, a product): no separators
    Count,   // a whole number with thousands separators
    Weight,  // three decimals with thousands separators
    Number,  // as many decimals as it has
    Date,    // a calendar day, shown dd/mm/yyyy
    Time,    // a day and its time, shown dd/mm/yyyy hh:mm:ss
};

struct WorkbookColumn {
    QString title;
    CellType type = CellType::Text;
};

class Workbook {
public:
    // Checks the target and opens the temporary file; throws OutputError.
    explicit Workbook(const QString &path);
    // Not committed: nothing is written, whatever stood at the path stays.
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // A new sheet with its header row; the rows that follow go to it. A name
    // the format does not take (too long, reserved characters) is shortened
    // and cleaned, and made unique.
    void addSheet(const QString &name, std::vector<WorkbookColumn> columns);
    // One row of the newest sheet, a value per column; a null value leaves the
    // cell blank, a text under a number column stays a text. `emphasis` writes
    // it bold (a total). Throws OutputError (past the format's row limit, say).
    void addRow(const QList<QVariant> &values, bool emphasis = false);
    // Writes the workbook and gives it its name; throws OutputError.
    void commit();
    // What the user should know of the texts written, one line each: characters
    // the format cannot hold (controls, U+FFFE, U+FFFF, lone surrogates) are
    // written as U+FFFD, and a text past a cell's 32,767 characters is cut
    // with "…"; each kind is counted in one warning.
    QStringList warnings() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace report
