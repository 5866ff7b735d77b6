#include "session/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <sys/types.h>
#include <unistd.h>

namespace session {

namespace {

// A run killed outright (SIGKILL, the machine's out-of-memory killer) had no
// moment to remove its folder: the next run removes the folders of ours whose
// process is gone. Only this user's, named with a process id that no longer
// runs; a live process's folder (a reused id included) stays.
void removeFoldersOfDeadRuns(const QString &temp)
{
    const QRegularExpression ours(QStringLiteral("^r20-runtime-([0-9]+)-[A-Za-z0-9]{6}$"));
    const QFileInfoList folders = QDir(temp).entryInfoList({QStringLiteral("r20-runtime-*")},
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo &folder : folders) {
        const QRegularExpressionMatch m = ours.match(folder.fileName());
        if (!m.hasMatch() || folder.ownerId() != ::geteuid())
            continue;
        bool number = false;
        const long pid = m.captured(1).toLong(&number);
        if (!number || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
            continue;
        if (::kill(pid_t(pid), 0) == -1 && errno == ESRCH)
            QDir(folder.filePath()).removeRecursively();
    }
}

}  // namespace

RuntimeFolder::RuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    removeFoldersOfDeadRuns(QDir::tempPath());
    // mkdtemp makes the folder private (0700) under a name nobody else holds;
    // should it fail, Qt falls back to its own folder and says so itself. The
    // process id in the name tells a later run whether its owner still runs.
    QByteArray name = QFile::encodeName(QDir::tempPath()) + "/r20-runtime-"
        + QByteArray::number(qint64(::getpid())) + "-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr)
        return;
    made_ = name;
    qputenv("XDG_RUNTIME_DIR", made_);
}

RuntimeFolder::~RuntimeFolder()
{
    if (made_.isEmpty())
        return;
    qunsetenv("XDG_RUNTIME_DIR");
    QDir(QFile::decodeName(made_)).removeRecursively();
}

}  // namespace session
