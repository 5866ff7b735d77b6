// Creating plant databases: the settings files and their modes, the logins'
// hashes, determinism of the demo plant, refusal to overwrite, and r20-plantdb's
// command line.
#include "demo_support.h"

#include "plantdb/demo/plant_creator.h"
#include "plantdb/demo/random.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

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
    return sodium_init() >= 0 && crypto_pwhash_str_verify(hash.c_str(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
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
    const auto result = plantdb::demo::createPlant(CreateRequest{target, std::nullopt, false});

    EXPECT_EQ(modeOf(result.connectionPath), 0600u);
    EXPECT_EQ(modeOf(result.configPath), 0600u);
    EXPECT_EQ(modeOf(result.databasePath) & 0022, 0u);  // nobody else may write it

    EXPECT_EQ(settingValue(result.connectionPath, QStringLiteral("SERVER NAME")), QFileInfo(result.databasePath).absoluteFilePath());
    EXPECT_EQ(settingValue(result.connectionPath, QStringLiteral("USER NAME")), QStringLiteral("ADMIN"));
    EXPECT_EQ(settingValue(result.connectionPath, QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
    const QString password = settingValue(result.connectionPath, QStringLiteral("PASSWORD"));
    const QString rolePassword = settingValue(result.configPath, QStringLiteral("ROLE PASSWORD"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z0-9]{29}$")).match(rolePassword).hasMatch()) << rolePassword.size();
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
    const auto first = plantdb::demo::createPlant(CreateRequest{a.path(), std::nullopt, false});
    const auto second = plantdb::demo::createPlant(CreateRequest{b.path(), std::nullopt, false});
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
    const auto first = plantdb::demo::createPlant(CreateRequest{dir.path(), std::nullopt, false});
    const QString password = settingValue(first.connectionPath, QStringLiteral("PASSWORD"));
    try {
        plantdb::demo::createPlant(tinyDemo(dir.path(), 1));
        FAIL() << "an existing plant must not be replaced";
    } catch (const plantdb::demo::CreateError &e) {
        EXPECT_NE(std::string(e.what()).find("already exists"), std::string::npos) << e.what();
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
    EXPECT_THROW(plantdb::demo::createPlant(CreateRequest{file, std::nullopt, false}), plantdb::demo::CreateError);
    // A path the one-line settings cannot hold is refused before anything is made.
    const QString broken = dir.filePath(QStringLiteral("two\nlines"));
    EXPECT_THROW(plantdb::demo::createPlant(CreateRequest{broken, std::nullopt, false}), plantdb::demo::CreateError);
    EXPECT_FALSE(QFileInfo::exists(broken));
}

struct ToolRun {
    int exitCode;
    QString out, err;
};

ToolRun runTool(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(R20_PLANTDB_EXE), args);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

TEST(DemoCommandLine, BadArgumentsAreRefusedWithAReasonAndCreateNothing)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("t"));
    const struct {
        QStringList args;
        const char *reason;
    } cases[] = {
        {{}, "missing command"},
        {{"drop", target}, "unknown command 'drop'"},
        {{"create", target}, "exactly one of --empty and --demo"},
        {{"create", "--empty", "--demo", target}, "exactly one of --empty and --demo"},
        {{"create", "--demo"}, "missing target folder"},
        {{"create", "--demo", target, "other"}, "unexpected 'other'"},
        {{"create", "--demo", "--size", "huge", target}, "unknown size 'huge'"},
        {{"create", "--demo", "--size"}, "--size needs a value"},
        {{"create", "--demo", "--seed", "-1", target}, "the seed must be a whole number"},
        {{"create", "--demo", "--seed", "12x", target}, "the seed must be a whole number"},
        {{"create", "--demo", "--seed", "1", "--seed", "2", target}, "--seed given twice"},
        {{"create", "--demo", "--last-day", "31/12/2026", target}, "YYYY-MM-DD"},
        {{"create", "--empty", "--size", "tiny", target}, "go with --demo only"},
        {{"create", "--empty", "--verbose", target}, "unknown option --verbose"},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.reason))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String("usage:"))) << run.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(DemoCommandLine, HelpShowsTheUsage)
{
    const ToolRun run = runTool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QLatin1String("usage: r20-plantdb create --empty"))) << run.out.toStdString();
}

TEST(DemoCommandLine, CreatesAPlantAndNeverPrintsItsPasswords)
{
    QTemporaryDir dir;
    const ToolRun run = runTool({"create", "--demo", "--size", "tiny", "--seed", "5", "--last-day", "2026-03-02", dir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(dir.filePath(QStringLiteral("plant.db")))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QLatin1String("size tiny, seed 5, production 28/02/2026 to 02/03/2026"))) << run.out.toStdString();
    const QString password = settingValue(dir.filePath(QStringLiteral("connection.txt")), QStringLiteral("PASSWORD"));
    const QString rolePassword = settingValue(dir.filePath(QStringLiteral("r20.conf")), QStringLiteral("ROLE PASSWORD"));
    ASSERT_FALSE(password.isEmpty());
    EXPECT_FALSE(run.out.contains(password) || run.err.contains(password));
    EXPECT_FALSE(run.out.contains(rolePassword) || run.err.contains(rolePassword));

    const ToolRun again = runTool({"create", "--empty", dir.path()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QLatin1String("already exists"))) << again.err.toStdString();
    EXPECT_EQ(settingValue(dir.filePath(QStringLiteral("connection.txt")), QStringLiteral("PASSWORD")), password);
}

}  // namespace
