/*
 * Inserts rows into one SQLite table through a single prepared statement whose column list comes
 * from the first row. Each later row must name the same columns in the same order. Values are
 * bound by type, and rows_ counts successful inserts.
 */
#include "plantdb/demo/table_writer.h"

#include <sqlite3.h>

#include <stdexcept>

namespace plantdb::demo {

TableWriter::TableWriter(sqlite3 *db, const std::string &table) : db_(db), table_(table)
{}

void TableWriter::prepare(std::span<const Field> row)
{
    // A row {a, b} gives "INSERT INTO t (a, b) VALUES (?, ?)". columns_ fills inside the loop, so
    // its emptiness marks the first column.
    std::string sql = "INSERT INTO " + table_ + " (";
    std::string marks;
    for (const Field &f : row) {
        sql += (columns_.empty() ? "" : ", ") + std::string(f.column);
        marks += (columns_.empty() ? "?" : ", ?");
        columns_.emplace_back(f.column);
    }
    sql += ") VALUES (" + marks + ")";
    // PERSISTENT marks the statement for reuse across many inserts.
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
        throw std::runtime_error(table_ + ": " + sqlite3_errmsg(db_));
}

TableWriter::~TableWriter()
{
    sqlite3_finalize(stmt_);
}

void TableWriter::insert(std::span<const Field> row)
{
    if (!stmt_)
        prepare(row);
    // A differing count or any differing name throws, so placeholders never shift.
    if (row.size() != columns_.size())
        throw std::logic_error(table_ + ": a row names other columns than the first");
    int index = 1;
    for (const Field &f : row) {
        if (columns_[static_cast<std::size_t>(index - 1)] != f.column)
            throw std::logic_error(table_ + ": a row names other columns than the first");
        const Value &v = f.value;
        int rc = SQLITE_OK;
        if (std::holds_alternative<Null>(v)) {
            rc = sqlite3_bind_null(stmt_, index);
        } else if (const auto *i = std::get_if<std::int64_t>(&v)) {
            rc = sqlite3_bind_int64(stmt_, index, *i);
        } else if (const auto *d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt_, index, *d);
        } else if (const auto *s = std::get_if<std::string>(&v)) {
            // An empty string is stored as NULL, and so is a null QByteArray below, while an empty
            // but non-null array stays an empty blob.
            rc = s->empty()
                ? sqlite3_bind_null(stmt_, index)
                : sqlite3_bind_text(stmt_, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else if (const auto *b = std::get_if<QByteArray>(&v)) {
            rc = b->isNull() ? sqlite3_bind_null(stmt_, index)
                             : sqlite3_bind_blob(
                                 stmt_, index, b->constData(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw std::runtime_error(table_ + ": " + sqlite3_errmsg(db_));
        ++index;
    }
    const int rc = sqlite3_step(stmt_);
    // The message is taken before the reset, which may change it. Reset and clear run even on
    // failure so the statement stays usable.
    const std::string error = rc == SQLITE_DONE ? std::string() : table_ + ": " + sqlite3_errmsg(db_);
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(error);
    ++rows_;
}

}  // namespace plantdb::demo
