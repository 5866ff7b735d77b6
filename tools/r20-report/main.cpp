// r20-report: the R20 report without a window, for overnight prints and
// archives. The same run and the same pages as the parameter window, with the
// window's controls filled from the options.
//
//   r20-report --settings ARQUIVO (--output ARQUIVO.pdf | --printer FILA) [filtros] [--quiet]
//
// See --help for the filters and the exit codes.

#include "exit_cleanup.h"
#include "report_job.h"
#include "report_options.h"

#include "session/RegionalSettings.h"
#include "session/Utf8Text.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char *argv[])
{
    // Laying out and writing the pages needs fonts, not a screen: a display
    // named but unusable (a stale ssh display, sudo from a desktop) must not
    // stop an overnight print.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Progress to a reader that went away is no reason to lose the report.
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit (ulimit -f) makes a write fail (EFBIG) instead of
    // killing the program without a word: an output not written, exit 5.
    std::signal(SIGXFSZ, SIG_IGN);
    r20report::installExitCleanup();
    const r20report::RuntimeFolderOnSignal runtime;
    const r20report::OutputFilesOnSignal outputsGone;
    QGuiApplication app(argc, argv);
    session::applyRegionalSettings();
    const session::QtTranslations translations;
    QTextStream err(stderr);

    r20report::Options options;
    try {
        options = r20report::parseArguments(
            QStringList{QStringLiteral("r20-report")} + session::utf8Arguments(argc, argv));
    } catch (const r20report::UsageError &e) {
        err << "r20-report: " << e.message() << "\n(r20-report --help mostra as opções)\n";
        return r20report::kExitUsage;
    } catch (const session::InputError &e) {
        err << "r20-report: " << e.message() << "\n";
        return r20report::kExitUsage;
    }
    if (options.help || options.version) {
        QTextStream out(stdout);
        out << (options.help ? r20report::helpText() : r20report::versionText());
        out.flush();
        // A text that did not reach its reader (a full disk) is no success.
        if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
            err << (options.help ? "r20-report: não foi possível escrever a ajuda\n"
                                 : "r20-report: não foi possível escrever a versão\n");
            return r20report::kExitOutput;
        }
        return 0;
    }
    return r20report::runJob(options, err);
}
