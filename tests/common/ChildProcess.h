#pragma once
// A program run by a test: started with its arguments, environment and
// standard input, waited for until a deadline, and killed there. A child that
// hangs fails the test with what it printed instead of reading as a success.

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace testutil {

// How a child ended. exitCode is -1 unless it exited by itself (killed at the
// deadline, crashed, never started), so no such end reads as exit 0.
struct ChildResult {
    bool finished = false;  // ended by itself before its deadline
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString out, err;  // standard output and error, read as UTF-8
};

class ChildProcess {
public:
    static constexpr std::chrono::milliseconds kDeadline{120000};

    ChildProcess(const QString &program, const QStringList &args);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // The test's own environment unless replaced; a variable set or removed.
    ChildProcess &environment(const QProcessEnvironment &env);
    ChildProcess &set(const QString &name, const QString &value);
    ChildProcess &unset(const QString &name);
    // Standard input: these bytes, then end of file (end of file alone without them).
    ChildProcess &input(const QByteArray &bytes);
    ChildProcess &workingDirectory(const QString &dir);
    // Standard output to a file (a full device, say) instead of the result.
    ChildProcess &outputTo(const QString &file);
    // Run in the child between fork and exec (after its standard channels are set).
    ChildProcess &inChild(const std::function<void()> &modifier);
    ChildProcess &deadline(std::chrono::milliseconds wait);

    // Starts it; a program that does not start fails the test.
    bool start();
    // Waits until the condition holds, the child ends or the deadline passes.
    bool waitUntil(const std::function<bool()> &condition);
    void terminate();
    // Sends the signal to the running child.
    void signal(int number);
    // Waits for the end; at the deadline kills it and fails the test.
    ChildResult finish();
    ChildResult run();

private:
    QString program_;
    QStringList args_;
    QProcess process_;
    QProcessEnvironment env_;
    std::optional<QByteArray> input_;
    std::chrono::milliseconds deadline_ = kDeadline;
    QDeadlineTimer timer_;
};

// Waits for a forked child (pid) until the deadline, then kills it and fails
// the test; returns its waitpid status, or -1 when it had to be killed.
int waitForChild(pid_t pid, std::chrono::milliseconds deadline = ChildProcess::kDeadline);

}  // namespace testutil
