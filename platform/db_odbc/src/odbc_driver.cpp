#include "db_odbc/odbc_driver.h"

#include "odbc_session.h"

#include <QDir>
#include <QFileInfo>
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

bool namesAttribute(const QString &connection, const char *attribute)
{
    const QRegularExpression re(QStringLiteral("(^|;)\\s*%1\\s*=").arg(QLatin1String(attribute)),
        QRegularExpression::CaseInsensitiveOption);
    return connection.contains(re);
}

// The connection string for the parameters. In the "sqlite" dialect the
// connection loads the dialect's extension and steps through results (the
// SQLite ODBC driver would otherwise read a whole result before the first
// row). The login is not sent there: the SQLite driver would take PWD for a
// file encryption key; the extension checks it against the plant file.
QString connectionString(const db::ConnectionParams &params, const QString *sqliteExtension)
{
    const QString target
        = params.value(db::ConnectionParams::Database).trimmed().mid(int(sizeof(kOdbcPrefix) - 1));
    QString text = target.contains(QLatin1Char('=')) ? target : QStringLiteral("DSN=") + braced(target);
    if (sqliteExtension) {
        text += QStringLiteral(";LoadExt=") + braced(*sqliteExtension);
        if (!namesAttribute(text, "StepAPI"))
            text += QStringLiteral(";StepAPI=1");
        return text;
    }
    const QString user = params.value(db::ConnectionParams::UserName);
    const QString password = params.value(db::ConnectionParams::Password);
    if (!user.isEmpty())
        text += QStringLiteral(";UID=") + braced(user);
    if (!password.isEmpty())
        text += QStringLiteral(";PWD=") + braced(password);
    return text;
}

enum class Dialect { Oracle, Sqlite };

Dialect dialectOf(const db::ConnectionParams &params)
{
    const QString dialect = params.value(db::ConnectionParams::SqlDialect).trimmed().toLower();
    if (dialect.isEmpty() || dialect == QLatin1String("oracle"))
        return Dialect::Oracle;
    if (dialect == QLatin1String("sqlite"))
        return Dialect::Sqlite;
    throw db::DbError(
        QStringLiteral("Dialeto SQL \"%1\" não é oferecido pela conexão ODBC; use \"oracle\" ou \"sqlite\"")
            .arg(dialect));
}

// The extension the "sqlite" dialect loads, checked before the driver is
// asked, so that a missing file is told as such and not as the driver's
// failure to load something.
QString sqliteExtension(const SqliteDialect &sqlite)
{
    if (!sqlite.catalog || sqlite.extensionPath.isEmpty() || sqlite.logon.isEmpty())
        throw db::DbError(QStringLiteral("O dialeto SQL \"sqlite\" não está disponível neste programa"));
    if (!QFileInfo(sqlite.extensionPath).isFile())
        throw db::DbError(
            QStringLiteral("A extensão de funções SQL não foi encontrada: %1; reinstale o programa")
                .arg(QDir::toNativeSeparators(sqlite.extensionPath)));
    return sqlite.extensionPath;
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
    const Dialect dialect = dialectOf(params);
    const QString extension = dialect == Dialect::Sqlite ? sqliteExtension(sqlite_) : QString();
    auto s = std::make_shared<SessionState>();
    s->secrets.password = params.value(db::ConnectionParams::Password);
    s->environment = Handle(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    check(SQLSetEnvAttr(s->environment.get(), SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0),
        s->environment, s->secrets);
    s->connection = Handle(SQL_HANDLE_DBC, s->environment.get());
    SQLSetConnectAttr(s->connection.get(), SQL_ATTR_LOGIN_TIMEOUT, SQLPOINTER(kLoginTimeoutSeconds), 0);
    QString text = connectionString(params, dialect == Dialect::Sqlite ? &extension : nullptr);
    const SQLRETURN rc
        = SQLDriverConnectW(s->connection.get(), nullptr, reinterpret_cast<SQLWCHAR *>(text.data()),
            SQLSMALLINT(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    text.fill(QLatin1Char(' '));  // the login's password leaves memory with it
    if (!SQL_SUCCEEDED(rc)) {
        const db::DbError error = diagnosticError(s->connection, s->secrets, true);
        s->connection.reset();  // never connected: nothing to disconnect
        throw error;
    }
    if (dialect == Dialect::Oracle)
        return std::make_unique<OdbcSession>(std::move(s));
    s->catalog = sqlite_.catalog;
    s->translator = std::make_unique<oracle_sql::Translator>(*s->catalog);
    s->enableRoleStatement = sqlite_.enableRole;
    auto session = std::make_unique<OdbcSession>(std::move(s));
    session->runNative(sqlite_.logon,
        {params.value(db::ConnectionParams::UserName), params.value(db::ConnectionParams::Password)});
    return session;
}

void registerOdbcDriver(SqliteDialect sqlite)
{
    db::DriverRegistry::instance().add(
        QStringLiteral("odbc"), std::make_shared<OdbcDriver>(std::move(sqlite)));
}

}  // namespace db_odbc
