// Creating plant databases: the settings files and their modes, the logins'
// hashes, determinism of the demo plant, refusal to overwrite, and r20-plantdb's
// command line.
#include "ChildProcess.h"
#include "demo_support.h"

#include "plantdb/demo/plant_creator.h"
#include "plantdb/demo/random.h"
#include "plantdb/demo/staging_folder.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

namespace {

using namespace demotest;
using plantdb::demo::CreateRequest;
using plantdb::demo::DemoOptions;
using plantdb::demo::DemoSize;

mode_t modeOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

bool verifies(const std::string &hash, const QString &password)
{
    const QByteArray p = password.toUtf8();
    return sodium_init() >= 0
        && crypto_pwhash_str_verify(hash.c_str(), p.constData(), static_cast<unsigned long long>(p.size()))
        == 0;
}

CreateRequest tinyDemo(const QString &dir, std::uint64_t seed)
{
    CreateRequest request;
    request.directory = dir;
    request.demo = DemoOptions{DemoSize::Tiny, seed, QDate(2026, 3, 2)};
    return request;
}

TEST(DemoCreate, EmptyPlantHasTheRoleOneAdministratorAndPrivateSettings)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("new/plant"));  // created on the way
    const auto result = plantdb::demo::createPlant(CreateRequest{target, std::nullopt, false, {}});

    EXPECT_EQ(modeOf(result.connectionPath), 0600u);
    EXPECT_EQ(modeOf(result.configPath), 0600u);
    EXPECT_EQ(modeOf(result.databasePath), 0600u);  // the file's mode is the data's only guard

    EXPECT_EQ(settingValue(result.connectionPath, QStringLiteral("SERVER NAME")),
        QFileInfo(result.databasePath).absoluteFilePath());
    EXPECT_EQ(settingValue(result.connectionPath, QStringLiteral("USER NAME")), QStringLiteral("ADMIN"));
    EXPECT_EQ(settingValue(result.connectionPath, QStringLiteral("DEFAULT COMPANY")),
        QStringLiteral("0"));  // no company yet
    const QString password = settingValue(result.connectionPath, QStringLiteral("PASSWORD"));
    const QString rolePassword = settingValue(result.configPath, QStringLiteral("ROLE PASSWORD"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z0-9]{29}$")).match(rolePassword).hasMatch())
        << rolePassword.size();
    EXPECT_GE(password.size(), 20);

    Db db = openReadOnly(result.databasePath);
    const Rows users = rows(db.get(), "SELECT username, password_hash FROM sys__users");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0][0], "ADMIN");
    EXPECT_TRUE(verifies(users[0][1], password));
    EXPECT_FALSE(verifies(users[0][1], password + QLatin1Char('x')));
    const Rows roles = rows(db.get(), "SELECT role, password_hash FROM sys__roles");
    ASSERT_EQ(roles.size(), 1u);
    EXPECT_EQ(roles[0][0], "QUELM_USER");
    EXPECT_TRUE(verifies(roles[0][1], rolePassword));
    // The secrets themselves are nowhere in the database.
    QFile file(result.databasePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains(password.toUtf8()));
    EXPECT_FALSE(bytes.contains(rolePassword.toUtf8()));

    EXPECT_EQ(count(db.get(), "SELECT count(*) FROM quelm_fis__empresa"), 0);
    EXPECT_EQ(count(db.get(), "SELECT count(*) FROM quelm_pcp__tabela_pcp"), 0);
    EXPECT_EQ(count(db.get(), "PRAGMA application_id"), 1379020880);
    // Only the three files: no temporary left behind.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
}

TEST(DemoCreate, EachPlantGetsItsOwnPasswords)
{
    QTemporaryDir a, b;
    const auto first = plantdb::demo::createPlant(CreateRequest{a.path(), std::nullopt, false, {}});
    const auto second = plantdb::demo::createPlant(CreateRequest{b.path(), std::nullopt, false, {}});
    EXPECT_NE(settingValue(first.connectionPath, QStringLiteral("PASSWORD")),
        settingValue(second.connectionPath, QStringLiteral("PASSWORD")));
    EXPECT_NE(settingValue(first.configPath, QStringLiteral("ROLE PASSWORD")),
        settingValue(second.configPath, QStringLiteral("ROLE PASSWORD")));
}

TEST(DemoCreate, SameSeedSamePlantOtherSeedOtherPlant)
{
    QTemporaryDir a, b, c;
    plantdb::demo::createPlant(tinyDemo(a.path(), 42));
    plantdb::demo::createPlant(tinyDemo(b.path(), 42));
    plantdb::demo::createPlant(tinyDemo(c.path(), 43));
    const std::string first = dumpPlant(openReadOnly(a.filePath(QStringLiteral("plant.db"))).get());
    EXPECT_GT(first.size(), 10000u);
    EXPECT_EQ(first, dumpPlant(openReadOnly(b.filePath(QStringLiteral("plant.db"))).get()));
    EXPECT_NE(first, dumpPlant(openReadOnly(c.filePath(QStringLiteral("plant.db"))).get()));
}

// The generator's random numbers are its own: these values hold on every
// platform and library version.
TEST(DemoCreate, RandomSequenceIsFixedForASeed)
{
    plantdb::demo::Random random(1);
    EXPECT_EQ(random.next(), 0xb3f2af6d0fc710c5ULL);
    plantdb::demo::Random dice(7);
    for (int i = 0; i < 1000; ++i) {
        const auto v = dice.between(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
    }
}

TEST(DemoCreate, RefusesToReplaceUnlessForced)
{
    QTemporaryDir dir;
    const auto first = plantdb::demo::createPlant(CreateRequest{dir.path(), std::nullopt, false, {}});
    const QString password = settingValue(first.connectionPath, QStringLiteral("PASSWORD"));
    try {
        plantdb::demo::createPlant(tinyDemo(dir.path(), 1));
        FAIL() << "an existing plant must not be replaced";
    } catch (const plantdb::demo::CreateError &e) {
        EXPECT_NE(std::string(e.what()).find("já existe"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("--force"), std::string::npos) << e.what();
    }
    EXPECT_EQ(settingValue(first.connectionPath, QStringLiteral("PASSWORD")), password);
    EXPECT_EQ(count(openReadOnly(first.databasePath).get(), "SELECT count(*) FROM quelm_fis__empresa"), 0);

    CreateRequest forced = tinyDemo(dir.path(), 1);
    forced.force = true;
    plantdb::demo::createPlant(forced);
    EXPECT_NE(settingValue(first.connectionPath, QStringLiteral("PASSWORD")), password);
    EXPECT_EQ(count(openReadOnly(first.databasePath).get(), "SELECT count(*) FROM quelm_fis__empresa"), 3);
    EXPECT_EQ(modeOf(first.connectionPath), 0600u);
}

TEST(DemoCreate, ATargetThatIsAFileOrCannotBeWrittenOnOneLineIsRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_THROW(
        plantdb::demo::createPlant(CreateRequest{file, std::nullopt, false, {}}), plantdb::demo::CreateError);
    // A path the one-line settings cannot hold is refused before anything is made.
    const QString broken = dir.filePath(QStringLiteral("two\nlines"));
    EXPECT_THROW(plantdb::demo::createPlant(CreateRequest{broken, std::nullopt, false, {}}),
        plantdb::demo::CreateError);
    EXPECT_FALSE(QFileInfo::exists(broken));
}

// Every entry of a folder (hidden ones too) with its bytes, or the target of a
// symbolic link: two equal snapshots mean nothing was added, removed or changed.
std::map<QString, QByteArray> snapshot(const QString &folder)
{
    std::map<QString, QByteArray> files;
    for (const QFileInfo &info :
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (info.isSymLink()) {
            files[info.fileName()] = "-> " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            files[info.fileName()] = "<folder>";
        } else {
            QFile file(info.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << info.filePath().toStdString();
            files[info.fileName()]
                = file.readAll() + " mode " + QByteArray::number(modeOf(info.filePath()), 8);
        }
    }
    return files;
}

// The plant in folder opens and its login's password is the one its settings hold.
void expectOpenable(const QString &folder)
{
    Db db = openReadOnly(QDir(folder).filePath(QStringLiteral("plant.db")));
    const Rows users = rows(db.get(), "SELECT password_hash FROM sys__users WHERE username = 'ADMIN'");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_TRUE(verifies(users[0][0],
        settingValue(QDir(folder).filePath(QStringLiteral("connection.txt")), QStringLiteral("PASSWORD"))));
    const Rows roles = rows(db.get(), "SELECT password_hash FROM sys__roles");
    ASSERT_EQ(roles.size(), 1u);
    EXPECT_TRUE(verifies(roles[0][0],
        settingValue(QDir(folder).filePath(QStringLiteral("r20.conf")), QStringLiteral("ROLE PASSWORD"))));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A forced creation that cannot finish leaves the old plant, its settings and
// its journal exactly as they were, and still usable.
TEST(DemoCreate, AForcedCreationThatFailsLeavesTheOldPlantAsItWas)
{
    struct Case {
        const char *name;
        std::function<void(const QString &folder)> arrange;
        const char *reason;
    };
    int lockFd = -1;
    const Case cases[] = {
        {"hot journal",
            [](const QString &folder) {
                writeFile(folder + "/plant.db-journal",
                    QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, 'j'));
            },
            "diário de transação pendente"},
        {"hot write-ahead log",
            [](const QString &folder) { writeFile(folder + "/plant.db-wal", QByteArray(64, 'w')); },
            "diário de transação pendente"},
        {"journal planted as a symbolic link",
            [](const QString &folder) { QFile::link(folder + "/../victim", folder + "/plant.db-journal"); },
            "diário de transação pendente"},
        {"creation already under way",
            [&lockFd](const QString &folder) {
                lockFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
                ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
            },
            "em andamento"},
        {"a file that cannot be moved into place",
            [](const QString &folder) {
                QFile::rename(folder + "/connection.txt", folder + "/../connection.saved");
                QDir(folder).mkdir(QStringLiteral("connection.txt"));
                writeFile(folder + "/connection.txt/keep", "kept");
            },
            "é uma pasta"},
        {"unknown group", [](const QString &) {}, "grupo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        writeFile(root.filePath(QStringLiteral("victim")), "not to be touched");
        const QString folder = root.filePath(QStringLiteral("plant"));
        plantdb::demo::createPlant(CreateRequest{folder, std::nullopt, false, {}});
        c.arrange(folder);
        const auto before = snapshot(folder);
        const auto victim = snapshot(root.path());

        CreateRequest forced = tinyDemo(folder, 3);
        forced.force = true;
        if (std::string(c.name) == "unknown group")
            forced.group = QStringLiteral("no-such-group-r20");
        try {
            plantdb::demo::createPlant(forced);
            ADD_FAILURE() << "the creation should have failed";
        } catch (const plantdb::demo::CreateError &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(snapshot(folder), before);
        EXPECT_EQ(snapshot(root.path()), victim);
        if (lockFd >= 0) {
            ::close(lockFd);
            lockFd = -1;
        }
        if (QFileInfo(folder + "/connection.txt").isDir()) {
            QDir(folder + "/connection.txt").removeRecursively();
            QFile::rename(folder + "/../connection.saved", folder + "/connection.txt");
        }
        QFile::remove(folder + "/plant.db-journal");
        QFile::remove(folder + "/plant.db-wal");
        expectOpenable(folder);
    }
}

// The moves into place undone: whichever of the three fails, the files the
// folder held before are back, the same files (same inode), and no new file stays.
TEST(DemoCreate, AMoveThatFailsIsUndoneWhicheverItIs)
{
    const std::vector<std::string> names = {"plant.db", "connection.txt", "r20.conf"};
    for (std::size_t failing = 0; failing < names.size(); ++failing) {
        SCOPED_TRACE(names[failing]);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("plant.db")), "old database");
        writeFile(dir.filePath(QStringLiteral("r20.conf")), "old role password");  // connection.txt absent
        struct stat oldDb {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("plant.db"))).constData(), &oldDb), 0);
        const auto before = snapshot(dir.path());
        {
            plantdb::demo::StagingFolder staging(dir.path());
            for (const std::string &name : names)
                staging.writeFile(name, "new " + name, 0600);
            std::size_t calls = 0;
            auto move = [&](int fromDir, const char *from, int toDir, const char *to) {
                if (calls++ == failing) {
                    errno = EIO;
                    return -1;
                }
                return ::renameat(fromDir, from, toDir, to);
            };
            EXPECT_THROW(staging.commit(names, move), plantdb::demo::StagingError);
        }
        EXPECT_EQ(snapshot(dir.path()), before);
        struct stat nowDb {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("plant.db"))).constData(), &nowDb), 0);
        EXPECT_EQ(nowDb.st_ino, oldDb.st_ino);
    }
}

// Symbolic links planted where an older version wrote its temporaries, and in
// place of the files themselves, are never followed: the files they point to
// keep their bytes and mode, and the links are replaced, not written through.
TEST(DemoCreate, PlantedSymbolicLinksAreNeverFollowed)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("plant"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString victim = root.filePath(QStringLiteral("victim"));
    writeFile(victim, "not to be touched");
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0644), 0);
    for (const QString &name : {QStringLiteral("connection.txt"), QStringLiteral("r20.conf")})
        ASSERT_TRUE(QFile::link(victim, folder + "/" + name));
    for (int pid = 1; pid < 64; ++pid)
        for (const char *name : {".plant.db", ".connection.txt", ".r20.conf"})
            QFile::link(victim, folder + "/" + name + QStringLiteral(".%1.partial").arg(pid));
    const auto before = snapshot(root.path());

    CreateRequest forced{folder, std::nullopt, true, {}};
    plantdb::demo::createPlant(forced);
    EXPECT_EQ(snapshot(root.path())[QStringLiteral("victim")], before.at(QStringLiteral("victim")));
    EXPECT_FALSE(QFileInfo(folder + "/connection.txt").isSymLink());
    EXPECT_EQ(modeOf(folder + "/connection.txt"), 0600u);
    expectOpenable(folder);
}

// A creation that died (killed, a power cut) left its work folder; the next
// one, holding the folder's lock, takes it away. A work folder that still
// keeps a replaced file (a commit cut short) holds its only copy and stays.
TEST(DemoCreate, WorkFoldersOfDeadCreationsAreCleaned)
{
    QTemporaryDir dir;
    const QDir target(dir.path());
    ASSERT_TRUE(target.mkdir(QStringLiteral(".r20-plantdb-0123456789abcdef")));
    QFile half(dir.filePath(QStringLiteral(".r20-plantdb-0123456789abcdef/plant.db")));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly) && half.write("half a plant") > 0);
    half.close();
    ASSERT_TRUE(target.mkdir(QStringLiteral(".r20-plantdb-fedcba9876543210")));
    QFile kept(dir.filePath(QStringLiteral(".r20-plantdb-fedcba9876543210/previous.plant.db")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("the only copy") > 0);
    kept.close();
    plantdb::demo::createPlant(CreateRequest{dir.path(), std::nullopt, false, {}});
    const QStringList left
        = target.entryList({QStringLiteral(".r20-plantdb-*")}, QDir::AllEntries | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral(".r20-plantdb-fedcba9876543210")});
    EXPECT_TRUE(QFile::exists(kept.fileName()));
}

TEST(DemoCreate, AGroupMayReadThePlantWhenNamed)
{
    struct group *own = ::getgrgid(::getegid());
    ASSERT_NE(own, nullptr);
    QTemporaryDir dir;
    CreateRequest request{dir.path(), std::nullopt, false, {}};
    request.group = QString::fromLocal8Bit(own->gr_name);
    const auto result = plantdb::demo::createPlant(request);
    EXPECT_EQ(modeOf(result.databasePath), 0640u);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(result.databasePath).constData(), &st), 0);
    EXPECT_EQ(st.st_gid, ::getegid());
    // The settings hold passwords: they stay private whatever the group.
    EXPECT_EQ(modeOf(result.connectionPath), 0600u);
    EXPECT_EQ(modeOf(result.configPath), 0600u);
}

// The folders a creation makes are private whatever the umask (readable by the
// named group when there is one), and a refused creation makes none.
TEST(DemoCreate, PlantFoldersArePrivateWhateverTheUmaskAndARefusalLeavesNone)
{
    struct group *own = ::getgrgid(::getegid());
    ASSERT_NE(own, nullptr);
    const QString ownGroup = QString::fromLocal8Bit(own->gr_name);
    const struct {
        const char *name;
        mode_t umask;
        QString group;
        bool made;
        mode_t mode;
    } cases[] = {
        {"umask 000", 0, {}, true, 0700},
        {"umask 022", 022, {}, true, 0700},
        {"umask 000 and a group", 0, ownGroup, true, 0750},
        {"a group that does not exist", 022, QStringLiteral("no-such-group-r20"), false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString above = root.filePath(QStringLiteral("above"));
        const QString folder = above + QStringLiteral("/plant");
        CreateRequest request{folder, std::nullopt, false, {}};
        request.group = c.group;
        const mode_t old = ::umask(c.umask);
        bool made = true;
        try {
            plantdb::demo::createPlant(request);
        } catch (const plantdb::demo::CreateError &) {
            made = false;
        }
        ::umask(old);
        EXPECT_EQ(made, c.made);
        if (!c.made) {
            EXPECT_FALSE(QFileInfo::exists(above));
            continue;
        }
        EXPECT_EQ(modeOf(folder), c.mode);
        EXPECT_EQ(modeOf(above), c.mode);
        EXPECT_EQ(modeOf(folder + QStringLiteral("/plant.db")), c.group.isEmpty() ? 0600u : 0640u);
    }
}

using ToolRun = testutil::ChildResult;

ToolRun runTool(const QStringList &args)
{
    return testutil::ChildProcess(QStringLiteral(R20_PLANTDB_EXE), args).run();
}

TEST(DemoCommandLine, BadArgumentsAreRefusedWithAReasonAndCreateNothing)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("t"));
    const struct {
        QStringList args;
        const char *reason;
    } cases[] = {
        {{}, "falta o comando"},
        {{"drop", target}, "comando desconhecido 'drop'"},
        {{"create", target}, "uma, e só uma, das opções --empty e --demo"},
        {{"create", "--empty", "--demo", target}, "uma, e só uma, das opções --empty e --demo"},
        {{"create", "--demo"}, "falta a pasta de destino"},
        {{"create", "--demo", target, "other"}, "'other' sobra"},
        {{"create", "--demo", "--size", "huge", target}, "tamanho desconhecido 'huge'"},
        {{"create", "--demo", "--size"}, "Faltando valor após '--size'."},
        {{"create", "--demo", "--seed", "-1", target}, "a semente deve ser um número inteiro"},
        {{"create", "--demo", "--seed", "12x", target}, "a semente deve ser um número inteiro"},
        {{"create", "--demo", "--seed", "1", "--seed", "2", target}, "--seed informada duas vezes"},
        {{"create", "--demo", "--last-day", "31/12/2026", target}, "AAAA-MM-DD"},
        {{"create", "--demo", "--last-day", "0001-01-01", target}, "entre 1901-01-01 e 9999-12-31"},
        {{"create", "--demo", "--last-day", "1900-12-31", target}, "entre 1901-01-01 e 9999-12-31"},
        {{"create", "--empty", "--size", "tiny", target}, "só valem com --demo"},
        {{"create", "--empty", "--verbose", target}, "Opção desconhecida 'verbose'."},
        {{"create", "--empty", "--group", "", target}, "--group precisa do nome de um grupo"},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String("uso: r20-plantdb"))) << run.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(DemoCommandLine, HelpShowsTheUsage)
{
    const ToolRun run = runTool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QLatin1String("uso: r20-plantdb create --empty")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("substitui os arquivos"))) << run.out.toStdString();
}

// A folder name whose bytes are not UTF-8 is refused rather than decoded into
// the name of another folder.
TEST(DemoCommandLine, AFolderThatIsNotUtf8IsRefused)
{
    QTemporaryDir dir;
    testutil::ChildProcess shell(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" create --empty \"$(printf 'pasta\\377')\""),
            QStringLiteral(R20_PLANTDB_EXE)});
    const ToolRun run = shell.workingDirectory(dir.path()).run();
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("não é um texto UTF-8 válido"))) << run.err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// Output that cannot be written (a full disk) is a failure, not a success.
TEST(DemoCommandLine, AFailedWriteToStandardOutputIsAFailure)
{
    QTemporaryDir dir;
    for (const QStringList &args : {QStringList{"--help"}, QStringList{"create", "--empty", dir.path()}}) {
        testutil::ChildProcess process(QStringLiteral(R20_PLANTDB_EXE), args);
        const ToolRun run = process.outputTo(QStringLiteral("/dev/full")).run();
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("saída padrão"))) << run.err.toStdString();
    }
}

TEST(DemoCommandLine, CreatesAPlantAndNeverPrintsItsPasswords)
{
    QTemporaryDir dir;
    const ToolRun run = runTool(
        {"create", "--demo", "--size", "tiny", "--seed", "5", "--last-day", "2026-03-02", dir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(dir.filePath(QStringLiteral("plant.db")))) << run.out.toStdString();
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("tamanho tiny, semente 5, produção de 28/02/2026 a 02/03/2026")))
        << run.out.toStdString();
    const QString password
        = settingValue(dir.filePath(QStringLiteral("connection.txt")), QStringLiteral("PASSWORD"));
    const QString rolePassword
        = settingValue(dir.filePath(QStringLiteral("r20.conf")), QStringLiteral("ROLE PASSWORD"));
    ASSERT_FALSE(password.isEmpty());
    EXPECT_FALSE(run.out.contains(password) || run.err.contains(password));
    EXPECT_FALSE(run.out.contains(rolePassword) || run.err.contains(rolePassword));

    const ToolRun again = runTool({"create", "--empty", dir.path()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("já existe"))) << again.err.toStdString();
    EXPECT_EQ(
        settingValue(dir.filePath(QStringLiteral("connection.txt")), QStringLiteral("PASSWORD")), password);
}

}  // namespace
