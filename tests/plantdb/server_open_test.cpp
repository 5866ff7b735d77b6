// Opening a plant database: refused files leave nothing behind, and a whole
// session never writes to the file.
#include "server_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plantdbtest;

namespace {

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The message of the refusal, or "" when the connection opened.
QString refusal(const QString &path)
{
    db::Connection c;
    c.params() = params(path, "ana", Logins::anaPassword);
    try {
        c.open();
    } catch (const db::DbError &e) {
        EXPECT_FALSE(c.isOpen());
        return e.message();
    }
    return {};
}

}  // namespace

TEST(ServerOpen, RefusedFilesAreNamedAndNothingIsCreatedOrChanged)
{
    QTemporaryDir dir;
    const QString textFile = dir.filePath("notes.txt");
    {
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("not a database, just some words\n").repeated(200));
    }
    const QString plainSqlite = dir.filePath("other.db");
    {
        sqlite3 *db = nullptr;
        sqlite3_open(plainSqlite.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    QDir(dir.path()).mkdir("folder.db");
    const QString emptyFile = dir.filePath("empty.db");
    QFile(emptyFile).open(QIODevice::WriteOnly);

    struct Case {
        const char *label;
        QString path;
        const char *expected;
    };
    const Case cases[] = {
        {"missing", dir.filePath("missing/plant.db"), "não encontrado"},
        {"missing file", dir.filePath("plant.db"), "não encontrado"},
        {"text file", textFile, "não é um banco de dados da planta"},
        {"other SQLite database", plainSqlite, "não é um banco de dados da planta"},
        {"empty file", emptyFile, "não é um banco de dados da planta"},
        {"folder", dir.filePath("folder.db"), "não é um banco de dados da planta"},
    };
    const QStringList before = entries(dir.path());
    const QByteArray textBefore = fileBytes(textFile), sqliteBefore = fileBytes(plainSqlite);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString message = refusal(c.path);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.path)) << message.toStdString();
    }
    EXPECT_EQ(entries(dir.path()), before);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    EXPECT_EQ(fileBytes(textFile), textBefore);
    EXPECT_EQ(fileBytes(plainSqlite), sqliteBefore);
    EXPECT_EQ(QFileInfo(emptyFile).size(), 0);
}

TEST(ServerOpen, AnUnreadableFileIsRefused)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("plant.db");
    ASSERT_TRUE(QFile::copy(PlantFile::shared().path(), copy));
    ASSERT_EQ(::chmod(copy.toUtf8().constData(), 0), 0);
    ::chmod(dir.path().toUtf8().constData(), 0755);
    const QByteArray before = fileBytes(copy);
    if (::geteuid() != 0) {
        EXPECT_TRUE(refusal(copy).contains("Sem permissão de leitura")) << refusal(copy).toStdString();
    } else {
        // Root reads every file: try as an ordinary user in a child process.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const QString message = refusal(copy);
            ::_exit(message.contains("Sem permissão de leitura") ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(entries(dir.path()), QStringList{"plant.db"});
    EXPECT_EQ(fileBytes(copy), before);
}

TEST(ServerOpen, AWholeSessionLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("plant.db");
    ASSERT_TRUE(QFile::copy(PlantFile::shared().path(), copy));
    const QByteArray before = fileBytes(copy);
    {
        db::Connection c;
        c.params() = params(copy, "ana", Logins::anaPassword);
        c.setAfterConnect([](db::Connection &conn) { prepareSession(conn); });
        db::Query q(c);
        q.setSql("INSERT INTO QUELM.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )");
        q.params().setInt32("CHAVE", 1).setFloat("DADOS", 10);
        q.execSQL();
        q.setSql("UPDATE QUELM_FIS.EMPRESA SET RAZAO_SOCIAL = 'X'");
        try {
            q.execSQL();
            ADD_FAILURE() << "a plant table was written";
        } catch (const db::DbError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    EXPECT_EQ(fileBytes(copy), before);
    EXPECT_EQ(entries(dir.path()), QStringList{"plant.db"});
}
