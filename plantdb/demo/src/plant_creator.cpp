#include "plantdb/demo/plant_creator.h"

#include "plantdb/demo/secrets.h"
#include "plantdb/demo/table_writer.h"
#include "plantdb/password_hash.h"
#include "plantdb/schema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plantdb::demo {
namespace {

std::string local(const QString &path) { return QFile::encodeName(path).toStdString(); }

std::string systemError(const QString &path, const char *what)
{
    return std::string(what) + " " + local(path) + ": " + std::strerror(errno);
}

// Files written under temporary names, removed again unless the creation got
// as far as renaming them into place.
class TemporaryFiles {
public:
    ~TemporaryFiles()
    {
        for (const QString &path : paths_)
            ::unlink(local(path).c_str());
    }
    QString add(const QString &path)
    {
        paths_.push_back(path);
        return path;
    }
    void release() { paths_.clear(); }

private:
    std::vector<QString> paths_;
};

void writePrivateFile(const QString &path, const std::string &content)
{
    const std::string name = local(path);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw CreateError(systemError(path, "cannot create"));
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        errno = savedErrno;
        throw CreateError(systemError(path, "cannot write"));
    }
}

std::string hashSecret(const std::string &secret)
{
    try {
        return plantdb::hashPassword(QString::fromStdString(secret)).toStdString();
    } catch (const std::exception &e) {
        throw CreateError(e.what());
    }
}

struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, SqliteCloser>;

void exec(sqlite3 *db, const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string message = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        throw CreateError(message);
    }
}

void checkForeignKeys(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA foreign_key_check", -1, &stmt, nullptr) != SQLITE_OK)
        throw CreateError(sqlite3_errmsg(db));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> guard(stmt, sqlite3_finalize);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        throw CreateError(std::string("the new database breaks a foreign key of table ") +
                          reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    if (rc != SQLITE_DONE)
        throw CreateError(sqlite3_errmsg(db));
}

void buildDatabase(const QString &path, const CreateRequest &request, const std::string &userPassword,
                   const std::string &rolePassword, CreateResult &result)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(local(path).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK)
        throw CreateError("cannot create " + local(path) + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory"));

    // The file is a private temporary until it is complete, so durability
    // during the build buys nothing.
    exec(db.get(), "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;");
    exec(db.get(), "BEGIN");
    exec(db.get(), std::string(schema::plantDdl()));
    {
        TableWriter users(db.get(), "sys__users", {"username", "password_hash"});
        users.insert({std::string(kAdministrator), hashSecret(userPassword)});
        TableWriter roles(db.get(), "sys__roles", {"role", "password_hash"});
        roles.insert({std::string(schema::kRoleName), hashSecret(rolePassword)});
    }
    if (request.demo) {
        try {
            result.rows = PlantGenerator(*request.demo).populate(db.get(), kAdministrator);
        } catch (const CreateError &) {
            throw;
        } catch (const std::exception &e) {
            throw CreateError(e.what());
        }
    }
    exec(db.get(), "COMMIT");
    checkForeignKeys(db.get());
    exec(db.get(), "ANALYZE");
    sqlite3 *closing = db.release();
    if (sqlite3_close(closing) != SQLITE_OK)
        throw CreateError("cannot close " + local(path));
    // Every workstation reads the plant database; only its owner may change it.
    if (::chmod(local(path).c_str(), 0644) != 0)
        throw CreateError(systemError(path, "cannot set the permissions of"));
}

}  // namespace

CreateResult createPlant(const CreateRequest &request)
{
    if (request.directory.isEmpty())
        throw CreateError("no target folder given");
    if (request.directory.contains(QLatin1Char('\n')) || request.directory.contains(QLatin1Char('\r')))
        throw CreateError("the folder's path holds a line break, which the connection settings cannot carry");
    const QFileInfo dirInfo(request.directory);
    if (dirInfo.exists() && !dirInfo.isDir())
        throw CreateError(local(request.directory) + " exists and is not a folder");
    if (!QDir().mkpath(request.directory))
        throw CreateError("cannot create the folder " + local(request.directory));
    const QDir dir(QFileInfo(request.directory).absoluteFilePath());

    CreateResult result;
    result.databasePath = dir.filePath(QStringLiteral("plant.db"));
    result.connectionPath = dir.filePath(QStringLiteral("connection.txt"));
    result.configPath = dir.filePath(QStringLiteral("r20.conf"));
    result.userName = QString::fromLatin1(kAdministrator);
    if (!request.force) {
        for (const QString &path : {result.databasePath, result.connectionPath, result.configPath}) {
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                throw CreateError(local(path) + " already exists (use --force to replace it)");
        }
    }

    const std::string userPassword = randomSecret(kLoginPasswordLength, kLoginPasswordAlphabet);
    const std::string rolePassword = randomSecret(kRolePasswordLength, kRolePasswordAlphabet);

    TemporaryFiles temporary;
    const QString suffix = QStringLiteral(".%1.partial").arg(::getpid());
    const QString dbTemp = temporary.add(dir.filePath(QStringLiteral(".plant.db") + suffix));
    const QString connectionTemp = temporary.add(dir.filePath(QStringLiteral(".connection.txt") + suffix));
    const QString configTemp = temporary.add(dir.filePath(QStringLiteral(".r20.conf") + suffix));
    for (const QString &path : {dbTemp, connectionTemp, configTemp})
        ::unlink(local(path).c_str());  // left over by a crashed run of this process id

    buildDatabase(dbTemp, request, userPassword, rolePassword, result);
    writePrivateFile(connectionTemp, "SERVER NAME=" + local(result.databasePath) + "\n" +
                                         "USER NAME=" + kAdministrator + "\n" +
                                         "PASSWORD=" + userPassword + "\n" +
                                         "DEFAULT COMPANY=1\n");
    writePrivateFile(configTemp, "ROLE PASSWORD=" + rolePassword + "\n");

    // A journal left beside an old database would be replayed into the new one.
    for (const char *extra : {"-journal", "-wal", "-shm"})
        ::unlink((local(result.databasePath) + extra).c_str());
    const std::pair<QString, QString> moves[] = {{dbTemp, result.databasePath},
                                                 {connectionTemp, result.connectionPath},
                                                 {configTemp, result.configPath}};
    for (const auto &[from, to] : moves) {
        if (::rename(local(from).c_str(), local(to).c_str()) != 0)
            throw CreateError(systemError(to, "cannot move into place"));
    }
    temporary.release();
    return result;
}

}  // namespace plantdb::demo
