#include "report_output.h"

#include "report/pagemodel.h"
#include "report/render.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace r20report {

namespace {

constexpr int kPrintTimeoutMs = 120000;

}  // namespace

void checkPdfPath(const QString &path)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw OutputError(QStringLiteral("a pasta de %1 não existe").arg(path));
    if (target.isDir())
        throw OutputError(QStringLiteral("%1 é uma pasta").arg(path));
}

void printToQueue(const report::PageModel &pages, const QString &queue, const QString &jobTitle)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw OutputError(
            QStringLiteral("não foi possível criar uma pasta temporária: %1").arg(dir.errorString()));
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    try {
        report::writePdf(pages, pdf);
    } catch (const std::runtime_error &e) {
        throw OutputError(QString::fromUtf8(e.what()));
    }
    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(QStringLiteral("lp"),
        {QStringLiteral("-d"), queue, QStringLiteral("-t"), jobTitle, QStringLiteral("--"), pdf});
    if (!lp.waitForStarted())
        throw OutputError(
            QStringLiteral("o cliente de impressão (lp) não pôde ser executado: %1").arg(lp.errorString()));
    if (!lp.waitForFinished(kPrintTimeoutMs) || lp.exitStatus() != QProcess::NormalExit
        || lp.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(lp.readAll()).trimmed();
        throw OutputError(QStringLiteral("a fila de impressão \"%1\" recusou o relatório%2")
                              .arg(queue, said.isEmpty() ? QString() : QStringLiteral(": ") + said));
    }
}

}  // namespace r20report
