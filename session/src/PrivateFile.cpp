#include "session/PrivateFile.h"

#include "session/InputError.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace session {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

[[noreturn]] void refuse(const QString &message)
{
    throw InputError(message);
}

int openWithoutFollowing(const QString &path)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check
    // right after refuses it.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0)
        return fd;
    const int err = errno;
    if (err == ELOOP) {
        refuse(QStringLiteral("O arquivo de configuração %1 é um link simbólico; recusado. Indique o arquivo "
                              "verdadeiro.")
                   .arg(path));
    }
    if (err == ENOENT)
        refuse(QStringLiteral("O arquivo de configuração %1 não foi encontrado.").arg(path));
    refuse(QStringLiteral("Não foi possível abrir o arquivo de configuração %1: %2")
               .arg(path, systemError(err)));
}

void checkOpenedFile(int fd, const QString &path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        refuse(QStringLiteral("Não foi possível ler o arquivo de configuração %1: %2")
                   .arg(path, systemError(errno)));
    }
    if (!S_ISREG(st.st_mode)) {
        refuse(QStringLiteral("O arquivo de configuração %1 não é um arquivo comum; recusado.").arg(path));
    }
    if (st.st_uid != ::geteuid()) {
        refuse(QStringLiteral("O arquivo de configuração %1 não pertence ao usuário atual; recusado.")
                   .arg(path));
    }
    if ((st.st_mode & 077) != 0) {
        refuse(QStringLiteral("O arquivo de configuração %1 pode ser lido ou alterado por outros usuários "
                              "(permissões %2); recusado. Use: chmod 600 %1")
                   .arg(path, QString::number(st.st_mode & 0777, 8)));
    }
    if (st.st_size > kPrivateFileMaxBytes) {
        refuse(QStringLiteral("O arquivo de configuração %1 é grande demais (mais de %2 KiB); recusado.")
                   .arg(path)
                   .arg(kPrivateFileMaxBytes / 1024));
    }
}

}  // namespace

QByteArray readPrivateFile(const QString &path)
{
    FileDescriptor fd(openWithoutFollowing(path));
    checkOpenedFile(fd.get(), path);
    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            refuse(QStringLiteral("Não foi possível ler o arquivo de configuração %1: %2")
                       .arg(path, systemError(errno)));
        }
        if (n == 0)
            break;
        content.append(buffer, n);
        // The file may grow while it is read.
        if (content.size() > kPrivateFileMaxBytes) {
            refuse(QStringLiteral("O arquivo de configuração %1 é grande demais (mais de %2 KiB); recusado.")
                       .arg(path)
                       .arg(kPrivateFileMaxBytes / 1024));
        }
    }
    return content;
}

}  // namespace session
