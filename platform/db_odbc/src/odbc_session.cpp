#include "odbc_session.h"

#include "odbc_cursor.h"

#include "oracle_sql/positional_binds.h"

namespace db_odbc {

SessionState::~SessionState()
{
    if (connection.get() != SQL_NULL_HANDLE)
        SQLDisconnect(connection.get());
    connection.reset();
    environment.reset();
}

void SessionState::cancel()
{
    const std::lock_guard lock(runningLock);
    if (running != SQL_NULL_HSTMT)
        SQLCancel(running);
}

RunningStatement::RunningStatement(SessionState &s, const Handle &stmt) : s_(s)
{
    const std::lock_guard lock(s_.runningLock);
    s_.running = stmt.get();
}

RunningStatement::~RunningStatement()
{
    const std::lock_guard lock(s_.runningLock);
    s_.running = SQL_NULL_HSTMT;
}

OdbcSession::~OdbcSession() = default;

std::unique_ptr<PreparedStatement> OdbcSession::prepare(const QString &statement)
{
    auto p = std::make_unique<PreparedStatement>();
    p->stmt = Handle(SQL_HANDLE_STMT, state_->connection.get());
    const oracle_sql::PositionalStatement positional = oracle_sql::toPositionalBinds(statement.toStdString());
    p->params = positional.params;
    QString sql = QString::fromStdString(positional.sql);
    const Secrets &secrets = state_->secrets;
    check(SQLPrepareW(p->stmt.get(), reinterpret_cast<SQLWCHAR *>(sql.data()), SQLINTEGER(sql.size())),
        p->stmt, secrets);
    return p;
}

qint64 OdbcSession::run(PreparedStatement &p, const db::Params &params)
{
    const Secrets &secrets = state_->secrets;
    p.buffers.bind(p.stmt, p.params, params, secrets);
    SQLRETURN rc;
    {
        RunningStatement running(*state_, p.stmt);
        rc = SQLExecute(p.stmt.get());
    }
    // A searched UPDATE or DELETE that meets no row answers SQL_NO_DATA.
    check(rc, p.stmt, secrets, true);
    SQLLEN count = 0;
    if (rc != SQL_NO_DATA)
        check(SQLRowCount(p.stmt.get(), &count), p.stmt, secrets);
    return std::max<qint64>(count, 0);
}

std::unique_ptr<db::DriverCursor> OdbcSession::openCursor(const QString &statement, const db::Params &params)
{
    auto p = prepare(statement);
    run(*p, params);
    SQLSMALLINT columns = 0;
    check(SQLNumResultCols(p->stmt.get(), &columns), p->stmt, state_->secrets);
    if (columns == 0)
        throw db::DbError(QStringLiteral("A instrução não devolve linhas; execute-a em vez de abri-la"));
    return std::make_unique<OdbcCursor>(state_, std::move(p));
}

qint64 OdbcSession::execute(const QString &statement, const db::Params &params)
{
    auto p = prepare(statement);
    return run(*p, params);
}

void OdbcSession::setAutoCommit(bool on)
{
    check(SQLSetConnectAttr(state_->connection.get(), SQL_ATTR_AUTOCOMMIT,
              SQLPOINTER(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0),
        state_->connection, state_->secrets);
}

qint64 OdbcSession::executeBatch(const QString &statement, const std::vector<db::Params> &rows)
{
    if (rows.empty())
        return 0;
    setAutoCommit(false);
    try {
        auto p = prepare(statement);
        qint64 affected = 0;
        for (const db::Params &row : rows)
            affected += run(*p, row);
        p.reset();
        check(SQLEndTran(SQL_HANDLE_DBC, state_->connection.get(), SQL_COMMIT), state_->connection,
            state_->secrets);
        setAutoCommit(true);
        return affected;
    } catch (...) {
        // The rows already run go with the failure: all or none.
        SQLEndTran(SQL_HANDLE_DBC, state_->connection.get(), SQL_ROLLBACK);
        SQLSetConnectAttr(state_->connection.get(), SQL_ATTR_AUTOCOMMIT, SQLPOINTER(SQL_AUTOCOMMIT_ON), 0);
        throw;
    }
}

QString OdbcSession::nativeSql(const QString &statement)
{
    return maskRolePassword(
        QString::fromStdString(oracle_sql::toPositionalBinds(statement.toStdString()).sql));
}

void OdbcSession::cancel()
{
    state_->cancel();
}

}  // namespace db_odbc
