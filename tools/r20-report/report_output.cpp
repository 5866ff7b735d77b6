#include "report_output.h"

#include "report/pagemodel.h"
#include "report/render.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace r20report {

namespace {

constexpr int kPrintTimeoutMs = 120000;

// The copy of the report handed to the print service goes when the program
// does, by a signal too (SIGTERM while lp runs): a report of the plant's
// production is not left behind in the temporary folder.
class PrintCopyGuard {
public:
    PrintCopyGuard(const QString &file, const QString &folder)
    {
        copy(QFile::encodeName(file), file_);
        copy(QFile::encodeName(folder), folder_);
        struct sigaction action {};
        action.sa_handler = &PrintCopyGuard::onSignal;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &action, &previous_[i]);
    }
    ~PrintCopyGuard()
    {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        file_[0] = folder_[0] = '\0';
    }
    PrintCopyGuard(const PrintCopyGuard &) = delete;
    PrintCopyGuard &operator=(const PrintCopyGuard &) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

    static void copy(const QByteArray &from, char (&to)[PATH_MAX])
    {
        const size_t n = std::min(size_t(from.size()), sizeof to - 1);
        std::memcpy(to, from.constData(), n);
        to[n] = '\0';
    }
    // Async-signal-safe: unlink, rmdir, signal and raise only.
    static void onSignal(int signal)
    {
        if (file_[0] != '\0')
            ::unlink(file_);
        if (folder_[0] != '\0')
            ::rmdir(folder_);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }

    static inline char file_[PATH_MAX] = {};
    static inline char folder_[PATH_MAX] = {};
    struct sigaction previous_[std::size(kSignals)] = {};
};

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
    const PrintCopyGuard guard(pdf, dir.path());
    report::writePdf(pages, pdf);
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
