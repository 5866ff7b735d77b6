// What a tool leaves behind while it works (its private runtime folder, a
// temporary file, a child process it started) goes when a signal ends it, as
// it goes when the program ends by itself: an overnight job stopped by its
// scheduler (SIGTERM), a closed terminal (SIGHUP) or Ctrl-C leaves nothing in
// the temporary folder and no child running.
#pragma once

#include "session/RuntimeFolder.h"

#include <QString>

#include <optional>
#include <sys/types.h>

namespace r20tools {

// The program's handlers for SIGTERM, SIGINT, SIGHUP and SIGQUIT: each removes
// what is registered at that moment, stops the registered child, then ends
// the program by the same signal (its status tells the signal, as before).
// Called once, from main, before anything is registered.
void installExitCleanup();

// While it lives, a file (unlink) or an emptied folder (rmdir) removed
// should a signal end the program.
class RemovedOnSignal {
public:
    enum class Kind { File, Folder };
    RemovedOnSignal(const QString &path, Kind kind);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal &) = delete;
    RemovedOnSignal &operator=(const RemovedOnSignal &) = delete;

private:
    int slot_;  // -1: no slot was free (or the path is too long)
};

// While it lives, a child process that leads a process group of its own is
// stopped with its group (SIGTERM) should a signal end the program.
class StoppedOnSignal {
public:
    explicit StoppedOnSignal(pid_t groupLeader);
    ~StoppedOnSignal();
    StoppedOnSignal(const StoppedOnSignal &) = delete;
    StoppedOnSignal &operator=(const StoppedOnSignal &) = delete;
};

// The tool's runtime folder (session::RuntimeFolder), removed should a signal
// end the program. The signals wait while it is made and registered, so none
// can fall between the two. Made after installExitCleanup.
class RuntimeFolderOnSignal {
public:
    RuntimeFolderOnSignal();
    RuntimeFolderOnSignal(const RuntimeFolderOnSignal &) = delete;
    RuntimeFolderOnSignal &operator=(const RuntimeFolderOnSignal &) = delete;
    const QByteArray &made() const { return folder_->made(); }

private:
    std::optional<session::RuntimeFolder> folder_;
    std::optional<RemovedOnSignal> gone_;  // destroyed first: the folder goes after
};

}  // namespace r20tools
