/*
 * Stages a set of files in a private work folder inside a target folder and then swaps them in.
 * The constructor opens the target, takes an exclusive non-blocking flock on it, removes stale
 * work folders and makes a fresh one. createFile and writeFile fill that folder, and commit moves
 * the files over the target's names so that a failed move can be undone. release, which the
 * destructor calls, empties and removes the work folder and then drops the lock. The two
 * descriptors and the work folder's name are shared by every method.
 */
#include "plantdb/demo/staging_folder.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plantdb::demo {
namespace {

// Name prefix of the backup links that commit makes. removeStaleFolders keeps any work folder that
// still holds one.
const std::string kPreviousPrefix = "previous.";

// Converts a Qt path to the byte form that the POSIX calls take.
std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// Reads errno when it throws, so callers that close descriptors first must save and restore errno.
[[noreturn]] void fail(const std::string &what)
{
    throw StagingError(what + ": " + std::strerror(errno));
}

// Eight random bytes become sixteen hex digits after the prefix, so a byte 0xa3 adds "a3". A short
// read counts as a failure.
std::string randomName()
{
    unsigned char bytes[8];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        fail("não foi possível obter números aleatórios do sistema");
    static const char hex[] = "0123456789abcdef";
    std::string name = ".r20-plantdb-";
    for (unsigned char b : bytes) {
        name += hex[b >> 4];
        name += hex[b & 15];
    }
    return name;
}

// Does not follow a final symlink, so a link to a directory never passes S_ISDIR.
bool exists(int dirFd, const std::string &name, struct stat *st)
{
    return ::fstatat(dirFd, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<std::string> entries(int dirFd)
{
    std::vector<std::string> names;
    // Works on a duplicate because closedir closes the descriptor it was given, and dirFd must
    // stay open.
    const int listFd = ::dup(dirFd);
    // If this fails, an empty list comes back and callers skip the cleanup silently.
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Work folders of creations that died (killed, a power cut): under the
// folder's lock no creation is running, so any left is stale and goes. One
// that still keeps a replaced file ("previous.*", a commit cut short) holds
// the only copy of it and stays for the user to look at.
void removeStaleFolders(int targetFd)
{
    for (const std::string &name : entries(targetFd)) {
        struct stat st {};
        // rfind from position 0 tests only for the prefix.
        if (name.rfind(".r20-plantdb-", 0) != 0 || !exists(targetFd, name, &st) || !S_ISDIR(st.st_mode))
            continue;
        const int fd = ::openat(targetFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        const std::vector<std::string> inside = entries(fd);
        const bool keepsAFile = std::any_of(inside.begin(), inside.end(),
            [](const std::string &n) { return n.rfind(kPreviousPrefix, 0) == 0; });
        // Only plain entries are removed. A subfolder makes both unlinks fail, so that work folder
        // stays.
        if (!keepsAFile)
            for (const std::string &n : inside)
                ::unlinkat(fd, n.c_str(), 0);
        ::close(fd);
        if (!keepsAFile)
            ::unlinkat(targetFd, name.c_str(), AT_REMOVEDIR);
    }
}

}  // namespace

StagingFolder::StagingFolder(const QString &target) : target_(target)
{
    const std::string where = local(target);
    targetFd_ = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (targetFd_ < 0)
        fail("não foi possível abrir a pasta " + where);
    // LOCK_NB makes a second creation fail at once with a message instead of waiting.
    if (::flock(targetFd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(targetFd_);
        targetFd_ = -1;
        if (error == EWOULDBLOCK)
            throw StagingError("outra criação de planta está em andamento em " + where
                + "; tente de novo quando ela terminar");
        errno = error;
        fail("não foi possível reservar a pasta " + where);
    }
    // Runs only under the lock, so no running creation can own a folder that is removed here.
    removeStaleFolders(targetFd_);
    // Tries up to 16 random names, retrying only on EEXIST. After 16 collisions it reports EEXIST.
    for (int attempt = 0; attempt < 16 && stagingFd_ < 0; ++attempt) {
        const std::string name = randomName();
        if (::mkdirat(targetFd_, name.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            const int error = errno;
            ::close(targetFd_);
            targetFd_ = -1;
            errno = error;
            fail("não foi possível criar uma pasta temporária em " + where);
        }
        // Set before the open so that release also removes the new folder if opening or chmod
        // fails.
        stagingName_ = name;
        stagingFd_ = ::openat(targetFd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // mkdirat's mode is reduced by the umask, so fchmod sets 0700 exactly.
        if (stagingFd_ < 0 || ::fchmod(stagingFd_, 0700) != 0) {
            const int error = errno;
            release();
            errno = error;
            fail("não foi possível preparar a pasta temporária em " + where);
        }
    }
    if (stagingFd_ < 0) {
        ::close(targetFd_);
        targetFd_ = -1;
        errno = EEXIST;
        fail("não foi possível criar uma pasta temporária em " + where);
    }
}

StagingFolder::~StagingFolder()
{
    release();
}

// Can be called more than once, because each descriptor is set to -1 once it is closed. The work
// folder leaves the target before the lock goes, so the next creation never sees it.
void StagingFolder::release()
{
    if (stagingFd_ >= 0) {
        // This also drops leftover previous.* links, whose files are by then either back in place
        // or replaced.
        for (const std::string &name : entries(stagingFd_))
            ::unlinkat(stagingFd_, name.c_str(), 0);
        ::close(stagingFd_);
        stagingFd_ = -1;
    }
    if (targetFd_ >= 0) {
        if (!stagingName_.empty())
            ::unlinkat(targetFd_, stagingName_.c_str(), AT_REMOVEDIR);
        ::close(targetFd_);  // releases the lock
        targetFd_ = -1;
    }
}

// Builds the path from the target's name, not from the open descriptors.
QString StagingFolder::stagedPath(const std::string &name) const
{
    return target_ + QLatin1Char('/') + QString::fromStdString(stagingName_) + QLatin1Char('/')
        + QString::fromStdString(name);
}

void StagingFolder::createFile(const std::string &name, mode_t mode, gid_t group) const
{
    // O_EXCL with mode 0600 makes a name that is already staged fail and keeps the file private
    // until its final mode is set.
    const int fd
        = ::openat(stagingFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("não foi possível criar " + name);
    // The group first: changing it may clear mode bits.
    const bool ok = (group == static_cast<gid_t>(-1) || ::fchown(fd, static_cast<uid_t>(-1), group) == 0)
        && ::fchmod(fd, mode) == 0;
    // Saved because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    errno = error;
    if (!ok)
        fail("não foi possível dar a " + name + " o grupo e as permissões pedidos");
}

void StagingFolder::writeFile(const std::string &name, const std::string &content, mode_t mode) const
{
    // The file is made empty with its final group and mode, then opened again for writing.
    createFile(name, mode);
    const int fd = ::openat(stagingFd_, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        fail("não foi possível abrir " + name);
    bool ok = true;
    std::size_t written = 0;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        // A write interrupted by a signal is retried, and a write of 0 bytes counts as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    const int error = errno;
    // close is evaluated first so that it runs even after a failure. The earlier errno is still
    // reported.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        errno = error;
        fail("não foi possível gravar " + name);
    }
}

void StagingFolder::commit(const std::vector<std::string> &names, const Move &move)
{
    // An empty move falls back to renameat. Undoing a move always uses renameat.
    const Move rename = move ? move : Move(::renameat);
    const std::string where = local(target_);
    // Each file the target holds now is kept as a second link in the private
    // folder until every new file is in place, so a failed move can be undone.
    std::vector<bool> kept(names.size(), false);
    // If the target holds only "a" of {"a","b"}, kept becomes {true,false}. A name that is a
    // directory stops the commit before anything moves.
    for (std::size_t i = 0; i < names.size(); ++i) {
        struct stat st {};
        if (!exists(targetFd_, names[i], &st))
            continue;
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            fail(where + "/" + names[i] + " não é um arquivo");
        }
        const std::string previous = kPreviousPrefix + names[i];
        // A hard link keeps the old file reachable as previous.name after the new file is renamed
        // over its name.
        if (::linkat(targetFd_, names[i].c_str(), stagingFd_, previous.c_str(), 0) != 0)
            fail("não foi possível guardar " + where + "/" + names[i] + " antes de substituí-lo");
        kept[i] = true;
    }
    // Every new file is on the disk before it replaces anything.
    for (const std::string &name : names) {
        const int fd = ::openat(stagingFd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        const bool ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            fail("não foi possível gravar " + name + " na pasta temporária");
    }
    // The folder's own fsync makes the file entries durable.
    if (::fsync(stagingFd_) != 0)
        fail("não foi possível gravar a pasta temporária em " + where);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (rename(stagingFd_, names[i].c_str(), targetFd_, names[i].c_str()) == 0)
            continue;
        const int error = errno;
        // If "b" at i = 1 fails, "a" returns from previous.a. A name with no predecessor is
        // unlinked. Names from i on are untouched.
        for (std::size_t k = i; k-- > 0;) {
            if (kept[k])
                ::renameat(stagingFd_, (kPreviousPrefix + names[k]).c_str(), targetFd_, names[k].c_str());
            else
                ::unlinkat(targetFd_, names[k].c_str(), 0);
        }
        ::fsync(targetFd_);
        errno = error;
        fail("não foi possível pôr " + where + "/" + names[i] + " no lugar (nada foi substituído)");
    }
    if (::fsync(targetFd_) != 0)
        fail("não foi possível gravar a pasta " + where);
}

}  // namespace plantdb::demo
