#include "report_output.h"

#include "report/pagemodel.h"
#include "report/render.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace r20report {

namespace {

constexpr int kPrintTimeoutMs = 120000;

// A new PDF gets what a newly made file would get; a replaced one keeps its mode.
void setFinalMode(const QString &partial, const QFileInfo &target)
{
    mode_t mode = 0666;
    if (target.exists()) {
        struct stat st {};
        if (::stat(QFile::encodeName(target.absoluteFilePath()).constData(), &st) == 0) mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::chmod(QFile::encodeName(partial).constData(), mode);
}

}  // namespace

void writePdfFile(const report::PageModel &pages, const QString &path)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw OutputError(QStringLiteral("a pasta de %1 não existe").arg(path));
    if (target.isDir()) throw OutputError(QStringLiteral("%1 é uma pasta").arg(path));
    QTemporaryFile partial(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!partial.open())
        throw OutputError(QStringLiteral("não é possível gravar em %1: %2").arg(target.absolutePath(), partial.errorString()));
    partial.close();
    try {
        report::writePdf(pages, partial.fileName());
    } catch (const std::exception &e) {
        throw OutputError(QString::fromUtf8(e.what()));
    }
    if (QFileInfo(partial.fileName()).size() == 0)
        throw OutputError(QStringLiteral("o PDF não foi gravado em %1").arg(target.absolutePath()));
    setFinalMode(partial.fileName(), target);
    // rename() replaces the older file in one step; QFile::rename would refuse to.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw OutputError(QStringLiteral("não foi possível gravar %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    partial.setAutoRemove(false);
}

void printToQueue(const report::PageModel &pages, const QString &queue, const QString &jobTitle)
{
    QTemporaryDir dir;
    if (!dir.isValid()) throw OutputError(QStringLiteral("não foi possível criar uma pasta temporária: %1").arg(dir.errorString()));
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    writePdfFile(pages, pdf);
    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-t"), jobTitle, QStringLiteral("--"), pdf});
    if (!lp.waitForStarted())
        throw OutputError(QStringLiteral("o cliente de impressão (lp) não pôde ser executado: %1").arg(lp.errorString()));
    if (!lp.waitForFinished(kPrintTimeoutMs) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(lp.readAll()).trimmed();
        throw OutputError(QStringLiteral("a fila de impressão \"%1\" recusou o relatório%2")
                              .arg(queue, said.isEmpty() ? QString() : QStringLiteral(": ") + said));
    }
}

}  // namespace r20report
