// Opening a plant database: refused files leave nothing behind, and a whole
// session never writes to the file.
#include "ChildProcess.h"
#include "server_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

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

// The helpers used here are declared in server_fixture.h: the connection parameters, the login
// passwords and fileBytes.
TEST(ServerOpen, RefusedFilesAreNamedAndNothingIsCreatedOrChanged)
{
    // QTemporaryDir deletes itself and everything left in it when the test ends, so any stray file
    // a refused open makes would be lost with it; the listing compared at the end is what catches
    // such a file.
    QTemporaryDir dir;
    const QString textFile = dir.filePath("notes.txt");
    {
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 200 copies of the 32-byte line give a 6400-byte file. That is far more than the 100-byte
        // header SQLite reads first, so the whole header is plain text rather than a short read.
        f.write(QByteArray("not a database, just some words\n").repeated(200));
    }
    const QString plainSqlite = dir.filePath("other.db");
    {
        sqlite3 *db = nullptr;
        // A real SQLite file with one unrelated table. SQLite reads it without complaint, so the
        // refusal has to come from the plant's own check of the contents.
        sqlite3_open(plainSqlite.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // A directory whose name looks like a database file.
    QDir(dir.path()).mkdir("folder.db");
    const QString emptyFile = dir.filePath("empty.db");
    // Opening with WriteOnly creates the file with 0 bytes. The temporary QFile closes it again at
    // the end of the statement.
    QFile(emptyFile).open(QIODevice::WriteOnly);

    struct Case {
        const char *label;
        QString path;
        const char *expected;
    };
    // The first two cases differ in whether the parent directory exists. Both must be reported as
    // not found, and neither the directory nor the file may be created.
    const Case cases[] = {
        {"missing", dir.filePath("missing/plant.db"), "não encontrado"},
        {"missing file", dir.filePath("plant.db"), "não encontrado"},
        {"text file", textFile, "não é um banco de dados da planta"},
        {"other SQLite database", plainSqlite, "não é um banco de dados da planta"},
        {"empty file", emptyFile, "não é um banco de dados da planta"},
        {"folder", dir.filePath("folder.db"), "não é um banco de dados da planta"},
    };
    // The snapshot is taken after every fixture exists, so only the open attempts below can change
    // it.
    const QStringList before = entries(dir.path());
    const QByteArray textBefore = fileBytes(textFile), sqliteBefore = fileBytes(plainSqlite);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString message = refusal(c.path);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << message.toStdString();
        // The message must name the path exactly as it was passed in, so the user can tell which
        // file was refused.
        EXPECT_TRUE(message.contains(c.path)) << message.toStdString();
    }
    EXPECT_EQ(entries(dir.path()), before);
    // The entry list at the top level would not show a directory created and then removed, so the
    // missing parent is checked directly.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    EXPECT_EQ(fileBytes(textFile), textBefore);
    EXPECT_EQ(fileBytes(plainSqlite), sqliteBefore);
    // An open that set up the empty file as a new database would write a header and pages into it;
    // the size must stay 0.
    EXPECT_EQ(QFileInfo(emptyFile).size(), 0);
}

// A copy of the shared plant, changed by `damage` (which may keep a
// connection of its own open: it is closed after the check).
struct Damaged {
    const char *label;
    // damage gets the path of the fresh copy. It may store an open handle in *held; the loop rolls
    // that handle back and closes it only after the refusal, so the lock is still held while the
    // open is tried.
    std::function<void(const QString &path, sqlite3 **held)> damage;
    const char *expected;
};

// An ASSERT inside this void helper returns from the helper only; gtest records the failure and
// the test goes on. ReadWrite is used so that every byte outside the patched range stays as it
// was.
void overwrite(const QString &path, qint64 at, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// READWRITE without CREATE, so a missing path fails instead of making a new file. The check is an
// EXPECT, so the caller still gets whatever handle SQLite set.
sqlite3 *openWritable(const QString &path)
{
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    return db;
}

// Each reason a plant file does not open has its own message, naming the file.
TEST(ServerOpen, EachOpenFailureSaysWhatIsWrong)
{
    const Damaged cases[] = {
        {"locked by another process's write",
            [](const QString &path, sqlite3 **held) {
                *held = openWritable(path);
                // BEGIN EXCLUSIVE takes the write lock at once rather than at the first change.
                // The plant open then meets a file already locked by another connection.
                ASSERT_EQ(sqlite3_exec(*held, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
            },
            "bloqueado por outro processo"},
        {"truncated",
            [](const QString &path, sqlite3 **) {
                // The file is cut to half its size, rounded down to a multiple of 4096. For
                // example, 100000 bytes become 50000, then 12 × 4096 = 49152. The header survives
                // but later pages are gone.
                ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 2 / 4096 * 4096));
            },
            "danificado (arquivo truncado)"},
        {"cut inside its header",
            [](const QString &path, sqlite3 **) { ASSERT_TRUE(QFile::resize(path, 60)); },
            "danificado (arquivo truncado)"},
        {"page size in the header damaged",
            [](const QString &path, sqlite3 **) { overwrite(path, 16, QByteArray("\x00\x03", 2)); },
            "danificado"},
        {"schema page damaged",
            [](const QString &path, sqlite3 **) { overwrite(path, 100, QByteArray(400, '\x7f')); },
            "danificado"},
        {"hot journal",
            [](const QString &path, sqlite3 **) {
                // A write cut short: the journal of a transaction that has begun
                // writing the file (a one-page cache spills at once), copied with it.
                const QString live = path + ".live";
                // The transaction runs on a separate copy. The test copy is then replaced by a
                // snapshot of the live file and its journal, taken while the write is half done.
                ASSERT_TRUE(QFile::copy(path, live));
                sqlite3 *writer = openWritable(live);
                ASSERT_EQ(sqlite3_exec(writer,
                              "PRAGMA cache_size = 1; BEGIN; UPDATE quelm_fis__empresa SET cidade = 'X'; "
                              "UPDATE sys__users SET username = username; UPDATE sys__roles SET role = role;",
                              nullptr, nullptr, nullptr),
                    SQLITE_OK);
                // The journal exists only while the transaction is open and the database uses a
                // rollback journal; without it the case would not test recovery at all.
                ASSERT_TRUE(QFileInfo::exists(live + "-journal"));
                // QFile::copy refuses to overwrite an existing file, so the original must be
                // removed first.
                QFile::remove(path);
                ASSERT_TRUE(QFile::copy(live, path));
                ASSERT_TRUE(QFile::copy(live + "-journal", path + "-journal"));
                // The rollback happens only after both copies exist. The copied pair therefore
                // keeps the half-written state, and only the .live files are restored.
                sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(writer);
            },
            "precisa de recuperação"},
    };
    for (const Damaged &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString copy = dir.filePath("plant.db");
        // Each case damages its own copy in its own directory. The shared plant file and the other
        // cases never see the damage.
        ASSERT_TRUE(QFile::copy(PlantFile::shared().path(), copy));
        ::chmod(QFile::encodeName(copy).constData(), 0600);
        sqlite3 *held = nullptr;
        c.damage(copy, &held);
        const QString message = refusal(copy);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << message.toStdString();
        EXPECT_TRUE(message.contains(copy)) << message.toStdString();
        // Beyond the expected text, SQLite's raw English error wording must not reach the user.
        EXPECT_FALSE(
            message.contains(QLatin1String("not a database")) || message.contains(QLatin1String("malformed")))
            << message.toStdString();
        // Only the lock case sets held. It is released here, after the refusal, and before the
        // directory is removed.
        if (held) {
            sqlite3_exec(held, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(held);
        }
    }
}

TEST(ServerOpen, AnUnreadableFileIsRefused)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("plant.db");
    ASSERT_TRUE(QFile::copy(PlantFile::shared().path(), copy));
    // Mode 0 clears every permission bit, so the owner cannot read the file either.
    ASSERT_EQ(::chmod(copy.toUtf8().constData(), 0), 0);
    ::chmod(dir.path().toUtf8().constData(), 0755);
    const QByteArray before = fileBytes(copy);
    // Permission bits do not stop root, so root gets the refusal only after dropping to another
    // uid.
    if (::geteuid() != 0) {
        EXPECT_TRUE(refusal(copy).contains("Sem permissão de leitura")) << refusal(copy).toStdString();
    } else {
        // Root reads every file: try as an ordinary user in a child process.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The group is dropped before the user, because a process no longer able to act as
            // root cannot change its group afterwards. Exit code 3 marks a failed drop, which is
            // kept apart from 1, a wrong message.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            // The child reports only through its exit status. _exit ends it without running the
            // destructors and exit handlers it shares with the parent.
            const QString message = refusal(copy);
            ::_exit(message.contains("Sem permissão de leitura") ? 0 : 1);
        }
        const int status = testutil::waitForChild(pid);
        // A status that is not a normal exit means the child was killed by a signal, and its
        // result cannot be trusted.
        ASSERT_TRUE(status >= 0 && WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // Nothing may be left next to the file, such as a journal or lock file made by the attempt.
    EXPECT_EQ(entries(dir.path()), QStringList{"plant.db"});
    EXPECT_EQ(fileBytes(copy), before);
}

TEST(ServerOpen, AWholeSessionLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("plant.db");
    ASSERT_TRUE(QFile::copy(PlantFile::shared().path(), copy));
    // These bytes are compared after the connection and its queries are destroyed at the end of
    // the inner block.
    const QByteArray before = fileBytes(copy);
    {
        db::Connection c;
        c.params() = params(copy, "ana", Logins::anaPassword);
        c.setAfterConnect([](db::Connection &conn) { prepareSession(conn); });
        db::Query q(c);
        // The staging insert must succeed, yet the file bytes below must stay the same. Staging
        // rows therefore live outside the plant file.
        q.setSql("INSERT INTO QUELM.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )");
        q.params().setInt32("CHAVE", 1).setFloat("DADOS", 10);
        q.execSQL();
        // Writing a plant table must be refused with a message; reaching the next line means the
        // update went through.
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
