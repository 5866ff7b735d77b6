#include "report/outputfile.h"
#include "report/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <ctime>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

namespace {

QString systemError(int error)
{
    return systemErrorText(error);
}

// Up to `count` bytes of an open file from `offset`; fewer at its end or on a failure.
QByteArray bytesAt(int fd, qint64 offset, qint64 count)
{
    QByteArray bytes(qsizetype(std::max<qint64>(count, 0)), '\0');
    qint64 got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size_t(count - got), off_t(offset + got));
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}

quint64 little(const QByteArray &b, qsizetype at, int size)
{
    quint64 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v << 8 | quint8(b[at + i]);
    return v;
}

// Whether the regular file at path is of the format: it begins with the
// signature and, for a format that needs more, the format recognises it.
// Opened without following a link or blocking.
bool isOfFormat(const QString &path, const OutputFormat &format)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool of = bytesAt(fd, 0, format.signature.size()) == format.signature
        && (!format.recognises || format.recognises(fd));
    ::close(fd);
    return of;
}

// The zip archive's central directory names xl/workbook.xml: found through
// the end-of-directory record (and its 64-bit form), never by scanning the data.
bool isWorkbookArchive(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    constexpr qint64 kEndRecord = 22, kMaxComment = 0xFFFF;
    const qint64 tailFrom = std::max<qint64>(0, st.st_size - kEndRecord - kMaxComment);
    const QByteArray tail = bytesAt(fd, tailFrom, st.st_size - tailFrom);
    const qsizetype end = tail.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0 || end + kEndRecord > tail.size())
        return false;
    quint64 entries = little(tail, end + 10, 2), size = little(tail, end + 12, 4);
    quint64 offset = little(tail, end + 16, 4);
    if ((entries == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF) && end >= 20
        && tail.mid(end - 20, 4) == QByteArrayLiteral("PK\x06\x07")) {
        const QByteArray record = bytesAt(fd, qint64(little(tail, end - 20 + 8, 8)), 56);
        if (record.size() < 56 || !record.startsWith(QByteArrayLiteral("PK\x06\x06")))
            return false;
        size = little(record, 40, 8);
        offset = little(record, 48, 8);
    }
    constexpr quint64 kMaxDirectory = 64 * 1024 * 1024;
    if (size > kMaxDirectory || offset + size > quint64(st.st_size))
        return false;
    const QByteArray directory = bytesAt(fd, qint64(offset), qint64(size));
    const QByteArray wanted = QByteArrayLiteral("xl/workbook.xml");
    for (qsizetype at = 0; at + 46 <= directory.size();) {
        if (!directory.mid(at, 4).startsWith(QByteArrayLiteral("PK\x01\x02")))
            return false;
        const auto nameLength = qsizetype(little(directory, at + 28, 2));
        const auto rest = qsizetype(little(directory, at + 30, 2) + little(directory, at + 32, 2));
        if (directory.mid(at + 46, nameLength) == wanted)
            return true;
        at += 46 + nameLength + rest;
    }
    return false;
}

// What stands at path, when something does (lstat: a link is itself).
std::optional<struct stat> standing(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
        return st;
    if (errno != ENOENT)
        throw OutputError(QStringLiteral("não foi possível examinar %1: %2").arg(path, systemError(errno)));
    return std::nullopt;
}

// A temporary file of an earlier run that was killed (SIGKILL, a power cut):
// one of our own names beside the target, ours, that no writer holds (each
// holds a lock on its file while it writes) and untouched for a while (a
// writer takes its lock right after making the file).
bool leftByAKilledRun(const QDir &folder, const QString &name)
{
    constexpr int kQuietSeconds = 60;
    const QByteArray native = QFile::encodeName(folder.filePath(name));
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || st.st_mtime > ::time(nullptr) - kQuietSeconds)
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return !held;
}

void removeLeftTemporaries(const QFileInfo &target)
{
    static const QRegularExpression ours(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QString prefix = QStringLiteral(".") + target.fileName() + QStringLiteral(".");
    const QDir folder = target.absoluteDir();
    for (const QString &name : folder.entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden))
        if (ours.match(name.mid(prefix.size())).hasMatch() && leftByAKilledRun(folder, name))
            QFile::remove(folder.filePath(name));
}

// The process's file-creation mask, read without changing it: umask() can
// only be read by setting it, a race with every other thread of the process
// that creates a file. Where /proc cannot tell, the strictest mask (files for
// their owner only) is assumed.
mode_t currentUmask()
{
    constexpr mode_t strictest = 077;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return strictest;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (!line.startsWith("Umask:"))
            continue;
        const QByteArray digits = line.mid(6).trimmed();
        unsigned value = 0;
        const auto [end, error] = std::from_chars(digits.constBegin(), digits.constEnd(), value, 8);
        if (error == std::errc() && end == digits.constEnd() && value <= 0777)
            return mode_t(value);
        break;
    }
    return strictest;
}

}  // namespace

const OutputFormat &pdfFormat()
{
    static const OutputFormat format{QByteArrayLiteral("%PDF-"), QStringLiteral("PDF")};
    return format;
}

const OutputFormat &xlsxFormat()
{
    static const OutputFormat format{
        QByteArrayLiteral("PK\x03\x04"), QStringLiteral("XLSX"), isWorkbookArchive};
    return format;
}

void checkOutputTarget(const QString &path, const OutputFormat &format)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        throw OutputError(QStringLiteral("a pasta de %1 não existe").arg(path));
    const std::optional<struct stat> st = standing(path);
    if (!st)
        return;
    if (S_ISLNK(st->st_mode))
        throw OutputError(
            QStringLiteral("%1 é um link simbólico; o relatório não é gravado através de links").arg(path));
    if (S_ISDIR(st->st_mode))
        throw OutputError(QStringLiteral("%1 é uma pasta").arg(path));
    if (!S_ISREG(st->st_mode))
        throw OutputError(
            QStringLiteral("%1 não é um arquivo comum (um dispositivo, FIFO ou soquete); nada foi gravado")
                .arg(path));
    if (st->st_size > 0 && !isOfFormat(path, format))
        throw OutputError(
            QStringLiteral("%1 já existe e não é um arquivo %2; para não perder o que ele guarda, "
                           "nada foi gravado")
                .arg(path, format.name));
}

namespace {
std::atomic<TemporaryFileWatch *> temporaryFileWatch{nullptr};
}  // namespace

void setTemporaryFileWatch(TemporaryFileWatch *watch)
{
    temporaryFileWatch.store(watch);
}

struct OutputFile::Impl {
    QString path;
    OutputFormat format;
    QTemporaryFile file;
    bool committed = false;
    TemporaryFileWatch *watch = nullptr;  // told of the temporary file

    [[noreturn]] void fail(const QString &why) const
    {
        throw OutputError(
            QStringLiteral("Não foi possível gravar o arquivo %1 %2: %3").arg(format.name, path, why));
    }
};

OutputFile::OutputFile(const QString &path, const OutputFormat &format) : d(std::make_unique<Impl>())
{
    checkOutputTarget(path, format);
    d->path = path;
    d->format = format;
    const QFileInfo info(path);
    d->file.setFileTemplate(
        info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    removeLeftTemporaries(info);
    // Qt's own text of the failure is English; the system's reason is the user's.
    errno = 0;
    if (!d->file.open()) {
        const int error = errno;
        d->fail(error ? systemError(error) : d->file.errorString());
    }
    // Held while the file is written, so that no other run takes it for one left by a killed run.
    ::flock(d->file.handle(), LOCK_EX | LOCK_NB);
    d->watch = temporaryFileWatch.load();
    if (d->watch)
        d->watch->made(d->file.fileName());
}

OutputFile::~OutputFile()
{
    if (!d->watch || d->committed)
        return;
    // Removed before the watch forgets it, so no moment is left uncovered.
    const QString name = d->file.fileName();
    d->file.remove();
    d->watch->gone(name);
}

QIODevice &OutputFile::device()
{
    return d->file;
}

QString OutputFile::temporaryFileName() const
{
    return d->file.fileName();
}

void OutputFile::fail(const QString &why) const
{
    d->fail(why);
}

void OutputFile::commit()
{
    if (d->committed)
        return;
    checkOutputTarget(d->path, d->format);
    mode_t mode = 0;
    if (const std::optional<struct stat> old = standing(d->path)) {
        mode = old->st_mode & 07777;
    } else {
        mode = 0666 & ~currentUmask();
    }
    errno = 0;
    if (!d->file.flush() || ::fsync(d->file.handle()) != 0)
        d->fail(errno ? systemError(errno) : d->file.errorString());
    if (::fchmod(d->file.handle(), mode) != 0)
        d->fail(systemError(errno));
    const QByteArray from = QFile::encodeName(d->file.fileName());
    d->file.close();
    if (::rename(from.constData(), QFile::encodeName(d->path).constData()) != 0)
        d->fail(systemError(errno));
    d->file.setAutoRemove(false);
    d->committed = true;
    if (d->watch)
        d->watch->gone(QFile::decodeName(from));
}

}  // namespace report
