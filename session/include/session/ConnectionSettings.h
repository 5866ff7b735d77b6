// The host's connection settings: the text DBSyncXE receives, and the file
// (connection.txt) from which r20-sql and r20-host take the same text.
#pragma once

#include <QByteArray>
#include <QString>

namespace db {
class ConnectionParams;
}

namespace session {

struct ConnectionSettings {
    static inline const QString ServerNameKey = QStringLiteral("SERVER NAME");
    static inline const QString UserNameKey = QStringLiteral("USER NAME");
    static inline const QString PasswordKey = QStringLiteral("PASSWORD");
    static inline const QString DefaultCompanyKey = QStringLiteral("DEFAULT COMPANY");

    QString serverName;
    QString userName;
    QString password;  // a secret: never logged or shown
    QString defaultCompany;

    // Read by the rules of SettingsText; a key that is absent is empty.
    static ConnectionSettings fromText(const QString &text);
    // The host's 8-bit text; null reads as empty.
    static ConnectionSettings fromHostText(const char *text);
    // A settings file, read with readPrivateFile (so refused when unsafe).
    static ConnectionSettings fromFile(const QString &path);

    // Database, User_Name and Password set to the values as they are;
    // "DEFAULT COMPANY" set, or removed when empty. A SERVER NAME that starts
    // with "odbc:" (an ODBC connection string or data source) also takes the
    // deployment's SQL DIALECT (DeploymentSettings::sqlDialect).
    void applyTo(db::ConnectionParams &params) const;
};

}  // namespace session
