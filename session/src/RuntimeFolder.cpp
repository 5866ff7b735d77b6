#include "session/RuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace session {

RuntimeFolder::RuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // mkdtemp makes the folder private (0700) under a name nobody else holds;
    // should it fail, Qt falls back to its own folder and says so itself.
    QByteArray name = QFile::encodeName(QDir::tempPath()) + "/r20-runtime-XXXXXX";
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
