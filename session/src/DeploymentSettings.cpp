#include "session/DeploymentSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace session {

namespace {

// Closes the descriptor on every path out of the reader.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { if (fd_ >= 0) ::close(fd_); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QByteArray readSecureFile(const QString &path)
{
    // O_NOFOLLOW and fstat on the opened descriptor: what is checked is what is read.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        throw DeploymentSettingsError(
            QStringLiteral("Não foi possível abrir o arquivo de configuração %1: %2").arg(path, systemError(errno)));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        throw DeploymentSettingsError(
            QStringLiteral("Não foi possível ler o arquivo de configuração %1: %2").arg(path, systemError(errno)));
    }
    if (!S_ISREG(st.st_mode)) {
        throw DeploymentSettingsError(
            QStringLiteral("O arquivo de configuração %1 não é um arquivo comum.").arg(path));
    }
    if (st.st_uid != ::geteuid()) {
        throw DeploymentSettingsError(
            QStringLiteral("O arquivo de configuração %1 não pertence ao usuário atual; recusado.").arg(path));
    }
    if ((st.st_mode & 077) != 0) {
        throw DeploymentSettingsError(
            QStringLiteral("O arquivo de configuração %1 pode ser lido por outros usuários (permissões %2); "
                           "recusado. Use: chmod 600 %1")
                .arg(path)
                .arg(QString::number(st.st_mode & 0777, 8)));
    }
    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw DeploymentSettingsError(
                QStringLiteral("Não foi possível ler o arquivo de configuração %1: %2").arg(path, systemError(errno)));
        }
        if (n == 0) break;
        content.append(buffer, n);
        if (content.size() > 1024 * 1024) {
            throw DeploymentSettingsError(
                QStringLiteral("O arquivo de configuração %1 é grande demais.").arg(path));
        }
    }
    return content;
}

QString valueOf(const QByteArray &content, const QString &name)
{
    const QString text = QString::fromUtf8(content);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        const QString line = text.mid(start, end - start);
        if (!line.startsWith(u'#')) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
        }
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
        start = end + 1;
    }
    return {};
}

}  // namespace

QString DeploymentSettings::defaultFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/r20/r20.conf");
}

QString DeploymentSettings::readFromFile(const QString &path, const QString &name)
{
    return valueOf(readSecureFile(path), name);
}

QString DeploymentSettings::rolePassword()
{
    const QString configured = qEnvironmentVariable("R20_CONFIG");
    QString fromFile;
    if (!configured.isEmpty()) {
        fromFile = readFromFile(configured, RolePasswordKey);
        if (fromFile.isEmpty()) {
            throw DeploymentSettingsError(
                QStringLiteral("O arquivo de configuração %1 (R20_CONFIG) não define \"%2\".")
                    .arg(configured, RolePasswordKey));
        }
        return fromFile;
    }
    const QString fromEnvironment = qEnvironmentVariable("R20_ROLE_PASSWORD");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;

    const QString fallback = defaultFilePath();
    if (QFileInfo::exists(fallback)) {
        fromFile = readFromFile(fallback, RolePasswordKey);
        if (!fromFile.isEmpty()) return fromFile;
    }
    throw DeploymentSettingsError(
        QStringLiteral("A configuração \"%1\" não foi encontrada: indique o arquivo de configuração em R20_CONFIG, "
                       "defina R20_ROLE_PASSWORD ou crie %2 (legível só pelo dono).")
            .arg(RolePasswordKey, fallback));
}

}  // namespace session
