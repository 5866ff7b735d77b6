#include "session/ConnectionSettings.h"

#include "session/DeploymentSettings.h"
#include "session/PrivateFile.h"
#include "session/SettingsText.h"

#include "db/connection_params.h"

namespace session {

ConnectionSettings ConnectionSettings::fromText(const QString &text)
{
    const SettingsText settings(text);
    return {settings.value(ServerNameKey), settings.value(UserNameKey), settings.value(PasswordKey),
        settings.value(DefaultCompanyKey)};
}

ConnectionSettings ConnectionSettings::fromHostText(const char *text)
{
    return fromText(text ? QString::fromLocal8Bit(text) : QString());
}

ConnectionSettings ConnectionSettings::fromFile(const QString &path)
{
    return fromText(QString::fromLocal8Bit(readPrivateFile(path)));
}

void ConnectionSettings::applyTo(db::ConnectionParams &params) const
{
    params.set(db::ConnectionParams::Database, serverName);
    params.set(db::ConnectionParams::UserName, userName);
    params.set(db::ConnectionParams::Password, password);
    // A server reached through ODBC takes statements in the deployment's dialect.
    if (serverName.trimmed().startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive)) {
        params.set(db::ConnectionParams::SqlDialect, DeploymentSettings::sqlDialect());
        params.set(db::ConnectionParams::OdbcTrace, DeploymentSettings::odbcTrace());
    } else {
        params.remove(db::ConnectionParams::SqlDialect);
        params.remove(db::ConnectionParams::OdbcTrace);
    }
    if (defaultCompany.isEmpty())
        params.remove(DefaultCompanyKey);
    else
        params.set(DefaultCompanyKey, defaultCompany);
}

}  // namespace session
