#include "session/DeploymentSettings.h"

#include "session/PrivateFile.h"
#include "session/SettingsText.h"

#include <QDir>
#include <QFileInfo>

namespace session {

QString DeploymentSettings::defaultFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/r20/r20.conf");
}

QString DeploymentSettings::readFromFile(const QString &path, const QString &name)
{
    return SettingsText::fromBytes(readPrivateFile(path)).value(name);
}

QString DeploymentSettings::rolePassword()
{
    // Read, never taken out of the environment: the environment is the host
    // process's, shared with its other threads. Child processes that must
    // not inherit the secret are started with an environment that lacks it
    // (childEnvironment).
    const QString fromEnvironment = qEnvironmentVariable(RolePasswordVariable);
    const QString configured = qEnvironmentVariable("R20_CONFIG");
    if (!configured.isEmpty()) {
        const QString fromFile = readFromFile(configured, RolePasswordKey);
        if (fromFile.isEmpty()) {
            throw InputError(QStringLiteral("O arquivo de configuração %1 (R20_CONFIG) não define \"%2\".")
                                 .arg(configured, RolePasswordKey));
        }
        return fromFile;
    }
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;

    const QString fallback = defaultFilePath();
    // A link in its place is read, so that it is refused with a message saying why.
    const QFileInfo fallbackInfo(fallback);
    if (fallbackInfo.exists() || fallbackInfo.isSymLink()) {
        const QString fromFile = readFromFile(fallback, RolePasswordKey);
        if (!fromFile.isEmpty())
            return fromFile;
    }
    throw InputError(QStringLiteral(
        "A configuração \"%1\" não foi encontrada: indique o arquivo de configuração em R20_CONFIG, "
        "defina R20_ROLE_PASSWORD ou crie %2 (legível só pelo dono).")
                         .arg(RolePasswordKey, fallback));
}

QProcessEnvironment DeploymentSettings::childEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(RolePasswordVariable));
    return environment;
}

namespace {

// A setting of the deployment file only (never of the environment): the
// file named by R20_CONFIG, or else the default one when it exists.
QString fileSetting(const QString &name)
{
    const QString configured = qEnvironmentVariable("R20_CONFIG");
    if (!configured.isEmpty())
        return DeploymentSettings::readFromFile(configured, name).trimmed();
    const QString fallback = DeploymentSettings::defaultFilePath();
    const QFileInfo fallbackInfo(fallback);
    if (fallbackInfo.exists() || fallbackInfo.isSymLink())
        return DeploymentSettings::readFromFile(fallback, name).trimmed();
    return {};
}

}  // namespace

QString DeploymentSettings::sqlDialect()
{
    return fileSetting(SqlDialectKey);
}

QString DeploymentSettings::odbcTrace()
{
    return fileSetting(OdbcTraceKey);
}

}  // namespace session
