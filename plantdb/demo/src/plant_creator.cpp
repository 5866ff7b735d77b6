#include "plantdb/demo/plant_creator.h"

#include "plantdb/demo/secrets.h"
#include "plantdb/demo/staging_folder.h"
#include "plantdb/demo/table_writer.h"
#include "plantdb/password_hash.h"
#include "plantdb/schema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plantdb::demo {
namespace {

std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

const char *const kDatabaseName = "plant.db";
const char *const kConnectionName = "connection.txt";
const char *const kConfigName = "r20.conf";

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
        throw CreateError(std::string("the new database breaks a foreign key of table ")
            + reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    if (rc != SQLITE_DONE)
        throw CreateError(sqlite3_errmsg(db));
}

void buildDatabase(const QString &path, const CreateRequest &request, const std::string &userPassword,
    const std::string &rolePassword, CreateResult &result)
{
    sqlite3 *raw = nullptr;
    // The file exists already, empty, with its final mode; SQLite only fills it.
    const int rc
        = sqlite3_open_v2(local(path).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK)
        throw CreateError("não foi possível criar o banco de dados: "
            + std::string(raw ? sqlite3_errmsg(raw) : "sem memória"));

    // The file is a private temporary until it is complete, so durability
    // during the build buys nothing.
    exec(db.get(), "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;");
    exec(db.get(), "BEGIN");
    exec(db.get(), std::string(schema::plantDdl()));
    {
        TableWriter users(db.get(), "sys__users");
        users.insert(
            {{"username", std::string(kAdministrator)}, {"password_hash", hashSecret(userPassword)}});
        TableWriter roles(db.get(), "sys__roles");
        roles.insert({{"role", std::string(schema::kRoleName)}, {"password_hash", hashSecret(rolePassword)}});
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
        throw CreateError("não foi possível fechar o banco de dados novo");
}

gid_t groupId(const QString &group)
{
    if (group.isEmpty())
        return static_cast<gid_t>(-1);
    const std::string name = group.toStdString();
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group *found = nullptr;
    const int error = ::getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
    if (error != 0 || !found)
        throw CreateError("o grupo '" + name + "' não existe neste sistema");
    return found->gr_gid;
}

// A journal beside the old database means a write to it was cut short: SQLite
// would roll it back on the next open, so it is part of the old plant and must
// not be lost or replayed into a new file.
void refuseHotJournal(const QString &databasePath)
{
    for (const char *suffix : {"-journal", "-wal"}) {
        const std::string journal = local(databasePath) + suffix;
        struct stat st {};
        if (::lstat(journal.c_str(), &st) != 0)
            continue;
        if (!S_ISREG(st.st_mode) || st.st_size > 0)
            throw CreateError(local(databasePath) + " tem um diário de transação pendente (" + journal
                + "): o banco precisa de recuperação. Abra-o uma vez com o sqlite3 (ou peça ao "
                  "administrador) antes de substituí-lo; nada foi alterado");
    }
}

void checkTargets(const std::vector<QString> &paths, bool force)
{
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!force)
            throw CreateError(local(path) + " já existe (use --force para substituí-lo)");
        if (info.isDir() && !info.isSymLink())
            throw CreateError(local(path) + " é uma pasta e não pode ser substituído");
    }
}

// The folders a creation makes, the plant's and any missing above it: private
// (0700; 0750 and the plant's group when one is named, so its members reach
// plant.db) whatever the umask. A creation that fails removes them again, so a
// refusal leaves nothing behind; folders that stood before are never touched.
class NewFolders {
public:
    NewFolders(const QString &path, gid_t group)
    {
        const mode_t mode = group == static_cast<gid_t>(-1) ? 0700 : 0750;
        QStringList missing;
        for (QFileInfo at(QFileInfo(path).absoluteFilePath()); !at.exists() && !at.isSymLink();
             at = QFileInfo(at.absolutePath()))
            missing.prepend(at.absoluteFilePath());
        for (const QString &folder : missing) {
            const std::string name = local(folder);
            if (::mkdir(name.c_str(), 0700) != 0)
                throw CreateError("não foi possível criar a pasta " + name + ": " + std::strerror(errno));
            made_.push_back(name);
            if (::chown(name.c_str(), static_cast<uid_t>(-1), group) != 0 || ::chmod(name.c_str(), mode) != 0)
                throw CreateError("não foi possível ajustar a pasta " + name + ": " + std::strerror(errno));
        }
    }
    ~NewFolders()
    {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            ::rmdir(it->c_str());
    }
    NewFolders(const NewFolders &) = delete;
    NewFolders &operator=(const NewFolders &) = delete;
    void keep() { made_.clear(); }

private:
    std::vector<std::string> made_;
};

}  // namespace

CreateResult createPlant(const CreateRequest &request)
{
    if (request.directory.isEmpty())
        throw CreateError("nenhuma pasta de destino informada");
    if (request.directory.contains(QLatin1Char('\n')) || request.directory.contains(QLatin1Char('\r')))
        throw CreateError(
            "o caminho da pasta tem uma quebra de linha, que as configurações de conexão não comportam");
    const QFileInfo dirInfo(request.directory);
    if (dirInfo.exists() && !dirInfo.isDir())
        throw CreateError(local(request.directory) + " existe e não é uma pasta");
    const gid_t group = groupId(request.group);
    NewFolders folders(request.directory, group);
    const QDir dir(QFileInfo(request.directory).absoluteFilePath());

    CreateResult result;
    result.databasePath = dir.filePath(QString::fromLatin1(kDatabaseName));
    result.connectionPath = dir.filePath(QString::fromLatin1(kConnectionName));
    result.configPath = dir.filePath(QString::fromLatin1(kConfigName));
    result.userName = QString::fromLatin1(kAdministrator);

    try {
        StagingFolder staging(dir.path());
        // Checked under the folder's lock, so no other creation changes them meanwhile.
        checkTargets({result.databasePath, result.connectionPath, result.configPath}, request.force);
        refuseHotJournal(result.databasePath);

        const std::string userPassword = randomSecret(kLoginPasswordLength, kLoginPasswordAlphabet);
        const std::string rolePassword = randomSecret(kRolePasswordLength, kRolePasswordAlphabet);
        // The embedded database guards its data by the file's permissions only.
        staging.createFile(kDatabaseName, request.group.isEmpty() ? 0600 : 0640, group);
        buildDatabase(staging.stagedPath(kDatabaseName), request, userPassword, rolePassword, result);
        // An empty plant has no company yet: its files connect with none current (0).
        const std::string company = request.demo ? "1" : "0";
        staging.writeFile(kConnectionName,
            "SERVER NAME=" + local(result.databasePath) + "\n" + "USER NAME=" + kAdministrator + "\n"
                + "PASSWORD=" + userPassword + "\n" + "DEFAULT COMPANY=" + company + "\n",
            0600);
        staging.writeFile(kConfigName, "ROLE PASSWORD=" + rolePassword + "\n", 0600);

        // Checked again right before the move: a journal may have appeared meanwhile.
        refuseHotJournal(result.databasePath);
        staging.commit({kDatabaseName, kConnectionName, kConfigName});
    } catch (const StagingError &e) {
        throw CreateError(e.what());
    }
    folders.keep();
    return result;
}

}  // namespace plantdb::demo
