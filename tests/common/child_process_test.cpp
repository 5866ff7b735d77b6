// The runner of the suite's child programs: what a child printed and how it
// ended reach the test, and a child that hangs or never starts fails it.
#include "ChildProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using testutil::ChildProcess;
using testutil::ChildResult;

ChildResult shell(const QString &script)
{
    return ChildProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}).run();
}

TEST(ChildProcess, GivesTheExitCodeAndBothOutputs)
{
    const ChildResult r = shell(QStringLiteral("printf 'saída'; printf 'erro' >&2; exit 3"));
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, QStringLiteral("saída"));
    EXPECT_EQ(r.err, QStringLiteral("erro"));
}

TEST(ChildProcess, StandardInputIsTheGivenBytesThenItsEnd)
{
    ChildProcess cat(QStringLiteral("cat"), {});
    EXPECT_EQ(cat.input("linha 1\nlinha 2").run().out, QStringLiteral("linha 1\nlinha 2"));
    // Without bytes, a reader of standard input sees its end at once.
    const ChildResult empty = ChildProcess(QStringLiteral("cat"), {}).run();
    EXPECT_TRUE(empty.finished);
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(empty.out.isEmpty());
}

TEST(ChildProcess, VariablesAreSetAndRemoved)
{
    ChildProcess p(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo \"${R20_A-none}/${HOME-none}\"")});
    EXPECT_EQ(p.set(QStringLiteral("R20_A"), QStringLiteral("a")).unset(QStringLiteral("HOME")).run().out,
        QStringLiteral("a/none\n"));
}

TEST(ChildProcess, ACrashIsNoExitCode)
{
    const ChildResult r = shell(QStringLiteral("kill -9 $$"));
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitStatus, QProcess::CrashExit);
    EXPECT_EQ(r.exitCode, -1);
}

ChildResult hung;
TEST(ChildProcess, AChildPastItsDeadlineIsKilledAndFailsTheTestWithItsOutput)
{
    EXPECT_NONFATAL_FAILURE(hung = ChildProcess(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"), QStringLiteral("echo 'ainda aqui'; exec sleep 600")})
                                       .deadline(std::chrono::milliseconds(300))
                                       .run(),
        "ainda aqui");
    EXPECT_FALSE(hung.finished);
    EXPECT_EQ(hung.exitCode, -1);
}

TEST(ChildProcess, AProgramThatDoesNotStartFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(ChildProcess(QStringLiteral("/nao/existe/r20"), {}).run(), "did not start");
}

TEST(ChildProcess, AForkedChildIsWaitedForUntilItsDeadline)
{
    const pid_t quick = ::fork();
    ASSERT_GE(quick, 0);
    if (quick == 0)
        ::_exit(4);
    const int status = testutil::waitForChild(quick);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);

    static pid_t stuck = 0;
    stuck = ::fork();
    ASSERT_GE(stuck, 0);
    if (stuck == 0) {
        ::pause();
        ::_exit(0);
    }
    EXPECT_NONFATAL_FAILURE(
        EXPECT_EQ(testutil::waitForChild(stuck, std::chrono::milliseconds(300)), -1), "was killed");
}

}  // namespace
