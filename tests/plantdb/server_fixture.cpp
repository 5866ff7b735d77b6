#include "server_fixture.h"

#include "plantdb/embedded_driver.h"
#include "plantdb/password_hash.h"
#include "plantdb/schema.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace plantdbtest {

namespace {
void exec(sqlite3 *db, const QString &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}
}  // namespace

PlantFile::PlantFile() : dir_(std::make_unique<QTemporaryDir>())
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path()).constData(), &db);
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> guard(db, sqlite3_close);
    sqlite3_create_function(
        db, "USER", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context *c, int, sqlite3_value **) { sqlite3_result_null(c); }, nullptr, nullptr);
    plantdb::schema::create(db);
    exec(db,
        QStringLiteral(
            "INSERT INTO quelm_fis__empresa (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES "
            "(1, 'Frigorífico Um', 1234), (2, 'Frigorífico Dois', 4321), (3, 'Frigorífico Três', NULL)"));
    exec(db,
        QStringLiteral("INSERT INTO sys__users VALUES ('ANA', '%1'), ('BRUNO', '%2')")
            .arg(plantdb::hashPassword(Logins::anaPassword), plantdb::hashPassword(Logins::brunoPassword)));
    exec(db,
        QStringLiteral("INSERT INTO sys__roles VALUES ('QUELM_USER', '%1')")
            .arg(plantdb::hashPassword(Logins::rolePassword)));
    exec(db, QStringLiteral("INSERT INTO sys__user_companies VALUES ('ANA', 1), ('ANA', 2), ('BRUNO', 3)"));
}

const PlantFile &PlantFile::shared()
{
    static const PlantFile file;
    return file;
}

db::ConnectionParams params(const QString &database, const QString &user, const QString &password)
{
    plantdb::registerEmbeddedDriver();
    db::ConnectionParams p;
    p.set("DriverID", "Ora");
    p.set("Database", database);
    p.set("User_Name", user);
    p.set("Password", password);
    return p;
}

void prepareSession(db::Connection &c, const QString &rolePassword, double company)
{
    db::Query q(c);
    q.setSql(QStringLiteral("SET ROLE QUELM_USER IDENTIFIED BY ") + rolePassword);
    q.execSQL();
    q.setSql(QStringLiteral("BEGIN QUELM.SET_NLS_PARAMETERS; END;"));
    q.execSQL();
    q.setSql(QStringLiteral("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;"));
    q.params().setFloat(QStringLiteral("empresa"), company);
    q.execSQL();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace plantdbtest
