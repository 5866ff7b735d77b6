#include "db_odbc/odbc_driver.h"

#include "odbc_session.h"

#include <QRegularExpression>

namespace db_odbc {

namespace {

// How long a connection attempt waits for a server that does not answer.
constexpr SQLULEN kLoginTimeoutSeconds = 10;

// A value in an ODBC connection string, braced when it holds what would
// otherwise end or split it (';', '=', braces, blanks at its ends), a '}'
// inside doubled; plain otherwise, as some drivers keep braces of a plain
// user name as part of it.
QString braced(const QString &value)
{
    static const QRegularExpression special(QStringLiteral("[;={}]|^\\s|\\s$"));
    if (!value.contains(special))
        return value;
    QString v = value;
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

QString connectionString(const db::ConnectionParams &params)
{
    const QString target
        = params.value(db::ConnectionParams::Database).trimmed().mid(int(sizeof(kOdbcPrefix) - 1));
    QString text = target.contains(QLatin1Char('=')) ? target : QStringLiteral("DSN=") + braced(target);
    const QString user = params.value(db::ConnectionParams::UserName);
    const QString password = params.value(db::ConnectionParams::Password);
    if (!user.isEmpty())
        text += QStringLiteral(";UID=") + braced(user);
    if (!password.isEmpty())
        text += QStringLiteral(";PWD=") + braced(password);
    return text;
}

void checkDialect(const db::ConnectionParams &params)
{
    const QString dialect = params.value(db::ConnectionParams::SqlDialect).trimmed().toLower();
    if (dialect.isEmpty() || dialect == QLatin1String("oracle"))
        return;
    throw db::DbError(
        QStringLiteral("Dialeto SQL \"%1\" não é oferecido pela conexão ODBC; use \"oracle\"").arg(dialect));
}

}  // namespace

QString OdbcDriver::driverId() const
{
    return QStringLiteral("Ora");
}

bool OdbcDriver::accepts(const db::ConnectionParams &params) const
{
    return params.value(db::ConnectionParams::Database)
        .trimmed()
        .startsWith(QLatin1String(kOdbcPrefix), Qt::CaseInsensitive);
}

std::unique_ptr<db::DriverSession> OdbcDriver::connect(const db::ConnectionParams &params)
{
    checkDialect(params);
    auto s = std::make_shared<SessionState>();
    s->secrets.password = params.value(db::ConnectionParams::Password);
    s->environment = Handle(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    check(SQLSetEnvAttr(s->environment.get(), SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0),
        s->environment, s->secrets);
    s->connection = Handle(SQL_HANDLE_DBC, s->environment.get());
    SQLSetConnectAttr(s->connection.get(), SQL_ATTR_LOGIN_TIMEOUT, SQLPOINTER(kLoginTimeoutSeconds), 0);
    QString text = connectionString(params);
    const SQLRETURN rc
        = SQLDriverConnectW(s->connection.get(), nullptr, reinterpret_cast<SQLWCHAR *>(text.data()),
            SQLSMALLINT(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    text.fill(QLatin1Char(' '));  // the login's password leaves memory with it
    if (!SQL_SUCCEEDED(rc)) {
        const db::DbError error = diagnosticError(s->connection, s->secrets, true);
        s->connection.reset();  // never connected: nothing to disconnect
        throw error;
    }
    return std::make_unique<OdbcSession>(std::move(s));
}

void registerOdbcDriver()
{
    static const bool once = [] {
        db::DriverRegistry::instance().add(QStringLiteral("odbc"), std::make_shared<OdbcDriver>());
        return true;
    }();
    (void)once;
}

}  // namespace db_odbc
