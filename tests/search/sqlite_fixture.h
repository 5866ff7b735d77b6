// A small SQLite database behind a db::Connection, for the dialog tests: the
// driver hands each statement to SQLite as written and binds the named
// parameters, so the tests see exactly the text the dialogs build.
#pragma once

#include "db/connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace searchtest {

class SqliteFixture {
public:
    // Creates a database file and runs setupSql (several statements) on it.
    explicit SqliteFixture(const QString &setupSql);

    db::Connection &connection() { return *connection_; }
    // Statements run by the connection so far, in order.
    static QStringList &statementLog();

private:
    QTemporaryDir dir_;
    std::unique_ptr<db::Connection> connection_;
};

}  // namespace searchtest
