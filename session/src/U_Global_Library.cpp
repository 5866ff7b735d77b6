#include "session/U_Global_Library.h"

#include "session/DeploymentSettings.h"
#include "session/RoleStatement.h"

#include "db/connection_params.h"
#include "db/db_error.h"
#include "db/query.h"

#include <QLocale>

TGlobal_Library *Global_Library = nullptr;

TGlobal_Library::TGlobal_Library(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("Global_Library"));
    DBXConnection.params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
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
    const QString text = DBXConnection.params().value(DefaultCompanyParam);
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    return ok ? value : 0.0;
}

void TGlobal_Library::DBXConnectionAfterConnect(db::Connection &connection)
{
    db::Query query(connection);

    const QString password = session::DeploymentSettings::rolePassword();
    query.setSql(session::roleStatement(password));
    try {
        query.execSQL();
    } catch (const db::DbError &e) {
        // The database's message goes on, but never with the secret in it.
        QString message = e.message();
        if (message.contains(password)) {
            message.replace(password, QStringLiteral("********"));
            throw db::DbError(message, e.oraCode());
        }
        throw;
    }
    query.sql().clear();

    query.setSql(QStringLiteral("BEGIN QUELM.SET_NLS_PARAMETERS; END;"));
    query.execSQL();

    query.setSql(QStringLiteral("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;"));
    query.params().setFloat(QStringLiteral("empresa"), DefaultCompany());
    query.execSQL();
}

void TGlobal_Library::SetEmpresa(double empresa)
{
    db::Query query(DBXConnection);
    query.setSql(QStringLiteral("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;"));
    query.params().setFloat(QStringLiteral("empresa"), empresa);
    query.execSQL();
}
