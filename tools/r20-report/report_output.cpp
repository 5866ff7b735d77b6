#include "report_output.h"

#include "exit_cleanup.h"

#include "report/pagemodel.h"
#include "report/render.h"
#include "session/DeploymentSettings.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace r20report {

namespace {

constexpr int kPrintTimeoutMs = 120000;

}  // namespace

void checkPdfPath(const QString &path)
{
    report::checkOutputTarget(path, report::pdfFormat());
}

void printToQueue(const report::PageModel &pages, const QString &queue, const QString &jobTitle)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw OutputError(
            QStringLiteral("não foi possível criar uma pasta temporária: %1").arg(dir.errorString()));
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    // The copy of the report handed to the print service goes when the
    // program does, by a signal too (SIGTERM while lp runs): a report of the
    // plant's production is not left behind in the temporary folder.
    const RemovedOnSignal folderGone(dir.path(), RemovedOnSignal::Kind::Folder);
    const RemovedOnSignal copyGone(pdf, RemovedOnSignal::Kind::File);
    report::writePdf(pages, pdf);
    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so that a signal that stops the program stops the
    // client and whatever it started, and nothing else.
    lp.setChildProcessModifier([] { ::setpgid(0, 0); });
    lp.setProcessEnvironment(session::DeploymentSettings::childEnvironment());
    lp.start(QStringLiteral("lp"),
        {QStringLiteral("-d"), queue, QStringLiteral("-t"), jobTitle, QStringLiteral("--"), pdf});
    if (!lp.waitForStarted())
        throw OutputError(
            QStringLiteral("o cliente de impressão (lp) não pôde ser executado: %1").arg(lp.errorString()));
    const StoppedOnSignal clientStopped(pid_t(lp.processId()));
    if (!lp.waitForFinished(kPrintTimeoutMs) || lp.exitStatus() != QProcess::NormalExit
        || lp.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(lp.readAll()).trimmed();
        throw OutputError(QStringLiteral("a fila de impressão \"%1\" recusou o relatório%2")
                              .arg(queue, said.isEmpty() ? QString() : QStringLiteral(": ") + said));
    }
}

}  // namespace r20report
