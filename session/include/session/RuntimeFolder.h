// Qt keeps a user's runtime files under XDG_RUNTIME_DIR, which a login
// session sets. A program started by a scheduler, a service or a plain root
// shell has none, and Qt then warns on standard error before the program's own
// output. Such a process gets a private runtime folder of its own instead.
#pragma once

#include <QByteArray>

namespace session {

// While it lives, XDG_RUNTIME_DIR names a folder: the one the environment
// gave, or one made for this process under the temporary folder, mode 0700,
// removed with the object. Made before the Qt application, outliving it.
// Making one first removes this user's folders of runs that are gone.
class RuntimeFolder {
public:
    RuntimeFolder();
    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;
    // The folder made for this process; empty when the environment named one.
    const QByteArray &made() const { return made_; }

private:
    QByteArray made_;  // empty when the environment named one
};

}  // namespace session
