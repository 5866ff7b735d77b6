#include "session/U_Global_Library.h"
#include "session/SessionStatements.h"

#include "session/Company.h"
#include "session/DeploymentSettings.h"
#include "session/RoleStatement.h"

#include "db/connection_params.h"
#include "db/db_error.h"
#include "db/query.h"

TGlobal_Library *Global_Library = nullptr;

TGlobal_Library::TGlobal_Library(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("Global_Library"));
    DBXConnection.params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
    DBXConnection.setBeforeConnect(&TGlobal_Library::DBXConnectionBeforeConnect);
    DBXConnection.setAfterConnect([this](db::Connection &c) { DBXConnectionAfterConnect(c); });
    FormCreate();
}

TGlobal_Library::~TGlobal_Library()
{
    DBXConnection.close();
}

void TGlobal_Library::FormCreate()
{
    DBXConnection.close();
}

double TGlobal_Library::DefaultCompany() const
{
    return session::companyFromText(DBXConnection.params().value(DefaultCompanyParam));
}

namespace {

// Runs one statement of the set-up. The database's message goes on, but never
// with the secret in it.
void executeMasked(db::Query &query, const QString &secret)
{
    try {
        query.execSQL();
    } catch (const db::DbError &e) {
        if (secret.isEmpty() || !e.message().contains(secret))
            throw;
        QString message = e.message();
        message.replace(secret, QStringLiteral("********"));
        throw db::DbError(message, e.oraCode());
    }
}

}  // namespace

void TGlobal_Library::DBXConnectionBeforeConnect(db::ConnectionParams &params)
{
    // The role's password goes with the login, so that the plant may check
    // both at once. Only a hint: the role is enabled after the login, and a
    // deployment without its password fails there with its own message.
    try {
        params.set(db::ConnectionParams::RolePassword, session::DeploymentSettings::rolePassword());
    } catch (const std::exception &) {
        params.remove(db::ConnectionParams::RolePassword);
    }
}

void TGlobal_Library::DBXConnectionAfterConnect(db::Connection &connection)
{
    const double company = DefaultCompany();
    db::Query query(connection);

    const QString password = session::DeploymentSettings::rolePassword();
    query.setSql(session::roleStatement(password));
    executeMasked(query, password);
    query.sql().clear();

    query.setSql(session::kSetNls);
    executeMasked(query, password);

    query.setSql(session::kSetEmpresa);
    query.params().setFloat(QStringLiteral("empresa"), company);
    executeMasked(query, password);
}

void TGlobal_Library::SetEmpresa(double empresa)
{
    session::checkedCompany(empresa);
    db::Query query(DBXConnection);
    query.setSql(session::kSetEmpresa);
    query.params().setFloat(QStringLiteral("empresa"), empresa);
    query.execSQL();
}
