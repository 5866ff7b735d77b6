/*
 * The constructor describes every result column. Unless some column has width 0, it binds
 * per-column arrays so that one SQLFetch fills up to blockRows_ rows; fetch then hands out rows
 * from those buffers, and fetchBlock refills them. With a zero-width column, each fetch instead
 * reads one row's values through readValue. The cursor shares SessionState with its session, and
 * it returns its prepared statement for reuse only after reading to the end without error.
 */
#include "odbc_cursor.h"

#include <algorithm>

namespace db_odbc {

namespace {

// About this many bytes of buffers per block, and never more rows than this.
constexpr SQLLEN kBlockBytes = 1 << 20;
constexpr SQLULEN kMaxBlockRows = 1000;

}  // namespace

OdbcCursor::OdbcCursor(std::shared_ptr<SessionState> s, std::unique_ptr<PreparedStatement> p)
    : state_(std::move(s)), prepared_(std::move(p))
{
    const Handle &stmt = prepared_->stmt;
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(stmt.get(), &count), stmt, state_->secrets);
    SQLLEN rowBytes = 0;
    const oracle_sql::Translation *t = prepared_->translation.get();
    // The translation's column names and types are used only when their counts match the result
    // exactly; otherwise the driver's own descriptions stand.
    const bool named = t && t->columns.size() == std::size_t(count);
    const bool typed = t && t->columnTypes.size() == std::size_t(count);
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
        columns_.push_back(describeColumn(stmt, i, state_->secrets));
        if (named)
            useDeclaredType(columns_.back(), QString::fromStdString(t->columns[i - 1]),
                typed ? QString::fromStdString(t->columnTypes[i - 1]) : QString());
        // A single zero-width column switches the whole cursor to reading one row at a time.
        rowByRow_ = rowByRow_ || columns_.back().width == 0;
        // Each column costs its value width plus one SQLLEN indicator per row.
        rowBytes += columns_.back().width + SQLLEN(sizeof(SQLLEN));
    }
    if (rowByRow_)
        return;
    // Rows per block are about one megabyte divided by the row size, at least 1 and at most 1000.
    // Rows of 4000 bytes give 262 rows per block; rows of 100 bytes would give 10485, which is
    // capped at 1000.
    blockRows_ = std::clamp<SQLULEN>(SQLULEN(kBlockBytes / std::max<SQLLEN>(rowBytes, 1)), 1, kMaxBlockRows);
    // Binding by column puts each column's values one after another in its own buffer, width bytes
    // apart, which is how fetch indexes them.
    check(SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_BIND_TYPE, SQLPOINTER(SQL_BIND_BY_COLUMN), 0), stmt,
        state_->secrets);
    check(SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(blockRows_), 0), stmt,
        state_->secrets);
    // Each SQLFetch writes the number of rows it delivered into fetched_; on the last block this
    // can be fewer than blockRows_.
    check(SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0), stmt, state_->secrets);
    for (SQLUSMALLINT i = 0; i < columns_.size(); ++i) {
        ColumnBuffer &c = columns_[i];
        // The driver writes into these vectors on every SQLFetch, so they are not resized after
        // binding.
        c.data.assign(std::size_t(c.width) * blockRows_, 0);
        c.indicators.assign(blockRows_, 0);
        check(
            SQLBindCol(stmt.get(), SQLUSMALLINT(i + 1), c.cType, c.data.data(), c.width, c.indicators.data()),
            stmt, state_->secrets);
    }
}

OdbcCursor::~OdbcCursor()
{
    // A statement that failed is not offered again, nor one closed before its
    // last row: closing it need not rewind it (the SQLite ODBC driver leaves
    // its statement where the reading stopped, and the next run of it then
    // answers no row at all).
    if (prepared_ && !failed_ && done_)
        state_->keepIdle(std::move(prepared_));
}

QList<db::FieldDef> OdbcCursor::fields() const
{
    QList<db::FieldDef> defs;
    for (const ColumnBuffer &c : columns_)
        defs.append(c.def);
    return defs;
}

bool OdbcCursor::fetchBlock()
{
    const Handle &stmt = prepared_->stmt;
    SQLRETURN rc;
    {
        RunningStatement running(*state_, stmt);
        // A cancelled session skips the driver call and takes SQL_ERROR, which the checks below
        // turn into an exception.
        rc = state_->cancelled ? SQLRETURN(SQL_ERROR) : SQLFetch(stmt.get());
    }
    // End of data marks the cursor done, which lets the destructor offer the statement for reuse.
    if (rc == SQL_NO_DATA) {
        done_ = true;
        return false;
    }
    try {
        state_->checkCancelled();
        check(rc, stmt, state_->secrets);
    } catch (...) {
        // Any failure marks the cursor both done and failed, so later fetch calls return false and
        // the statement is not reused.
        done_ = failed_ = true;
        throw;
    }
    // Row-at-a-time reading has no rows-fetched pointer bound, so one successful fetch counts as
    // one row.
    if (rowByRow_)
        fetched_ = 1;
    next_ = 0;
    return fetched_ > 0;
}

bool OdbcCursor::fetch(QList<QVariant> &row)
{
    if (done_)
        return false;
    // A new block is fetched only after every row of the current one has been returned.
    if (next_ >= fetched_ && !fetchBlock())
        return false;
    row.resize(qsizetype(columns_.size()));
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const ColumnBuffer &c = columns_[i];
        if (rowByRow_) {
            row[qsizetype(i)] = readValue(prepared_->stmt, SQLUSMALLINT(i + 1), c, state_->secrets);
            // In row mode, a numberOrText column that arrives as text is passed through
            // numberOrText.
            if (c.numberOrText && row[qsizetype(i)].typeId() == QMetaType::QString)
                row[qsizetype(i)] = numberOrText(row[qsizetype(i)].toString());
            continue;
        }
        const SQLLEN ind = c.indicators[next_];
        checkFits(c, ind);
        // The value sits in the column buffer at offset width × next_, and its indicator at index
        // next_.
        row[qsizetype(i)] = columnValue(c, c.data.data() + std::size_t(c.width) * next_, ind);
    }
    ++next_;
    return true;
}

}  // namespace db_odbc
