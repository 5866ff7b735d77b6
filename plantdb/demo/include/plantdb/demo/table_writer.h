// Appends rows to one table through a single prepared statement, for bulk
// loads inside one transaction.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace plantdb::demo {

struct Null {};
// A column value. Text is never stored empty: "" goes in as NULL.
using Value = std::variant<Null, std::int64_t, double, std::string, QByteArray>;

class TableWriter {
public:
    TableWriter(sqlite3 *db, const std::string &table, const std::vector<std::string> &columns);
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    // One value per column, in the constructor's order. Throws
    // std::runtime_error with SQLite's message.
    void insert(std::initializer_list<Value> values);
    std::int64_t rowCount() const { return rows_; }

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
    std::string table_;
    std::size_t columnCount_;
    std::int64_t rows_ = 0;
};

}  // namespace plantdb::demo
