// r20-report's command line: the R20 report's filters as options, with the
// parameter window's defaults for every filter left out.
#pragma once

#include "r20/ReportParameters.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace r20report {

// A bad option or value; the message names it, in Portuguese.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()), message_(message)
    {}
    const QString &message() const noexcept { return message_; }

private:
    QString message_;
};

// A date range typed as DD/MM/AAAA[:DD/MM/AAAA], or "nenhuma" (the switch off).
struct DateFilter {
    bool off = false;
    QDate from, to;  // both valid unless off
};

struct Options {
    bool help = false;
    bool version = false;
    QString settingsFile;
    QString output;         // PDF file
    QString printer;        // print queue
    QString xlsx;           // the report's data as a workbook
    bool xlsxLots = false;  // the workbook also lists the lots behind the rows
    bool quiet = false;
    bool timings = false;  // the phases' times on standard error at the end
    std::optional<double> company;

    int line = 0;
    std::optional<DateFilter> production;  // absent: the server's date, switch on
    std::optional<DateFilter> slaughter;   // absent: the server's day before, switch off
    QStringList orders;
    QStringList destinations;
    std::optional<QStringList> quarters;  // absent: all three; empty: none
    int product = 0;
    bool groupEntries = false;
    bool signatures = true;
    bool lotBreak = false;
};

// args with the program name first. Throws UsageError.
Options parseArguments(const QStringList &args);
QString helpText();
QString versionText();

// The window's controls as the options fill them; serverToday gives the date
// defaults, as the window's FormShow does. The line's and the product's shown
// texts are the caller's (they come from the database).
r20::ReportParameters reportParameters(const Options &options, const QDate &serverToday);

}  // namespace r20report
