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

#include "Hospedeiro.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#ifndef R20_PLUGIN_PADRAO
#define R20_PLUGIN_PADRAO "libr20_rastreabilidade.so"
#endif

namespace {

void uso(std::ostream &out)
{
    out << "uso: r20-host [--plugin BIBLIOTECA] [--company N] [--report [--modeless [--screenshot PNG]]] "
           "[--cycles N]\n"
           "              ARQUIVO_DE_CONEXAO\n"
           "  --plugin BIBLIOTECA  o plug-in a carregar (padrão: " R20_PLUGIN_PADRAO ")\n"
           "  --company N          chama SetEmpresa(N) depois de conectar\n"
           "  --report             abre o relatório R20 (modal; --modeless para não modal)\n"
           "  --screenshot PNG     com --modeless: grava a janela do relatório em PNG e a fecha\n"
           "  --cycles N           repete o ciclo inteiro (carregar ... descarregar) N vezes\n";
}

double numero(const char *texto, const char *opcao)
{
    char *fim = nullptr;
    const double valor = std::strtod(texto, &fim);
    if (fim == texto || *fim != '\0')
        throw std::invalid_argument(std::string("valor inválido para ") + opcao + ": " + texto);
    return valor;
}

std::vector<QWidget *> janelasVisiveis()
{
    std::vector<QWidget *> janelas;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            janelas.push_back(w);
    return janelas;
}

// The host's own event loop while modeless report windows are open.
void rodaJanelas(const std::string &screenshot)
{
    if (screenshot.empty()) {
        while (!janelasVisiveis().empty())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    if (janelasVisiveis().empty())
        throw std::runtime_error("nenhuma janela do relatório foi aberta");
    QWidget *janela = janelasVisiveis().front();
    // The window is drawn once the window system shows it.
    QDeadlineTimer prazo(30000);
    while (!(janela->windowHandle() && janela->windowHandle()->isExposed()) && !prazo.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
    const QString arquivo = QString::fromLocal8Bit(screenshot.c_str());
    if (!janela->grab().save(arquivo, "PNG"))
        throw std::runtime_error("não foi possível gravar " + screenshot);
    std::cout << "Janela gravada em " << screenshot << '\n';
    for (QWidget *w : janelasVisiveis())
        w->close();
}

}  // namespace

int main(int argc, char **argv)
{
    host::Opcoes opcoes;
    opcoes.plugin = R20_PLUGIN_PADRAO;
    long ciclos = 1;
    std::string arquivo;
    std::string screenshot;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            auto valor = [&]() -> const char * {
                if (i + 1 >= argc)
                    throw std::invalid_argument("falta o valor de " + a);
                return argv[++i];
            };
            if (a == "--plugin")
                opcoes.plugin = valor();
            else if (a == "--company")
                opcoes.empresa = numero(valor(), "--company");
            else if (a == "--report")
                opcoes.relatorio = true;
            else if (a == "--modeless")
                opcoes.modal = false;
            else if (a == "--screenshot")
                screenshot = valor();
            else if (a == "--cycles")
                ciclos = long(numero(valor(), "--cycles"));
            else if (a == "-h" || a == "--help") {
                uso(std::cout);
                return 0;
            } else if (!a.empty() && a[0] == '-')
                throw std::invalid_argument("opção desconhecida: " + a);
            else if (arquivo.empty())
                arquivo = a;
            else
                throw std::invalid_argument("mais de um arquivo de conexão");
        }
        if (arquivo.empty())
            throw std::invalid_argument("falta o arquivo de conexão");
        if (ciclos < 1)
            throw std::invalid_argument("--cycles deve ser ao menos 1");
        if (!screenshot.empty() && (!opcoes.relatorio || opcoes.modal))
            throw std::invalid_argument("--screenshot pede --report --modeless");
    } catch (const std::exception &e) {
        std::cerr << "r20-host: " << e.what() << '\n';
        uso(std::cerr);
        return 2;
    }

    // Only a report window needs a display; without one the plug-in runs its
    // other exports off screen by itself.
    if (opcoes.relatorio && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")
        && !std::getenv("WAYLAND_DISPLAY")) {
        std::cerr << "r20-host: sem tela (DISPLAY) para mostrar o relatório\n";
        return 1;
    }

    // A host that shows modeless windows runs the Qt application the plug-in then uses.
    int qtArgc = 1;
    char qtNome[] = "r20-host";
    char *qtArgv[] = {qtNome, nullptr};
    std::unique_ptr<QApplication> app;
    if (opcoes.relatorio && !opcoes.modal) {
        app = std::make_unique<QApplication>(qtArgc, qtArgv);
        opcoes.aposRelatorio = [&screenshot] { rodaJanelas(screenshot); };
    }

    try {
        opcoes.configuracao = host::leArquivo(arquivo);
        // Memory is counted from the end of the first cycle, which loads what
        // stays for the process (Qt's libraries, fonts, plugins).
        long aposPrimeiro = 0;
        for (long c = 1; c <= ciclos; ++c) {
            opcoes.informarSessao = (c == 1);
            host::executaCiclo(opcoes, std::cout);
            if (c == 1)
                aposPrimeiro = host::rssKiB();
        }
        if (ciclos > 1) {
            const long fim = host::rssKiB();
            std::cout << ciclos << " ciclos; memória residente " << aposPrimeiro << " KiB após o primeiro, "
                      << fim << " KiB no fim (" << double(fim - aposPrimeiro) / double(ciclos - 1)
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
