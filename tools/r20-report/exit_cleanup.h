// What r20-report leaves behind while it works (the temporary files of its
// outputs, the copy handed to the print client, its private runtime folder,
// the print client itself) goes when a signal ends it, as it goes when the
// program ends by itself: an overnight job stopped by its scheduler (SIGTERM),
// a closed terminal (SIGHUP) or Ctrl-C leaves no file of the plant's
// production in a folder and no print client running.
#pragma once

#include "report/outputfile.h"
#include "signal_cleanup.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <sys/types.h>

namespace r20report {

using r20tools::installExitCleanup;
using r20tools::RemovedOnSignal;
using r20tools::RuntimeFolderOnSignal;
using r20tools::StoppedOnSignal;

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
