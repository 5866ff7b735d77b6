/*
 * For its lifetime, the object is report's temporary-file watch: each made path gets a
 * RemovedOnSignal entry and gone erases it, with a mutex guarding the map.
 */
#include "exit_cleanup.h"

namespace r20report {

OutputFilesOnSignal::OutputFilesOnSignal()
{
    report::setTemporaryFileWatch(this);
}

OutputFilesOnSignal::~OutputFilesOnSignal()
{
    report::setTemporaryFileWatch(nullptr);
}

void OutputFilesOnSignal::made(const QString &path)
{
    const std::lock_guard lock(mutex_);
    // A repeated path replaces its entry: the new registration exists before the old one is
    // destroyed.
    standing_[path] = std::make_unique<RemovedOnSignal>(path, RemovedOnSignal::Kind::File);
}

void OutputFilesOnSignal::gone(const QString &path)
{
    const std::lock_guard lock(mutex_);
    standing_.erase(path);
}

}  // namespace r20report
