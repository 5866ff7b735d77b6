// r20-host: loads the report plug-in the way the plant suite's host does.
//
//   r20-host [--plugin LIB] [--company N] [--report [--modeless [--screenshot PNG]]] [--cycles N]
//   SETTINGS_FILE
//
// SETTINGS_FILE is the host's connection-settings text (what
// `r20-plantdb create` writes as connection.txt). The plug-in reads its
// deployment settings itself (R20_CONFIG or R20_ROLE_PASSWORD).
//
// A modal report runs in the library's own event loop. For a modeless one the
// host runs a Qt application of its own, as the suite's host runs its message
// loop, until the last report window is closed (or, with --screenshot, until
// the window has been drawn and saved).

#include "plugin_host.h"
#include "plugin_location.h"
#include "r20/version.h"

#include "session/RegionalSettings.h"
#include "session/RuntimeFolder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLocale>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

void usage(std::ostream &out)
{
    out << "uso: r20-host [--plugin BIBLIOTECA] [--company N] [--report [--modeless [--screenshot PNG]]] "
           "[--cycles N]\n"
           "              ARQUIVO_DE_CONEXAO\n"
           "  --plugin BIBLIOTECA  o plug-in a carregar (padrão: "
        << host::defaultPluginPath()
        << ")\n"
           "  --company N          chama SetEmpresa(N) depois de conectar\n"
           "  --report             abre o relatório R20 (modal; --modeless para não modal)\n"
           "  --screenshot PNG     com --modeless: grava a janela do relatório em PNG e a fecha\n"
           "  --cycles N           repete o ciclo inteiro (carregar ... descarregar) N vezes\n"
           "  --version            mostra a versão\n";
}

// A number on the command line is data: read in the C form whatever the locale.
double number(const char *text, const char *option)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(QString::fromUtf8(text), &ok);
    if (!ok)
        throw std::invalid_argument(std::string("valor inválido para ") + option + ": " + text);
    return value;
}

// A count: decimal digits only ("1.5" and "0x3" are refused, not rounded).
long wholeNumber(const char *text, const char *option)
{
    bool ok = false;
    const long value = QByteArray(text).toLong(&ok, 10);
    if (!ok)
        throw std::invalid_argument(
            std::string("valor inválido para ") + option + ": " + text + " (um número inteiro)");
    return value;
}

std::vector<QWidget *> visibleWindows()
{
    std::vector<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            windows.push_back(w);
    return windows;
}

// The host's own event loop while modeless report windows are open.
void runWindows(const std::string &screenshot)
{
    if (screenshot.empty()) {
        while (!visibleWindows().empty())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    if (visibleWindows().empty())
        throw std::runtime_error("nenhuma janela do relatório foi aberta");
    QWidget *window = visibleWindows().front();
    // The window is drawn once the window system shows it.
    QDeadlineTimer deadline(30000);
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
    const QString pngPath = QString::fromLocal8Bit(screenshot.c_str());
    if (!window->grab().save(pngPath, "PNG"))
        throw std::runtime_error("não foi possível gravar " + screenshot);
    std::cout << "Janela gravada em " << screenshot << '\n';
    for (QWidget *w : visibleWindows())
        w->close();
}

}  // namespace

int main(int argc, char **argv)
{
    const session::RuntimeFolder runtime;
    host::CycleOptions options;
    options.plugin = host::defaultPluginPath();
    long cycles = 1;
    std::string settingsPath;
    std::string screenshot;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            auto value = [&]() -> const char * {
                if (i + 1 >= argc)
                    throw std::invalid_argument("falta o valor de " + a);
                return argv[++i];
            };
            if (a == "--plugin")
                options.plugin = value();
            else if (a == "--company")
                options.company = number(value(), "--company");
            else if (a == "--report")
                options.report = true;
            else if (a == "--modeless")
                options.modal = false;
            else if (a == "--screenshot")
                screenshot = value();
            else if (a == "--cycles")
                cycles = wholeNumber(value(), "--cycles");
            else if (a == "-h" || a == "--help") {
                usage(std::cout);
                // A help text that did not reach its reader (a full disk) is no success.
                if (!std::cout.flush()) {
                    std::cerr << "r20-host: não foi possível escrever a ajuda\n";
                    return 1;
                }
                return 0;
            } else if (a == "--version") {
                std::cout << "r20-host " R20_VERSION "\n";
                return std::cout.flush() ? 0 : 1;
            } else if (!a.empty() && a[0] == '-')
                throw std::invalid_argument("opção desconhecida: " + a);
            else if (settingsPath.empty())
                settingsPath = a;
            else
                throw std::invalid_argument("mais de um arquivo de conexão");
        }
        if (settingsPath.empty())
            throw std::invalid_argument("falta o arquivo de conexão");
        if (cycles < 1)
            throw std::invalid_argument("--cycles deve ser ao menos 1");
        if (!screenshot.empty() && (!options.report || options.modal))
            throw std::invalid_argument("--screenshot pede --report --modeless");
    } catch (const std::exception &e) {
        std::cerr << "r20-host: " << e.what() << '\n';
        usage(std::cerr);
        return 2;
    }

    // Only a report window needs a display; without one the plug-in runs its
    // other exports off screen by itself.
    if (options.report && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")
        && !std::getenv("WAYLAND_DISPLAY")) {
        std::cerr << "r20-host: sem tela (DISPLAY) para mostrar o relatório\n";
        return 1;
    }

    // A host that shows modeless windows runs the Qt application the plug-in then uses.
    int qtArgc = 1;
    char qtName[] = "r20-host";
    char *qtArgv[] = {qtName, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<session::QtTranslations> translations;
    if (options.report && !options.modal) {
        app = std::make_unique<QApplication>(qtArgc, qtArgv);
        session::applyRegionalSettings();
        translations = std::make_unique<session::QtTranslations>();
        options.afterReport = [&screenshot] { runWindows(screenshot); };
    }

    try {
        options.settings = host::readSettingsFile(settingsPath);
        // Memory is counted from the end of the first cycle, which loads what
        // stays for the process (Qt's libraries, fonts, plugins).
        long afterFirst = 0;
        for (long c = 1; c <= cycles; ++c) {
            options.printSession = (c == 1);
            host::runCycle(options, std::cout);
            if (c == 1)
                afterFirst = host::rssKiB();
        }
        if (cycles > 1) {
            const long end = host::rssKiB();
            const double perCycle = double(end - afterFirst) / double(cycles - 1);
            std::cout << cycles << " ciclos; memória residente " << afterFirst << " KiB após o primeiro, "
                      << end << " KiB no fim (" << QString::number(perCycle, 'f', 1).toStdString()
                      << " KiB por ciclo)\n";
        }
    } catch (const std::exception &e) {
        std::cerr << "r20-host: " << e.what() << '\n';
        return 1;
    }
    // What was printed must have reached its reader (a full disk, a closed pipe).
    if (!std::cout.flush()) {
        std::cerr << "r20-host: não foi possível escrever a saída\n";
        return 1;
    }
    return 0;
}
