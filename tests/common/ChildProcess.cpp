#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

namespace testutil {
namespace {

constexpr int kPollMs = 20;

std::string described(const QString &program, const QStringList &args)
{
    return (QStringList{program} + args).join(u' ').toStdString();
}

}  // namespace

ChildProcess::ChildProcess(const QString &program, const QStringList &args)
    : program_(program), args_(args), env_(QProcessEnvironment::systemEnvironment())
{}

ChildProcess::~ChildProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(-1);
    }
}

ChildProcess &ChildProcess::environment(const QProcessEnvironment &env)
{
    env_ = env;
    return *this;
}

ChildProcess &ChildProcess::set(const QString &name, const QString &value)
{
    env_.insert(name, value);
    return *this;
}

ChildProcess &ChildProcess::unset(const QString &name)
{
    env_.remove(name);
    return *this;
}

ChildProcess &ChildProcess::input(const QByteArray &bytes)
{
    input_ = bytes;
    return *this;
}

ChildProcess &ChildProcess::workingDirectory(const QString &dir)
{
    process_.setWorkingDirectory(dir);
    return *this;
}

ChildProcess &ChildProcess::outputTo(const QString &file)
{
    process_.setStandardOutputFile(file);
    return *this;
}

ChildProcess &ChildProcess::inChild(const std::function<void()> &modifier)
{
    process_.setChildProcessModifier(modifier);
    return *this;
}

ChildProcess &ChildProcess::deadline(std::chrono::milliseconds wait)
{
    deadline_ = wait;
    return *this;
}

bool ChildProcess::start()
{
    process_.setProcessEnvironment(env_);
    process_.start(program_, args_);
    if (!process_.waitForStarted(static_cast<int>(deadline_.count()))) {
        ADD_FAILURE() << described(program_, args_)
                      << " did not start: " << process_.errorString().toStdString();
        return false;
    }
    timer_ = QDeadlineTimer(deadline_);
    if (input_)
        process_.write(*input_);
    process_.closeWriteChannel();
    return true;
}

bool ChildProcess::waitUntil(const std::function<bool()> &condition)
{
    while (!condition()) {
        if (process_.state() == QProcess::NotRunning || timer_.hasExpired())
            return condition();
        process_.waitForFinished(kPollMs);
    }
    return true;
}

void ChildProcess::terminate()
{
    process_.terminate();
}

void ChildProcess::signal(int number)
{
    if (const qint64 pid = process_.processId(); pid > 0)
        ::kill(pid_t(pid), number);
}

ChildResult ChildProcess::finish()
{
    ChildResult r;
    if (process_.state() == QProcess::NotRunning && process_.error() == QProcess::FailedToStart)
        return r;
    r.finished = process_.waitForFinished(static_cast<int>(std::max<qint64>(timer_.remainingTime(), 0)));
    if (!r.finished) {
        process_.kill();
        process_.waitForFinished(-1);
    }
    r.out = QString::fromUtf8(process_.readAllStandardOutput());
    r.err = QString::fromUtf8(process_.readAllStandardError());
    if (!r.finished) {
        ADD_FAILURE() << described(program_, args_) << " still ran after " << deadline_.count()
                      << " ms and was killed.\nstdout:\n"
                      << r.out.toStdString() << "\nstderr:\n"
                      << r.err.toStdString();
        return r;
    }
    r.exitStatus = process_.exitStatus();
    r.exitCode = r.exitStatus == QProcess::NormalExit ? process_.exitCode() : -1;
    return r;
}

ChildResult ChildProcess::run()
{
    if (!start())
        return {};
    return finish();
}

int waitForChild(pid_t pid, std::chrono::milliseconds deadline)
{
    const QDeadlineTimer timer(deadline);
    int status = 0;
    while (true) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return status;
        if (ended < 0) {
            ADD_FAILURE() << "waitpid(" << pid << ") failed";
            return -1;
        }
        if (timer.hasExpired())
            break;
        QThread::msleep(kPollMs);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << "child " << pid << " still ran after " << deadline.count() << " ms and was killed";
    return -1;
}

}  // namespace testutil
