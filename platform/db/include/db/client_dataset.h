// An in-memory dataset: loads the whole result of a query (its provider),
// then navigates, reads fields by name and edits values in memory.
// Edits never reach the database.
#pragma once

#include "db/field.h"
#include "db/params.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {

class Query;

class ClientDataset {
public:
    ClientDataset() = default;
    explicit ClientDataset(Query &provider) : provider_(&provider) {}

    // The query whose result open() loads. Not owned; must outlive the dataset's use.
    void setProvider(Query *provider) { provider_ = provider; }
    Query *provider() const noexcept { return provider_; }
    // The provider's parameters: re-bind them, then close() and open() again.
    Params &params();

    // Runs the provider query, loads every row, closes the provider's cursor
    // and stands on the first record. Throws DbError (no provider, database error);
    // on failure the dataset stays closed.
    void open();
    // Drops the rows and any pending edit.
    void close();
    bool isOpen() const noexcept { return open_; }
    // Takes the rows another dataset loaded, its provider perhaps on another
    // session, and stands on the first as open() would; the other is left closed.
    void takeRows(ClientDataset &from);
    // Shares another dataset's rows (copied only when one of them edits)
    // and stands on the first, as open() would; the other is left as it was.
    void copyRows(const ClientDataset &from);
    void reopen()
    {
        close();
        open();
    }

    // Navigation. recNo is 1-based, 0 when the dataset is empty or closed.
    // Moving while editing posts the edit first.
    void first();
    void last();
    void next();   // past the last record: eof() turns true and the record stays the last
    void prior();  // before the first: bof() turns true and the record stays the first
    bool eof() const noexcept { return eof_; }
    bool bof() const noexcept { return bof_; }
    bool isEmpty() const noexcept { return rows_.isEmpty(); }
    int recordCount() const noexcept { return int(rows_.size()); }
    int recNo() const noexcept { return rows_.isEmpty() ? 0 : current_ + 1; }
    void setRecNo(int recNo);  // 1..recordCount(); throws DbError otherwise

    // Fields of the current record (throws DbError when closed, empty or the name is unknown).
    const QList<FieldDef> &fieldDefs() const noexcept { return defs_; }
    int fieldCount() const noexcept { return int(defs_.size()); }
    int fieldIndex(const QString &name) const;  // case-insensitive; -1 when unknown
    Field field(int index) const;
    Field fieldByName(const QString &name) const;
    // Direct access for views and the report engine (row 0-based).
    const QVariant &valueAt(int row, int column) const;

    // In-memory edit of the current record: edit(), setFieldValue()..., post() or cancel().
    void edit();
    void setFieldValue(const QString &name, const QVariant &value);  // implies edit()
    void post();
    void cancel();
    bool isEditing() const noexcept { return editing_; }

private:
    int requireField(const QString &name) const;
    void requireRecord() const;
    void postIfEditing();

    Query *provider_ = nullptr;
    QList<FieldDef> defs_;
    QList<QList<QVariant>> rows_;
    QList<QVariant> editBuffer_;
    int current_ = 0;
    bool open_ = false;
    bool eof_ = true;
    bool bof_ = true;
    bool editing_ = false;
};

}  // namespace db
