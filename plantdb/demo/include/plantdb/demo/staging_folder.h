// A set of files built apart and put in place together, or not at all.
//
// The files are written in a private folder that mkdtemp makes inside the
// target folder (mode 0700, an unpredictable name, so nobody can plant a file
// or a symbolic link where they will be written), while an exclusive lock on
// the target folder keeps a second builder out. commit() moves them into the
// target folder; when one move fails, the files already moved are put back
// and every file the target held before is again what it was.
#pragma once

#include <QString>

#include <functional>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <vector>

namespace plantdb::demo {

class StagingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StagingFolder {
public:
    // Locks `target` (an existing folder) and makes the private folder in it.
    // Throws StagingError when another builder holds the lock or a step fails.
    explicit StagingFolder(const QString &target);
    // Removes the private folder and whatever is still in it; the lock goes with it.
    ~StagingFolder();
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    // The path of a file of the set, inside the private folder.
    QString stagedPath(const std::string &name) const;

    // Creates an empty file of the set, never following a symbolic link, with
    // `mode` and, when group is not -1, that group, both set on the open file.
    void createFile(const std::string &name, mode_t mode, gid_t group = static_cast<gid_t>(-1)) const;
    // Creates a file of the set with `content`, written and flushed to disk.
    void writeFile(const std::string &name, const std::string &content, mode_t mode) const;

    // Moves the named files into the target folder, in order, replacing what
    // is there. All or nothing: after a failed move the earlier ones are undone.
    // `move` is renameat(2) unless a caller supplies another (tests make it fail).
    using Move = std::function<int(int fromDir, const char *from, int toDir, const char *to)>;
    void commit(const std::vector<std::string> &names, const Move &move = {});

private:
    void release();

    int targetFd_ = -1;
    int stagingFd_ = -1;
    QString target_;
    std::string stagingName_;
};

}  // namespace plantdb::demo
