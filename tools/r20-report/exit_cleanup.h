// What r20-report leaves behind while it works (the temporary files of its
// outputs, the copy handed to the print client, its private runtime folder,
// the print client itself) goes when a signal ends it, as it goes when the
// program ends by itself: an overnight job stopped by its scheduler (SIGTERM),
// a closed terminal (SIGHUP) or Ctrl-C leaves no file of the plant's
// production in a folder and no print client running.
#pragma once

#include "report/outputfile.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <sys/types.h>

namespace r20report {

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

// The outputs' temporary files (report::OutputFile), each removed should a
// signal end the program while it stands. Lives for the whole of main.
class OutputFilesOnSignal : public report::TemporaryFileWatch {
public:
    OutputFilesOnSignal();
    ~OutputFilesOnSignal() override;
    OutputFilesOnSignal(const OutputFilesOnSignal &) = delete;
    OutputFilesOnSignal &operator=(const OutputFilesOnSignal &) = delete;
    void made(const QString &path) override;
    void gone(const QString &path) override;

private:
    std::mutex mutex_;
    std::map<QString, std::unique_ptr<RemovedOnSignal>> standing_;
};

}  // namespace r20report
