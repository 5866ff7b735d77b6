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

namespace {

// R20_ROLE_PASSWORD leaves the environment as soon as the settings are read,
// and is kept here for the process: no child process (the print client)
// inherits the secret. Set again, even empty, it replaces what is kept.
QString passwordFromEnvironment()
{
    static QString kept;
    if (qEnvironmentVariableIsSet("R20_ROLE_PASSWORD")) {
        kept = qEnvironmentVariable("R20_ROLE_PASSWORD");
        qunsetenv("R20_ROLE_PASSWORD");
    }
    return kept;
}

}  // namespace

QString DeploymentSettings::rolePassword()
{
    const QString fromEnvironment = passwordFromEnvironment();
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

QString DeploymentSettings::sqlDialect()
{
    const QString configured = qEnvironmentVariable("R20_CONFIG");
    if (!configured.isEmpty())
        return readFromFile(configured, SqlDialectKey).trimmed();
    const QString fallback = defaultFilePath();
    const QFileInfo fallbackInfo(fallback);
    if (fallbackInfo.exists() || fallbackInfo.isSymLink())
        return readFromFile(fallback, SqlDialectKey).trimmed();
    return {};
}

}  // namespace session
