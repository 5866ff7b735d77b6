#include "plantdb/demo/table_writer.h"

#include <sqlite3.h>

#include <stdexcept>

namespace plantdb::demo {

TableWriter::TableWriter(sqlite3 *db, const std::string &table, const std::vector<std::string> &columns)
    : db_(db), table_(table), columnCount_(columns.size())
{
    std::string sql = "INSERT INTO " + table + " (";
    std::string marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + columns[i];
        marks += (i ? ", ?" : "?");
    }
    sql += ") VALUES (" + marks + ")";
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
        throw std::runtime_error(table + ": " + sqlite3_errmsg(db));
}

TableWriter::~TableWriter() { sqlite3_finalize(stmt_); }

void TableWriter::insert(std::initializer_list<Value> values)
{
    if (values.size() != columnCount_)
        throw std::logic_error(table_ + ": wrong number of values");
    int index = 1;
    for (const Value &v : values) {
        int rc = SQLITE_OK;
        if (std::holds_alternative<Null>(v)) {
            rc = sqlite3_bind_null(stmt_, index);
        } else if (const auto *i = std::get_if<std::int64_t>(&v)) {
            rc = sqlite3_bind_int64(stmt_, index, *i);
        } else if (const auto *d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt_, index, *d);
        } else if (const auto *s = std::get_if<std::string>(&v)) {
            rc = s->empty() ? sqlite3_bind_null(stmt_, index)
                            : sqlite3_bind_text(stmt_, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else if (const auto *b = std::get_if<QByteArray>(&v)) {
            rc = b->isNull() ? sqlite3_bind_null(stmt_, index)
                             : sqlite3_bind_blob(stmt_, index, b->constData(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw std::runtime_error(table_ + ": " + sqlite3_errmsg(db_));
        ++index;
    }
    const int rc = sqlite3_step(stmt_);
    const std::string error = rc == SQLITE_DONE ? std::string() : table_ + ": " + sqlite3_errmsg(db_);
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(error);
    ++rows_;
}

}  // namespace plantdb::demo
