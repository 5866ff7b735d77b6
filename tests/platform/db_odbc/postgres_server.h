// A private PostgreSQL cluster for the tests, started and stopped here: its
// own folder, a Unix socket in that folder (no TCP port), password logins,
// and psqlODBC registered in its own odbcinst.ini and odbc.ini.
//
// The server refuses to run as root, so under root the cluster belongs to the
// system user "postgres" and its programs run through runuser.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace r20test {

class PostgresServer {
public:
    static inline const QString User = QStringLiteral("r20");
    static inline const QString Database = QStringLiteral("postgres");  // made by initdb

    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // Creates and starts the cluster; false with error() saying why.
    bool start();
    // Stops the server at once, as a crash or a pulled cable would.
    bool stopImmediately();
    bool isRunning() const { return running_; }
    QString error() const { return error_; }

    // The login's password, made up for this cluster.
    QString password() const { return password_; }
    // An ODBC connection string for the cluster, without the login.
    QString connectionString() const;
    // The data-source name registered for the cluster in the private odbc.ini.
    static QString dataSourceName() { return QStringLiteral("r20_pg"); }
    // Points the driver manager at this cluster's odbcinst.ini and odbc.ini
    // (ODBCSYSINI, ODBCINI). The first cluster of the process decides.
    void registerDataSource() const;

private:
    bool run(const QString &program, const QStringList &args, QString *output = nullptr);

    QTemporaryDir dir_;
    QString password_;
    bool running_ = false;
    QString error_;
};

}  // namespace r20test
