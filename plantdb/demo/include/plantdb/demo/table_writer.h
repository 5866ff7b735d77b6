// Appends rows to one table through a single prepared statement, for bulk
// loads inside one transaction. Rows name their columns, so the order of a
// table's columns lives in the schema only.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace plantdb::demo {

struct Null {};
// A column value. Text is never stored empty: "" goes in as NULL.
using Value = std::variant<Null, std::int64_t, double, std::string, QByteArray>;

// A column, by name, and its value.
struct Field {
    const char *column;
    Value value;
};

class TableWriter {
public:
    TableWriter(sqlite3 *db, const std::string &table);
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    // One row. The first row names the columns every later row names, in
    // the same order (std::logic_error otherwise); columns it leaves out take
    // their defaults. Throws std::runtime_error with SQLite's message.
    void insert(std::span<const Field> row);
    void insert(std::initializer_list<Field> row) { insert(std::span<const Field>(row.begin(), row.size())); }
    std::int64_t rowCount() const { return rows_; }

private:
    void prepare(std::span<const Field> row);

    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
    std::string table_;
    std::vector<std::string> columns_;
    std::int64_t rows_ = 0;
};

}  // namespace plantdb::demo
