// Every tool run without a login session (a scheduler, a service, a plain root
// shell: no XDG_RUNTIME_DIR) says nothing on standard error but its own
// messages, and leaves no runtime folder behind.
#include "ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ToolStartUp, WithoutARuntimeFolderStandardErrorStaysClean)
{
    const struct {
        const char *program;
        QStringList args;
    } cases[] = {
        {R20_REPORT_BIN, {QStringLiteral("--help")}},
        {R20_SQL_BIN, {QStringLiteral("--help")}},
        {R20_PLANTDB_BIN, {QStringLiteral("--help")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        QTemporaryDir tmp;
        testutil::ChildProcess tool(QString::fromUtf8(c.program), c.args);
        const testutil::ChildResult r
            = tool.unset(QStringLiteral("XDG_RUNTIME_DIR")).set(QStringLiteral("TMPDIR"), tmp.path()).run();
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_FALSE(r.out.isEmpty());
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_TRUE(QDir(tmp.path()).isEmpty())
            << QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
    }
}

// Help that did not reach its reader (a full device) is no success, in every tool.
TEST(ToolStartUp, HelpToAFullDeviceFails)
{
    for (const char *program : {R20_REPORT_BIN, R20_SQL_BIN, R20_PLANTDB_BIN, R20_HOST_BIN}) {
        SCOPED_TRACE(program);
        testutil::ChildProcess tool(QString::fromUtf8(program), {QStringLiteral("--help")});
        const testutil::ChildResult r = tool.outputTo(QStringLiteral("/dev/full")).run();
        EXPECT_TRUE(r.finished);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_FALSE(r.err.isEmpty());
    }
}

// A tool stopped by its scheduler (SIGTERM), a closed terminal (SIGHUP) or
// Ctrl-C while it works takes its private runtime folder with it (r20-report's
// own cases are in its tests). Each tool is held at work: r20-sql reading its
// script from a FIFO no one writes, r20-plantdb making the large demo plant.
TEST(ToolStartUp, ASignalTakesTheRuntimeFolderWithIt)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("connection.txt"));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SERVER NAME=" + QFile::encodeName(dir.filePath(QStringLiteral("plant.db")))
        + "\nUSER NAME=ADMIN\nPASSWORD=x\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString script = dir.filePath(QStringLiteral("script.sql"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(script).constData(), 0600), 0);
    const QString plant = dir.filePath(QStringLiteral("planta"));
    const QStringList sql{QStringLiteral("--settings"), settings, QStringLiteral("--script"), script};
    const struct {
        const char *program;
        QStringList args;
        int signal;
    } cases[] = {
        {R20_SQL_BIN, sql, SIGTERM},
        {R20_SQL_BIN, sql, SIGINT},
        {R20_SQL_BIN, sql, SIGHUP},
        {R20_PLANTDB_BIN,
            {QStringLiteral("create"), QStringLiteral("--demo"), QStringLiteral("--size"),
                QStringLiteral("large"), plant},
            SIGTERM},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        QTemporaryDir tmp;
        const auto runtimeFolders = [&tmp] {
            return QDir(tmp.path())
                .entryList({QStringLiteral("r20-runtime-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        };
        testutil::ChildProcess tool(QString::fromUtf8(c.program), c.args);
        tool.unset(QStringLiteral("XDG_RUNTIME_DIR")).set(QStringLiteral("TMPDIR"), tmp.path());
        ASSERT_TRUE(tool.start());
        ASSERT_TRUE(tool.waitUntil([&] { return !runtimeFolders().isEmpty(); }))
            << tool.finish().err.toStdString();
        tool.signal(c.signal);
        const testutil::ChildResult r = tool.finish();
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitStatus, QProcess::CrashExit) << r.err.toStdString();
        EXPECT_EQ(runtimeFolders(), QStringList());
        QDir(plant).removeRecursively();
    }
}

// A run killed outright leaves its runtime folder; the next run of any tool
// removes it, and only it: a live process's folder and one not named by us stay.
TEST(ToolStartUp, TheRuntimeFolderOfAKilledRunGoesWithTheNextRun)
{
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    QTemporaryDir tmp;
    const QString dead = QStringLiteral("r20-runtime-%1-aB3dE9").arg(gone);
    const QString live = QStringLiteral("r20-runtime-%1-aB3dE9").arg(::getpid());
    const QString other = QStringLiteral("r20-runtime.aB3dE9");
    for (const QString &name : {dead, live, other}) {
        ASSERT_TRUE(QDir(tmp.path()).mkpath(name + QStringLiteral("/sub")));
        QFile(tmp.filePath(name + QStringLiteral("/sub/f"))).open(QIODevice::WriteOnly);
    }
    testutil::ChildProcess tool(QStringLiteral(R20_SQL_BIN), {QStringLiteral("--help")});
    const testutil::ChildResult r
        = tool.unset(QStringLiteral("XDG_RUNTIME_DIR")).set(QStringLiteral("TMPDIR"), tmp.path()).run();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList left = QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{live, other}));
}

}  // namespace
