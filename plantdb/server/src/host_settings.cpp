/*
 * Reads connection settings from KEY=value text, given directly or loaded from a UTF-8 file, and
 * turns them into connection parameters for the "Ora" driver. fromFile only opens and decodes the
 * file and leaves parsing to fromText, and toConnectionParams reads the four fields that fromText
 * fills.
 */
#include "plantdb/host_settings.h"

#include <QFile>

#include <stdexcept>

namespace plantdb {

HostSettings HostSettings::fromText(const QString &text)
{
    HostSettings s;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Lines without '=' are skipped. The key before the first '=' is trimmed and upper-cased,
        // so ' server name =db1' sets serverName to 'db1'. The value keeps everything after that
        // '=', including spaces and any later '='. A repeated key overwrites the earlier value,
        // and unknown keys are ignored.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("SERVER NAME"))
            s.serverName = value;
        else if (key == QLatin1String("USER NAME"))
            s.userName = value;
        else if (key == QLatin1String("PASSWORD"))
            s.password = value;
        else if (key == QLatin1String("DEFAULT COMPANY"))
            s.defaultCompany = value;
    }
    return s;
}

HostSettings HostSettings::fromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler as configurações de conexão %1: %2")
                                     .arg(path, f.errorString())
                                     .toStdString());
    return fromText(QString::fromUtf8(f.readAll()));
}

db::ConnectionParams HostSettings::toConnectionParams() const
{
    db::ConnectionParams p;
    p.set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
    p.set(db::ConnectionParams::Database, serverName);
    p.set(db::ConnectionParams::UserName, userName);
    p.set(db::ConnectionParams::Password, password);
    // DEFAULT COMPANY is passed only when it is non-empty, under the same key the text uses.
    if (!defaultCompany.isEmpty())
        p.set(QStringLiteral("DEFAULT COMPANY"), defaultCompany);
    return p;
}

}  // namespace plantdb
