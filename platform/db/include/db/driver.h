// What a database driver offers the data-access layer, and the registry that
// picks a driver for a connection's DriverID.
//
// Drivers take statements in Oracle's dialect as the system writes them
// (the embedded driver translates them; an Oracle driver passes them on).
#pragma once

#include "db/connection_params.h"
#include "db/field.h"
#include "db/params.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// A forward-only result. Destroying it releases the statement.
class DriverCursor {
public:
    virtual ~DriverCursor() = default;
    // Known once the cursor is open; a column without declared type may
    // report FieldType::Unknown until fetch() has seen a value.
    virtual QList<FieldDef> fields() const = 0;
    // Fills row (one QVariant per field) and returns true, or returns false at the end.
    // Throws DbError.
    virtual bool fetch(QList<QVariant> &row) = 0;
};

// One established database session. Each statement commits by itself.
class DriverSession {
public:
    virtual ~DriverSession() = default;
    // Throws DbError (unbound parameter, database error).
    virtual std::unique_ptr<DriverCursor> openCursor(const QString &statement, const Params &params) = 0;
    // INSERT / UPDATE / DELETE, PL/SQL blocks, SET ROLE. Returns the rows affected (0 when none apply).
    virtual qint64 execute(const QString &statement, const Params &params) = 0;
    // One DML statement run once per entry of rows, all or none: a driver that
    // can prepares it once and binds each row inside one transaction, so many
    // rows cost a prepare and a commit, not one each. Returns the rows affected
    // in all. This fallback runs the rows one statement each.
    virtual qint64 executeBatch(const QString &statement, const std::vector<Params> &rows);
    // The SQL the driver would run for statement (for diagnostics; the embedded
    // driver gives its SQLite translation). Never holds a secret.
    virtual QString nativeSql(const QString &statement) = 0;
    // Asks the statement running on this session, from another thread, to
    // stop; it then fails with ORA-01013 and the session stays usable. Safe
    // to call while no statement runs. Drivers that cannot stop a statement
    // leave it to finish. The cancel stands until clearCancel(): a statement
    // or fetch that starts after it fails with ORA-01013 too, so a cancel that
    // lands between two statements is never lost.
    virtual void cancel() {}
    // Lets statements run again after a cancel (the start of a new run).
    virtual void clearCancel() {}
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual QString driverId() const = 0;  // "Ora"
    // Whether this driver serves these parameters (the embedded driver serves a
    // Database that names a file path).
    virtual bool accepts(const ConnectionParams &params) const = 0;
    // Establishes a session or throws DbError (ORA-01017 for a bad login;
    // a clear message for a database that cannot be opened). Never prompts.
    virtual std::unique_ptr<DriverSession> connect(const ConnectionParams &params) = 0;
};

// Process-wide list of drivers. Not thread-safe: register at start-up.
class DriverRegistry {
public:
    static DriverRegistry &instance();

    // A driver registered later is asked first. Registering the same driverId
    // and name twice replaces the earlier one.
    void add(const QString &name, std::shared_ptr<Driver> driver);
    bool has(const QString &name) const;
    // The driver for the parameters' DriverID that accepts them; throws DbError
    // when none does.
    std::shared_ptr<Driver> driverFor(const ConnectionParams &params) const;

private:
    struct Entry {
        QString name;
        std::shared_ptr<Driver> driver;
    };
    std::vector<Entry> entries_;
};

}  // namespace db
