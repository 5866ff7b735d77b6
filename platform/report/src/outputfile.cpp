#include "report/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The first bytes of the regular file at path (opened without following a link or blocking).
QByteArray leadingBytes(const QByteArray &native, qsizetype count)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes(count, '\0');
    const ssize_t got = ::read(fd, bytes.data(), size_t(count));
    ::close(fd);
    bytes.truncate(got < 0 ? 0 : qsizetype(got));
    return bytes;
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

}  // namespace

const OutputFormat &pdfFormat()
{
    static const OutputFormat format{QByteArrayLiteral("%PDF-"), QStringLiteral("PDF")};
    return format;
}

const OutputFormat &xlsxFormat()
{
    static const OutputFormat format{QByteArrayLiteral("PK\x03\x04"), QStringLiteral("XLSX")};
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
    if (st->st_size > 0
        && !leadingBytes(QFile::encodeName(path), format.signature.size()).startsWith(format.signature))
        throw OutputError(
            QStringLiteral("%1 já existe e não é um arquivo %2; para não perder o que ele guarda, "
                           "nada foi gravado")
                .arg(path, format.name));
}

struct OutputFile::Impl {
    QString path;
    OutputFormat format;
    QTemporaryFile file;
    bool committed = false;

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
    if (!d->file.open())
        d->fail(d->file.errorString());
}

OutputFile::~OutputFile() = default;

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
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (!d->file.flush() || ::fsync(d->file.handle()) != 0)
        d->fail(d->file.errorString().isEmpty() ? systemError(errno) : d->file.errorString());
    if (::fchmod(d->file.handle(), mode) != 0)
        d->fail(systemError(errno));
    const QByteArray from = QFile::encodeName(d->file.fileName());
    d->file.close();
    if (::rename(from.constData(), QFile::encodeName(d->path).constData()) != 0)
        d->fail(systemError(errno));
    d->file.setAutoRemove(false);
    d->committed = true;
}

}  // namespace report
