#include "signal_cleanup.h"

#include <QFile>

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>
#include <signal.h>
#include <unistd.h>

namespace r20tools {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Fixed slots, filled before they are marked in use, so that the handler
// (which may run on any thread, at any moment) only reads complete paths.
struct Slot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 a file, 3 a folder
    char path[PATH_MAX] = {};
};
constexpr int kFree = 0, kFilling = 1, kFile = 2, kFolder = 3;
std::array<Slot, 8> cleanupSlots;
std::atomic<pid_t> child{0};

static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Async-signal-safe: kill, unlink, rmdir, sigaction and raise only. Files
// first, then folders (a folder goes once its files have).
void onSignal(int signal)
{
    if (const pid_t group = child.load(); group > 0)
        ::kill(-group, SIGTERM);
    for (const int kind : {kFile, kFolder})
        for (Slot &slot : cleanupSlots)
            if (slot.state.load() == kind)
                (void)(kind == kFile ? ::unlink(slot.path) : ::rmdir(slot.path));
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    std::raise(signal);
}

}  // namespace

void installExitCleanup()
{
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    // One cleanup at a time: the other signals wait while it runs.
    for (const int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

RemovedOnSignal::RemovedOnSignal(const QString &path, Kind kind) : slot_(-1)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || native.size() >= PATH_MAX)
        return;
    for (std::size_t i = 0; i < cleanupSlots.size(); ++i) {
        int expected = kFree;
        if (!cleanupSlots[i].state.compare_exchange_strong(expected, kFilling))
            continue;
        std::memcpy(cleanupSlots[i].path, native.constData(), std::size_t(native.size()) + 1);
        cleanupSlots[i].state.store(kind == Kind::File ? kFile : kFolder);
        slot_ = int(i);
        return;
    }
}

RemovedOnSignal::~RemovedOnSignal()
{
    if (slot_ >= 0)
        cleanupSlots[std::size_t(slot_)].state.store(kFree);
}

StoppedOnSignal::StoppedOnSignal(pid_t groupLeader)
{
    child.store(groupLeader);
}

StoppedOnSignal::~StoppedOnSignal()
{
    child.store(0);
}

RuntimeFolderOnSignal::RuntimeFolderOnSignal()
{
    sigset_t held, before;
    sigemptyset(&held);
    for (const int signal : kSignals)
        sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &before);
    folder_.emplace();
    if (!folder_->made().isEmpty())
        gone_.emplace(QFile::decodeName(folder_->made()), RemovedOnSignal::Kind::Folder);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace r20tools
