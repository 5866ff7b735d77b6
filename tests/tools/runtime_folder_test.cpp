// Every tool run without a login session (a scheduler, a service, a plain root
// shell: no XDG_RUNTIME_DIR) says nothing on standard error but its own
// messages, and leaves no runtime folder behind.
#include "ChildProcess.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

}  // namespace
