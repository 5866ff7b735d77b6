// Values between the data layer and ODBC buffers: parameters bound in marker
// order, and the column buffers a cursor fetches into.
#pragma once

#include "odbc_handle.h"

#include "db/field.h"
#include "db/params.h"

#include <QVariant>

#include <memory>
#include <string>
#include <vector>

namespace db_odbc {

// The storage of one statement's parameters; it stays put until the next
// bind() or the statement's end, as ODBC reads it at SQLExecute.
class ParamBuffers {
public:
    ParamBuffers();
    ~ParamBuffers();
    ParamBuffers(const ParamBuffers &) = delete;
    ParamBuffers &operator=(const ParamBuffers &) = delete;

    // Binds params' value of each name, in order, to markers 1, 2, ...
    // sqliteStorage binds numbers and dates as a SQLite database holds them
    // (a binary real, "YYYY-MM-DD HH:MM:SS" text), as the embedded driver
    // binds them; else a number goes as exact decimal text and a date as a
    // timestamp. Throws DbError (ORA-01008 for a name not bound).
    void bind(const Handle &stmt, const std::vector<std::string> &names, const db::Params &params,
        const Secrets &secrets, bool sqliteStorage = false);
    // Frees the values of the last bind(); the statement's markers must be
    // unbound first (SQL_RESET_PARAMS).
    void clear();

private:
    struct Buffer;
    struct Binding;
    static Binding text(Buffer &b, const QString &text);
    static Binding sqliteValue(Buffer &b, const QString &name, const db::TaggedValue &v);
    static Binding serverValue(Buffer &b, const QString &name, const db::TaggedValue &v);
    std::vector<std::unique_ptr<Buffer>> buffers_;
};

// One result column: what the layer reports, and how ODBC delivers it.
struct ColumnBuffer {
    db::FieldDef def;
    SQLSMALLINT cType = SQL_C_WCHAR;
    // Bytes of one value in a block; 0 for a long value (text or binary
    // without a useful limit), read in parts with SQLGetData.
    SQLLEN width = 0;
    std::vector<char> data;
    std::vector<SQLLEN> indicators;
    // A SQLite column of no known type: a value reads as the number it
    // spells when SQLite would spell that number so, else as text.
    bool numberOrText = false;
};

// Column index (1-based) as SQLDescribeCol tells it.
ColumnBuffer describeColumn(const Handle &stmt, SQLUSMALLINT index, const Secrets &secrets);

// The column as its statement's translation knows it: the name and Oracle type
// Oracle would report. A SQLite database holds values of any type in any
// column and its driver describes a computed column as text, so the value is
// asked for in the form the type needs (numbers as exact decimal text, dates
// as their stored text). An empty type keeps what the driver described.
void useDeclaredType(ColumnBuffer &column, const QString &name, const QString &declaredType);

// A text of a numberOrText column as the value SQLite held: an integer or a
// real when the text is SQLite's own spelling of one ("42", "-3", "1.5",
// "1.0e+20"), the text itself otherwise ("0042", "12 kg", "1,5").
QVariant numberOrText(const QString &text);

// Whether a value of ind bytes did not fit the column's buffer (a text also
// needs room for its terminating character). Throws DbError naming the column.
void checkFits(const ColumnBuffer &column, SQLLEN ind);

// The value at p (width bytes, indicator ind) as the layer holds it for the
// column's type. Throws DbError for a value that does not fit.
QVariant columnValue(const ColumnBuffer &column, const char *p, SQLLEN ind);

// Reads a column of the current row with SQLGetData (a long one in parts).
QVariant readValue(
    const Handle &stmt, SQLUSMALLINT index, const ColumnBuffer &column, const Secrets &secrets);

}  // namespace db_odbc
