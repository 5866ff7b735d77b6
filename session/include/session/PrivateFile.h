// Reading a small file that holds a secret (the host's connection settings,
// the deployment settings): the way ssh treats a private key.
#pragma once

#include <QByteArray>
#include <QString>

namespace session {

// Files larger than this are refused before anything is read.
constexpr qint64 kPrivateFileMaxBytes = 64 * 1024;

// The whole content of path. Refused with session::InputError, with a clear
// message naming the file and never its content: a symbolic link (not
// followed), anything but a regular file (a FIFO or a device is refused at
// once, without waiting for a writer), a file of another user, a file that
// group or others may read or write, a file past kPrivateFileMaxBytes, or one
// that cannot be opened or read. The checks are made on the opened file, so
// what is checked is what is read.
QByteArray readPrivateFile(const QString &path);

}  // namespace session
