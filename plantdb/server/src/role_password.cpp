/*
 * Finds the role password in an environment variable or in a config file of KEY=value lines. A
 * file that is missing, is not a regular file, or is open to group or others is refused. Each
 * failure throws RolePasswordError with a Portuguese message that names the path.
 */
#include "plantdb/role_password.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace plantdb {

QString RolePassword::defaultConfigPath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/r20/r20.conf");
}

QString RolePassword::configPath()
{
    const QString env = qEnvironmentVariable("R20_CONFIG");
    return env.isEmpty() ? defaultConfigPath() : env;
}

QString RolePassword::fromFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // These checks run before the file is opened. A path that fails stat, is not a regular file,
    // or grants any group or other permission bit throws, and a mode of 0644 is reported as '644'.
    if (::stat(native.constData(), &st) != 0)
        throw RolePasswordError(
            QStringLiteral("Arquivo de configuração %1 não encontrado (ROLE PASSWORD)").arg(path).toStdString());
    if (!S_ISREG(st.st_mode))
        throw RolePasswordError(QStringLiteral("%1 não é um arquivo de configuração").arg(path).toStdString());
    // Like a private key: a secret that others could read is refused outright.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw RolePasswordError(QStringLiteral("O arquivo de configuração %1 pode ser lido por outros usuários "
                                               "(permissões %2); restrinja-o ao dono (chmod 600)")
                                    .arg(path)
                                    .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'))
                                    .toStdString());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw RolePasswordError(
            QStringLiteral("Não foi possível ler %1: %2").arg(path, f.errorString()).toStdString());
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // The key is trimmed and compared ignoring case, and the first matching line decides. Its
        // value is returned untrimmed, while an empty value ends the search and throws as if the
        // key were absent.
        if (line.left(eq).trimmed().compare(QLatin1String("ROLE PASSWORD"), Qt::CaseInsensitive) == 0) {
            const QString value = line.mid(eq + 1);
            if (value.isEmpty())
                break;
            return value;
        }
    }
    throw RolePasswordError(
        QStringLiteral("O arquivo de configuração %1 não define ROLE PASSWORD").arg(path).toStdString());
}

// When R20_CONFIG is set, errors from that file propagate and R20_ROLE_PASSWORD is never read.
// Otherwise the variable is used if it is non-empty, and the default path is read last.
QString RolePassword::load()
{
    // A file named explicitly wins; the variable serves hosts without a file.
    if (!qEnvironmentVariable("R20_CONFIG").isEmpty())
        return fromFile(configPath());
    const QString env = qEnvironmentVariable("R20_ROLE_PASSWORD");
    if (!env.isEmpty())
        return env;
    return fromFile(defaultConfigPath());
}

}  // namespace plantdb
