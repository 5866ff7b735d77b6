// r20-sql's command line:
//   r20-sql [--settings FILE] [--param NAME=VALUE ...] [--translate] [--] STATEMENT
//   r20-sql [--settings FILE] [--param NAME=VALUE ...] --script FILE
#pragma once

#include "db/tagged_value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>

namespace r20sql {

// A command line that cannot be run; the message is Portuguese.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SqlCommand {
    QString settingsPath;
    QList<std::pair<QString, db::TaggedValue>> params;
    bool translate = false;
    bool help = false;
    bool version = false;
    QString statement;
    QString scriptPath;  // --script: several statements in one session
};

// args without the program's name. Everything after a lone "--" is the
// statement, even when it starts with "-" (a "-- comment" line). Throws UsageError.
SqlCommand parseArguments(const QStringList &args);
QString usageText();

// A script's statements: each ends with a line that holds only "/" (blanks
// around it allowed); a last statement without one counts too, blank ones
// do not.
QStringList splitScript(const QString &text);

// A script's bind assignment, "EXEC :NAME := VALUE" (any case, a ";" at the
// end allowed), as Oracle's command-line tools set a bind variable: it sets
// or replaces :NAME for the statements after it, the value in the forms of
// --param. Nothing when the statement is no EXEC of a bind (EXEC of a
// procedure goes to the database); an EXEC :... that is not one line of that
// form, or whose value is none of the forms (a bare word), throws UsageError.
std::optional<std::pair<QString, db::TaggedValue>> bindAssignment(const QString &statement);

// A parameter value typed by its form: "12" an integer (Int32, or Int64 when
// larger), "12.5" or "12,5" a decimal (Float64), "15/12/2026" or
// "15/12/2026 08:30:00" a date-time, "null" (any case) a null, anything else
// text. A value in single quotes is always text ("'12'" is the text 12).
db::TaggedValue valueByForm(const QString &text);

}  // namespace r20sql
