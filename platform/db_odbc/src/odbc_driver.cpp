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

// The value of attribute in an ODBC connection string, braces taken off;
// empty when it is not there.
QString attributeValue(const QString &connection, const char *attribute)
{
    const QRegularExpression re(
        QStringLiteral("(?:^|;)\\s*%1\\s*=\\s*(\\{(?:[^}]|\\}\\})*\\}|[^;]*)").arg(QLatin1String(attribute)),
        QRegularExpression::CaseInsensitiveOption);
    const QString value = re.match(connection).captured(1).trimmed();
    if (value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}')))
        return value.mid(1, value.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
    return value;
}

// How long a SQLite file locked by a writer is waited for, as the embedded
// driver waits, in the SQLite ODBC driver's Timeout (milliseconds).
constexpr int kSqliteBusyTimeoutMs = 5000;

QString odbcTarget(const db::ConnectionParams &params)
{
    const QString target
        = params.value(db::ConnectionParams::Database).trimmed().mid(int(sizeof(kOdbcPrefix) - 1));
    return target.contains(QLatin1Char('=')) ? target : QStringLiteral("DSN=") + braced(target);
}

// The connection string for the parameters. In the "sqlite" dialect the
// connection loads the dialect's extension, steps through results (the
// SQLite ODBC driver would otherwise read a whole result before the first
// row), never creates the file, and waits for a writer's lock as the
// embedded driver does. The login is not sent there: the SQLite driver would
// take PWD for a file encryption key; the extension checks it against the
// plant file. Elsewhere the password goes braced, whatever it holds: the
// driver manager's trace masks a value up to its first ';' only.
QString connectionString(const db::ConnectionParams &params, const QString *sqliteExtension)
{
    QString text = odbcTarget(params);
    if (sqliteExtension) {
        text += QStringLiteral(";LoadExt=") + braced(*sqliteExtension);
        if (!namesAttribute(text, "StepAPI"))
            text += QStringLiteral(";StepAPI=1");
        if (!namesAttribute(text, "NoCreat"))
            text += QStringLiteral(";NoCreat=1");
        if (!namesAttribute(text, "Timeout"))
            text += QStringLiteral(";Timeout=%1").arg(kSqliteBusyTimeoutMs);
        return text;
    }
    const QString user = params.value(db::ConnectionParams::UserName);
    const QString password = params.value(db::ConnectionParams::Password);
    if (!user.isEmpty())
        text += QStringLiteral(";UID=") + braced(user);
    if (!password.isEmpty()) {
        QString p = password;
        p.replace(QLatin1Char('}'), QStringLiteral("}}"));
        text += QStringLiteral(";PWD={") + p + QLatin1Char('}');
    }
    return text;
}

// A plant file named in the connection string that is not there is told as
// such (and the driver, with NoCreat, never creates it).
void checkSqliteFile(const db::ConnectionParams &params)
{
    const QString file = attributeValue(odbcTarget(params), "Database");
    if (!file.isEmpty() && !QFileInfo::exists(file))
        throw db::DbError(QStringLiteral("ORA-12154: banco de dados da planta não encontrado: %1; confira o "
                                         "Database em SERVER NAME")
                              .arg(QDir::toNativeSeparators(file)),
            12154);
}

// The driver manager's trace writes every statement and bound text to a file
// others may read. A connection is refused under it unless the deployment
// allows it (ConnectionParams::OdbcTrace).
void refuseTraced(const Handle &connection, const db::ConnectionParams &params)
{
    SQLUINTEGER trace = SQL_OPT_TRACE_OFF;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(connection.get(), SQL_ATTR_TRACE, &trace, 0, nullptr))
        || trace != SQL_OPT_TRACE_ON)
        return;
    if (params.value(db::ConnectionParams::OdbcTrace)
            .trimmed()
            .compare(QLatin1String("permitido"), Qt::CaseInsensitive)
        == 0)
        return;
    throw db::DbError(QStringLiteral(
        "O rastreamento (trace) do gerenciador de drivers ODBC está ligado: a conexão não foi aberta, para "
        "que senhas e comandos não fiquem gravados no arquivo de rastreamento. Desligue Trace no "
        "odbcinst.ini ou, se o rastreamento for mesmo preciso, defina ODBC TRACE=permitido no r20.conf."));
}

// SET ROLE on a plant on PostgreSQL: the plant's routine checks the role's
// password and enables it for the session (PostgreSQL's own SET ROLE takes
// no password).
constexpr char kPostgresqlEnableRole[] = "SELECT quelm.r20_enable_role(?, ?)";

enum class Dialect { Oracle, Sqlite, Postgresql };

Dialect dialectOf(const db::ConnectionParams &params)
{
    const QString dialect = params.value(db::ConnectionParams::SqlDialect).trimmed().toLower();
    if (dialect.isEmpty() || dialect == QLatin1String("oracle"))
        return Dialect::Oracle;
    if (dialect == QLatin1String("sqlite"))
        return Dialect::Sqlite;
    if (dialect == QLatin1String("postgresql"))
        return Dialect::Postgresql;
    throw db::DbError(QStringLiteral("Dialeto SQL \"%1\" não é oferecido pela conexão ODBC; use \"oracle\", "
                                     "\"sqlite\" ou \"postgresql\"")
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
    if (dialect == Dialect::Postgresql && !sqlite_.catalog)
        throw db::DbError(QStringLiteral("O dialeto SQL \"postgresql\" não está disponível neste programa"));
    const QString extension = dialect == Dialect::Sqlite ? sqliteExtension(sqlite_) : QString();
    if (dialect == Dialect::Sqlite)
        checkSqliteFile(params);
    auto s = std::make_shared<SessionState>();
    s->secrets.password = params.value(db::ConnectionParams::Password);
    s->secrets.sqliteFile = dialect == Dialect::Sqlite;
    s->secrets.postgresql = dialect == Dialect::Postgresql;
    s->environment = Handle(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    check(SQLSetEnvAttr(s->environment.get(), SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0),
        s->environment, s->secrets);
    s->connection = Handle(SQL_HANDLE_DBC, s->environment.get());
    refuseTraced(s->connection, params);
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
    if (dialect == Dialect::Postgresql) {
        s->translator = std::make_unique<oracle_sql::Translator>(*s->catalog, oracle_sql::Target::Postgresql);
        s->enableRoleStatement = QLatin1String(kPostgresqlEnableRole);
        return std::make_unique<OdbcSession>(std::move(s));
    }
    s->translator = std::make_unique<oracle_sql::Translator>(*s->catalog);
    s->enableRoleStatement = sqlite_.enableRole;
    auto session = std::make_unique<OdbcSession>(std::move(s));
    try {
        session->runNative(sqlite_.logon,
            {params.value(db::ConnectionParams::UserName), params.value(db::ConnectionParams::Password)});
    } catch (const db::DbError &e) {
        // The driver goes on when the extension does not start, and tells why
        // only on its standard error: the logon then finds no function.
        if (e.message().contains(QLatin1String("no such function"), Qt::CaseInsensitive))
            throw session->extensionFailure(extension);
        throw;
    }
    return session;
}

void registerOdbcDriver(SqliteDialect sqlite)
{
    db::DriverRegistry::instance().add(
        QStringLiteral("odbc"), std::make_shared<OdbcDriver>(std::move(sqlite)));
}

}  // namespace db_odbc
