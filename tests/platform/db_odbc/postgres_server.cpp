/*
 * Creates, runs and removes a private PostgreSQL cluster in a temporary folder for the tests.
 * start() writes a password file only its owner may read, runs initdb with scram-sha-256 logins,
 * deletes that file, then starts the server with pg_ctl. Every outside program goes through run(),
 * which records why it failed in error_. running_ turns true only after a successful start, and
 * the destructor and stopImmediately() stop the server only while it is set. connectionString()
 * and registerDataSource() point psqlODBC at the socket folder and port that start() gave the
 * server.
 */
#include "postgres_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <pwd.h>
#include <unistd.h>

namespace r20test {

namespace {

constexpr int kPort = 5432;  // names the socket file in the private folder only

QString randomPassword()
{
    // sizeof counts the terminating NUL, so the bound is sizeof - 1 and the NUL is never drawn: 24
    // characters, each one of 57.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString out;
    for (int i = 0; i < 24; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return out;
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    // A short write counts as a failure, as does a file that will not open.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

}  // namespace

PostgresServer::PostgresServer()
    : dir_(QDir::tempPath() + QStringLiteral("/r20-pg-XXXXXX")), password_(randomPassword())
{}

PostgresServer::~PostgresServer()
{
    // Immediate mode, with no wait for clients; the result is ignored.
    if (running_)
        run(QStringLiteral(R20_PG_BINDIR "/pg_ctl"),
            {QStringLiteral("stop"), QStringLiteral("-D"), dir_.path() + QStringLiteral("/data"),
                QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w")});
}

bool PostgresServer::run(const QString &program, const QStringList &args, QString *output)
{
    QProcess p;
    // Merged channels give a single text to hand back or put in error_. The null stdin means a
    // program that reads input gets end-of-file at once.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setWorkingDirectory(dir_.path());
    // Under root, the program runs as the postgres user: runuser -u postgres -- program args.
    if (geteuid() == 0) {
        p.start(QStringLiteral("runuser"),
            QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program}
                + args);
    } else {
        p.start(program, args);
    }
    // After 120 s the process is killed and reaped.
    if (!p.waitForFinished(120000)) {
        error_ = program + QStringLiteral(" did not finish: ") + p.errorString();
        p.kill();
        p.waitForFinished();
        return false;
    }
    const QString text = QString::fromLocal8Bit(p.readAll());
    if (output)
        *output = text;
    // A crash and a nonzero exit both fail, and *output has already been filled.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = program + QStringLiteral(" failed: ") + text;
        return false;
    }
    return true;
}

bool PostgresServer::start()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder: ") + dir_.errorString();
        return false;
    }
    const QString base = dir_.path();
    const QString pwfile = base + QStringLiteral("/pwfile");
    if (!writeFile(pwfile, password_.toUtf8())
        || !QFile::setPermissions(pwfile, QFile::ReadOwner | QFile::WriteOwner)) {
        error_ = QStringLiteral("cannot write the password file in ") + base;
        return false;
    }
    // The folder and the password file go to postgres, so initdb run through runuser can write the
    // one and read the other. A failed chown reports the same message as a missing user.
    if (geteuid() == 0) {
        const passwd *pw = getpwnam("postgres");
        if (!pw || chown(QFile::encodeName(base).constData(), pw->pw_uid, pw->pw_gid) != 0
            || chown(QFile::encodeName(pwfile).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            error_ = QStringLiteral(
                "the system user postgres is missing (Debian's postgresql package makes it)");
            return false;
        }
    }
    if (!run(QStringLiteral(R20_PG_BINDIR "/initdb"),
            {QStringLiteral("-D"), base + QStringLiteral("/data"), QStringLiteral("-U"), User,
                QStringLiteral("--pwfile=") + pwfile, QStringLiteral("--auth=scram-sha-256"),
                QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")}))
        return false;
    // Deleted once initdb has read it; a failed removal is not checked.
    QFile::remove(pwfile);
    // An empty listen_addresses turns TCP off. The socket lives in base, and its file name is
    // built from the port.
    const QString options = QStringLiteral("-c listen_addresses='' -c unix_socket_directories='%1' -p %2 "
                                           "-c max_connections=60 -c fsync=off")
                                .arg(base)
                                .arg(kPort);
    if (!run(QStringLiteral(R20_PG_BINDIR "/pg_ctl"),
            {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                QStringLiteral("-D"), base + QStringLiteral("/data"), QStringLiteral("-l"),
                base + QStringLiteral("/server.log"), QStringLiteral("-o"), options}))
        return false;
    running_ = true;
    return true;
}

bool PostgresServer::stopImmediately()
{
    if (!running_)
        return true;
    // Cleared before stopping, so the destructor never stops the server a second time, even if
    // this stop fails.
    running_ = false;
    return run(QStringLiteral(R20_PG_BINDIR "/pg_ctl"),
        {QStringLiteral("stop"), QStringLiteral("-D"), dir_.path() + QStringLiteral("/data"),
            QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w")});
}

QString PostgresServer::connectionString() const
{
    // Servername is the socket folder, the same path that unix_socket_directories gives the
    // server.
    return QStringLiteral("Driver={%1};Servername=%2;Port=%3;Database=%4;UseDeclareFetch=1;Fetch=1000")
        .arg(QStringLiteral(R20_PSQLODBC_DRIVER), dir_.path())
        .arg(kPort)
        .arg(Database);
}

void PostgresServer::registerDataSource() const
{
    const QString base = dir_.path();
    writeFile(base + QStringLiteral("/odbcinst.ini"),
        QStringLiteral("[r20 PostgreSQL]\nDriver=%1\n").arg(QStringLiteral(R20_PSQLODBC_DRIVER)).toUtf8());
    writeFile(base + QStringLiteral("/odbc.ini"),
        QStringLiteral("[%1]\nDriver=r20 PostgreSQL\nServername=%2\nPort=%3\nDatabase=%4\n")
            .arg(dataSourceName(), base)
            .arg(kPort)
            .arg(Database)
            .toUtf8());
    qputenv("ODBCSYSINI", QFile::encodeName(base));
    qputenv("ODBCINI", QFile::encodeName(base + QStringLiteral("/odbc.ini")));
}

}  // namespace r20test
