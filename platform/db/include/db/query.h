// A statement on a connection: its text as a list of lines, named parameters,
// execution, and a forward-only cursor with fields by name.
//
// Scope-owned: destroying the query releases its statement on every path.
#pragma once

#include "db/field.h"
#include "db/params.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class Connection;
class DriverCursor;

class Query {
public:
    explicit Query(Connection &connection);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // The text, one entry per line. Callers insert, remove and search lines
    // with QStringList's own API; the statement run is the lines joined by '\n'.
    QStringList &sql() noexcept { return sql_; }
    const QStringList &sql() const noexcept { return sql_; }
    void setSql(const QString &text);  // splits at line breaks
    void setSql(const QStringList &lines) { sql_ = lines; }
    void addLine(const QString &line) { sql_.append(line); }
    QString text() const { return sql_.join(QLatin1Char('\n')); }
    // Index of the first line at or after from that contains needle
    // (case-sensitive), or -1.
    int findLine(const QString &needle, int from = 0) const;

    Params &params() noexcept { return params_; }
    const Params &params() const noexcept { return params_; }
    Query &bind(const QString &name, const TaggedValue &value)
    {
        params_.set(name, value);
        return *this;
    }

    // Runs a statement that returns no rows (DML, PL/SQL block, SET ROLE).
    // Returns the rows affected. Closes an open cursor first. Throws DbError.
    qint64 execSQL();
    // Runs the text once per entry of rows (each a whole parameter list, the
    // query's own params() unused), all or none. Returns the rows affected.
    qint64 execBatch(const std::vector<Params> &rows);

    // Opens the cursor on the first record (eof() when there is none).
    // An open query is closed and opened again. Throws DbError.
    void open();
    void close();
    bool isOpen() const noexcept { return cursor_ != nullptr; }

    bool eof() const noexcept { return eof_; }
    bool isEmpty() const noexcept { return recNo_ == 0 && eof_; }
    // Moves to the next record; at the end eof() turns true. Throws DbError.
    void next();
    int recNo() const noexcept { return recNo_; }  // 1-based; 0 before any record

    // Fields of the open cursor. fieldByName compares without case and throws
    // DbError for an unknown name or a closed query; it reads the current record.
    const QList<FieldDef> &fieldDefs() const noexcept { return defs_; }
    int fieldCount() const noexcept { return int(defs_.size()); }
    int fieldIndex(const QString &name) const;  // -1 when unknown
    Field field(int index) const;
    Field fieldByName(const QString &name) const;
    // The current record's values, one per field.
    const QList<QVariant> &currentRow() const noexcept { return row_; }

    Connection *connection() const noexcept { return connection_; }

private:
    friend class Connection;
    void detachFromConnection();
    void fetchRow();
    Connection &requireConnection() const;

    Connection *connection_;
    QStringList sql_;
    Params params_;
    std::unique_ptr<DriverCursor> cursor_;
    QList<FieldDef> defs_;
    QList<QVariant> row_;
    bool eof_ = true;
    bool untyped_ = false;  // some column still waits for a value to decide its type
    int recNo_ = 0;
};

}  // namespace db
