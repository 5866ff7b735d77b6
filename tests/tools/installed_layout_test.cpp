// The tools as an installed system lays them out: each says the project's
// version, and r20-host finds the plug-in relative to its own place (bin/ and
// lib/<multiarch>/r20/), not where the build put it.
#include "ChildProcess.h"

#include "r20/version.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Tool {
    const char *name;
    const char *path;
};

const Tool kTools[] = {
    {"r20-report", R20_REPORT_BIN},
    {"r20-sql", R20_SQL_BIN},
    {"r20-plantdb", R20_PLANTDB_BIN},
    {"r20-host", R20_HOST_BIN},
};

class ToolVersion : public testing::TestWithParam<Tool> {};

TEST_P(ToolVersion, SaysTheProjectsVersionAndFailsWhenItCannotBeWritten)
{
    const Tool tool = GetParam();
    testutil::ChildProcess shown(QString::fromUtf8(tool.path), {QStringLiteral("--version")});
    const testutil::ChildResult r
        = shown.set(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")).run();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("%1 %2\n").arg(QLatin1String(tool.name), QLatin1String(R20_VERSION)));

    testutil::ChildProcess full(QString::fromUtf8(tool.path), {QStringLiteral("--version")});
    const testutil::ChildResult f = full.set(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"))
                                        .outputTo(QStringLiteral("/dev/full"))
                                        .run();
    EXPECT_TRUE(f.finished);
    EXPECT_NE(f.exitCode, 0) << "a version that reached no reader";
}

INSTANTIATE_TEST_SUITE_P(
    EveryTool, ToolVersion, testing::ValuesIn(kTools), [](const testing::TestParamInfo<Tool> &info) {
        QString name = QString::fromLatin1(info.param.name);
        return name.remove(u'-').toStdString();
    });

bool copy(const QString &from, const QString &to)
{
    return QDir().mkpath(QFileInfo(to).absolutePath()) && QFile::copy(from, to)
        && QFile::setPermissions(to, QFile::permissions(from));
}

// r20-host copied into an installed tree (usr/bin) with the plug-in in its
// place (usr/lib/<multiarch>/r20): --help names that plug-in as the default.
TEST(InstalledLayout, TheHostDefaultsToThePlugInBesideItsInstalledPlace)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath(QStringLiteral("usr/bin/r20-host"));
    const QString plugin = QDir::cleanPath(
        root.filePath(QStringLiteral("usr/bin/" R20_LIBRARY_DIR_FROM_BIN "/libr20_rastreabilidade.so")));
    ASSERT_TRUE(copy(QStringLiteral(R20_HOST_BIN), bin));
    testutil::ChildProcess without(bin, {QStringLiteral("--help")});
    const testutil::ChildResult before = without.run();
    EXPECT_FALSE(before.out.contains(QStringLiteral(R20_PLUGIN_PATH))) << "the build tree's plug-in";
    EXPECT_TRUE(before.out.contains(plugin)) << before.out.toStdString();

    ASSERT_TRUE(copy(QStringLiteral(R20_PLUGIN_PATH), plugin));
    testutil::ChildProcess with(bin, {QStringLiteral("--help")});
    const testutil::ChildResult after = with.run();
    EXPECT_EQ(after.exitCode, 0);
    EXPECT_TRUE(after.out.contains(QStringLiteral("(padrão: %1)").arg(plugin))) << after.out.toStdString();
}

}  // namespace
