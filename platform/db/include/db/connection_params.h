// The connection's ordered name/value parameter list. Names are compared
// without regard to case and keep the spelling they were first set with.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace db {

class ConnectionParams {
public:
    // Well-known names.
    static inline const QString DriverID = QStringLiteral("DriverID");
    static inline const QString Database = QStringLiteral("Database");
    static inline const QString UserName = QStringLiteral("User_Name");
    static inline const QString Password = QStringLiteral("Password");
    // The dialect the server takes statements in, for a driver that serves
    // more than one ("oracle", "sqlite"); empty: the driver's own default.
    static inline const QString SqlDialect = QStringLiteral("SQL DIALECT");
    // "permitido": an ODBC connection opens even while the driver manager's
    // trace is on (which then records the statements); empty: it is refused.
    static inline const QString OdbcTrace = QStringLiteral("ODBC TRACE");
    // The password of the role the session enables as soon as it is open,
    // given to the driver's connect only (Connection::setBeforeConnect): a
    // driver that checks role passwords itself may check it while it checks
    // the login. It enables nothing, and no driver sends it anywhere.
    static inline const QString RolePassword = QStringLiteral("Role_Password");

    // Setting an existing name replaces its value in place; a new name is appended.
    void set(const QString &name, const QString &value);
    // The value, or an empty text when absent.
    QString value(const QString &name) const;
    bool contains(const QString &name) const;
    bool remove(const QString &name);
    void clear() { items_.clear(); }

    int count() const { return int(items_.size()); }
    QString nameAt(int i) const { return items_.at(i).first; }
    QString valueAt(int i) const { return items_.at(i).second; }
    QStringList names() const;

    bool operator==(const ConnectionParams &o) const;

private:
    int indexOf(const QString &name) const;
    QList<std::pair<QString, QString>> items_;
};

}  // namespace db
