// The plug-in through its exports, loaded with dlopen by a host without a Qt
// application of its own.
#include "PluginCarregado.h"
#include "PlantaTeste.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList g_mensagensQt;
void guardaMensagem(QtMsgType, const QMessageLogContext &, const QString &m)
{
    g_mensagensQt << m;
}

// What the plug-in writes to stderr while alive, kept for inspection.
class CapturaStderr {
public:
    CapturaStderr() : arquivo_(std::tmpfile())
    {
        std::fflush(stderr);
        salvo_ = ::dup(2);
        ::dup2(::fileno(arquivo_), 2);
    }
    ~CapturaStderr()
    {
        restaura();
        std::fclose(arquivo_);
    }
    QByteArray texto()
    {
        restaura();
        std::rewind(arquivo_);
        QByteArray t;
        char b[4096];
        size_t n;
        while ((n = std::fread(b, 1, sizeof b, arquivo_)) > 0)
            t.append(b, qsizetype(n));
        return t;
    }

private:
    void restaura()
    {
        if (salvo_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(salvo_, 2);
        ::close(salvo_);
        salvo_ = -1;
    }
    std::FILE *arquivo_;
    int salvo_ = -1;
};

class Exports : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlantaTeste::compartilhada().usaConfiguracao();
        g_mensagensQt.clear();
        anterior_ = qInstallMessageHandler(guardaMensagem);
    }
    void TearDown() override { qInstallMessageHandler(anterior_); }
    const PlantaTeste &planta() { return PlantaTeste::compartilhada(); }
    QByteArray linha(const char *nome, const QString &valor)
    {
        return QByteArray(nome) + '=' + valor.toLocal8Bit();
    }
    // The settings with the given separator between lines.
    QByteArray texto(const QList<QByteArray> &linhas, const char *sep = "\n") { return linhas.join(sep); }
    QList<QByteArray> padrao(const QByteArray &empresa = "DEFAULT COMPANY=1")
    {
        QList<QByteArray> l{linha("SERVER NAME", planta().banco()), linha("USER NAME", planta().usuario()),
            linha("PASSWORD", planta().senha())};
        if (!empresa.isEmpty())
            l << empresa;
        return l;
    }
    QtMessageHandler anterior_ = nullptr;
};

TEST_F(Exports, SettingsTextEdgeCases)
{
    const PlantaTeste &p = planta();
    struct Caso {
        const char *nome;
        QByteArray texto;
        int resultado;
        int empresa;
    };
    const QList<Caso> casos = {
        {"as written by the plant", p.textoConexao(), R20_OK, 1},
        {"keys in lower case",
            texto({linha("server name", p.banco()), linha("user name", p.usuario()),
                linha("password", p.senha()), "default company=1"}),
            R20_OK, 1},
        {"keys in mixed case",
            texto({linha("Server Name", p.banco()), linha("uSER nAME", p.usuario()),
                linha("PassWord", p.senha()), "Default Company=1"}),
            R20_OK, 1},
        {"CR LF lines", texto(padrao(), "\r\n"), R20_OK, 1},
        {"CR lines", texto(padrao(), "\r"), R20_OK, 1},
        {"no DEFAULT COMPANY", texto(padrao({})), R20_OK, 0},
        {"empty DEFAULT COMPANY", texto(padrao("DEFAULT COMPANY=")), R20_OK, 0},
        {"blanks around = do not set the key", texto(padrao("DEFAULT COMPANY = 2")), R20_OK, 0},
        {"first occurrence counts", texto(padrao("DEFAULT COMPANY=2") << "DEFAULT COMPANY=1"), R20_OK, 2},
        {"other lines are ignored",
            texto(QList<QByteArray>{"[conexao]", "SERVIDOR=x", ""} + padrao("DEFAULT COMPANY=5")), R20_OK, 5},
        {"a password holding = arrives whole",
            texto({linha("SERVER NAME", p.banco()), linha("USER NAME", PlantaTeste::kUsuarioIgual),
                linha("PASSWORD", PlantaTeste::kSenhaIgual), "DEFAULT COMPANY=2"}),
            R20_OK, 2},
        {"the same password cut at its first = is refused",
            texto({linha("SERVER NAME", p.banco()), linha("USER NAME", PlantaTeste::kUsuarioIgual),
                linha("PASSWORD", PlantaTeste::kSenhaIgual.section(u'=', 0, 0))}),
            R20_ERRO_BANCO, -1},
        {"blanks around = leave SERVER NAME empty",
            texto({"SERVER NAME = " + QFile::encodeName(p.banco()), linha("USER NAME", p.usuario()),
                linha("PASSWORD", p.senha())}),
            R20_ERRO_BANCO, -1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        PluginCarregado plugin;
        const int r = plugin.DBSyncXE(0, 0, c.texto.constData());
        EXPECT_EQ(r, c.resultado) << plugin.UltimoErro();
        if (c.resultado == R20_OK)
            EXPECT_EQ(plugin.empresaAtual(), c.empresa);
        else
            EXPECT_STRNE(plugin.UltimoErro(), "");
        EXPECT_EQ(plugin.LibExit(), R20_OK);
    }
}

TEST_F(Exports, SetEmpresaLastsForTheSessionOnly)
{
    PluginCarregado plugin;
    const QByteArray settings = texto(padrao());
    ASSERT_EQ(plugin.DBSyncXE(0, 0, settings.constData()), R20_OK) << plugin.UltimoErro();
    EXPECT_EQ(plugin.empresaAtual(), 1);
    EXPECT_EQ(plugin.SetEmpresa(5.0), R20_OK) << plugin.UltimoErro();
    EXPECT_EQ(plugin.empresaAtual(), 5);
    // A second DBSyncXE while connected opens a new session with the new settings.
    ASSERT_EQ(plugin.DBSyncXE(0, 0, settings.constData()), R20_OK) << plugin.UltimoErro();
    EXPECT_EQ(plugin.empresaAtual(), 1);
    const QByteArray outra = texto(padrao("DEFAULT COMPANY=2"));
    ASSERT_EQ(plugin.DBSyncXE(0, 0, outra.constData()), R20_OK) << plugin.UltimoErro();
    EXPECT_EQ(plugin.empresaAtual(), 2);
    EXPECT_EQ(plugin.LibExit(), R20_OK);
}

TEST_F(Exports, FailedReconnectLeavesTheLibraryUsable)
{
    PluginCarregado plugin;
    ASSERT_EQ(plugin.DBSyncXE(0, 0, texto(padrao()).constData()), R20_OK) << plugin.UltimoErro();
    const QByteArray ruim
        = texto({linha("SERVER NAME", planta().pasta() + QStringLiteral("/nao-existe.db"))});
    EXPECT_EQ(plugin.DBSyncXE(0, 0, ruim.constData()), R20_ERRO_BANCO);
    ASSERT_EQ(plugin.DBSyncXE(0, 0, texto(padrao()).constData()), R20_OK) << plugin.UltimoErro();
    EXPECT_EQ(plugin.empresaAtual(), 1);
    EXPECT_STREQ(plugin.UltimoErro(), "");
    EXPECT_EQ(plugin.LibExit(), R20_OK);
}

TEST_F(Exports, SecretsStayOutOfMessagesAndLogs)
{
    QTemporaryDir dir;
    const QString errada = QStringLiteral("ERRADA29CARACTERESABCDEFG1234");
    const QString conf = dir.path() + QStringLiteral("/r20.conf");
    {
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ROLE PASSWORD=" + errada.toUtf8() + "\n");
    }
    ::chmod(QFile::encodeName(conf).constData(), 0600);
    const QString senhaLogin = QStringLiteral("LOGINERRADO=123");

    CapturaStderr stderrPlugin;
    QByteArray mensagens;
    {
        PluginCarregado plugin;
        qputenv("R20_CONFIG", QFile::encodeName(conf));
        const QByteArray settings = texto(padrao());
        EXPECT_EQ(plugin.DBSyncXE(0, 0, settings.constData()), R20_ERRO_BANCO);
        const QString erroPapel = QString::fromUtf8(plugin.UltimoErro());
        EXPECT_TRUE(erroPapel.startsWith(QStringLiteral("ORA-"))) << erroPapel.toStdString();
        mensagens += erroPapel.toUtf8() + '\n';
        // Not left open: the next query opens a new session, which fails the same way.
        int32_t empresa = 0;
        EXPECT_EQ(plugin.EmpresaAtualFn(&empresa), R20_ERRO_BANCO);
        mensagens += QByteArray(plugin.UltimoErro()) + '\n';

        planta().usaConfiguracao();
        const QByteArray loginErrado = texto({linha("SERVER NAME", planta().banco()),
            linha("USER NAME", planta().usuario()), linha("PASSWORD", senhaLogin)});
        EXPECT_EQ(plugin.DBSyncXE(0, 0, loginErrado.constData()), R20_ERRO_BANCO);
        EXPECT_TRUE(QByteArray(plugin.UltimoErro()).startsWith("ORA-01017")) << plugin.UltimoErro();
        mensagens += QByteArray(plugin.UltimoErro()) + '\n';

        EXPECT_EQ(plugin.DBSyncXE(0, 0, settings.constData()), R20_OK) << plugin.UltimoErro();
        EXPECT_EQ(plugin.empresaAtual(), 1);
        EXPECT_EQ(plugin.LibExit(), R20_OK);
    }
    const QByteArray saida = stderrPlugin.texto() + g_mensagensQt.join(u'\n').toUtf8() + mensagens;
    for (const QString &segredo : {errada, planta().senhaPapel(), senhaLogin, planta().senha()})
        EXPECT_FALSE(saida.contains(segredo.toUtf8())) << saida.constData();
}

TEST_F(Exports, CallsOutOfOrderAreReported)
{
    PluginCarregado plugin;
    ASSERT_EQ(plugin.DBSyncXE(0, 0, texto(padrao()).constData()), R20_OK) << plugin.UltimoErro();
    EXPECT_EQ(plugin.LibExit(), R20_OK);
    EXPECT_STREQ(plugin.UltimoErro(), "");
    EXPECT_EQ(plugin.SetEmpresa(2), R20_ERRO_ESTADO);
    EXPECT_STREQ(plugin.UltimoErro(), "A biblioteca já foi encerrada (LibExit); só resta descarregá-la.");
    EXPECT_EQ(plugin.LibExit(), R20_ERRO_ESTADO);
    // As after a new load of a library the loader kept mapped: DBSyncXE starts it again.
    ASSERT_EQ(plugin.DBSyncXE(0, 0, texto(padrao()).constData()), R20_OK) << plugin.UltimoErro();
    EXPECT_EQ(plugin.empresaAtual(), 1);
    EXPECT_EQ(plugin.LibExit(), R20_OK);
}

TEST_F(Exports, CompanyCodesAndCallsBeforeTheSettingsAreRefusedClearly)
{
    {
        PluginCarregado plugin;
        // Before any settings: a state error, not the database's "no server".
        EXPECT_EQ(plugin.SetEmpresa(2), R20_ERRO_ESTADO);
        EXPECT_NE(QString::fromUtf8(plugin.UltimoErro()).indexOf(QStringLiteral("DBSyncXE")), -1);
        int32_t empresa = 0;
        EXPECT_EQ(plugin.EmpresaAtualFn(&empresa), R20_ERRO_ESTADO);
        EXPECT_EQ(plugin.LibExit(), R20_OK);
    }
    PluginCarregado plugin;
    ASSERT_EQ(plugin.DBSyncXE(0, 0, texto(padrao()).constData()), R20_OK) << plugin.UltimoErro();
    const double recusadas[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 2147483648.0, -2147483649.0, 1e19};
    for (double empresa : recusadas) {
        SCOPED_TRACE(empresa);
        EXPECT_EQ(plugin.SetEmpresa(empresa), R20_ERRO_ENTRADA);
        EXPECT_TRUE(
            QString::fromUtf8(plugin.UltimoErro()).startsWith(QStringLiteral("Código de empresa inválido")))
            << plugin.UltimoErro();
        EXPECT_EQ(plugin.empresaAtual(), 1);  // nothing changed
    }
    EXPECT_EQ(plugin.SetEmpresa(2), R20_OK) << plugin.UltimoErro();
    EXPECT_EQ(plugin.empresaAtual(), 2);
    EXPECT_EQ(plugin.LibExit(), R20_OK);
}

TEST_F(Exports, NullSettingsAreAnEmptyText)
{
    PluginCarregado plugin;
    EXPECT_EQ(plugin.DBSyncXE(0, 0, nullptr), R20_ERRO_BANCO);
    EXPECT_STRNE(plugin.UltimoErro(), "");
    EXPECT_EQ(plugin.LibExit(), R20_OK);
}

TEST_F(Exports, TheLibraryBringsItsOwnQtApplicationAndTakesItAway)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    {
        PluginCarregado plugin;
        ASSERT_EQ(plugin.DBSyncXE(0, 0, texto(padrao()).constData()), R20_OK) << plugin.UltimoErro();
        EXPECT_NE(QCoreApplication::instance(), nullptr);
        EXPECT_EQ(plugin.LibExit(), R20_OK);
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
    }
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

// The library stays loaded after dlclose, so LibExit is where everything
// goes: modeless windows still open, then the library's application.
TEST_F(Exports, LibExitTakesModelessWindowsAndTheLibrarysApplicationAway)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    {
        PluginCarregado plugin;
        ASSERT_EQ(plugin.DBSyncXE(0, 0, texto(padrao()).constData()), R20_OK) << plugin.UltimoErro();
        ASSERT_EQ(plugin.Relatorio(0, 0), R20_OK) << plugin.UltimoErro();
        EXPECT_EQ(plugin.Relatorio(0, 0), R20_OK) << plugin.UltimoErro();
        const auto reportWindows = [] {
            const QWidgetList all = QApplication::topLevelWidgets();
            return std::count_if(all.cbegin(), all.cend(), [](const QWidget *w) {
                return w->objectName() == QLatin1String("F_RRastreabilidadeSinteseDesossaV6");
            });
        };
        EXPECT_EQ(reportWindows(), 2);
        EXPECT_EQ(plugin.LibExit(), R20_OK);
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
    }
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

// The library's own application speaks Portuguese in Qt's own texts too, in
// the boxes and dialogs over the report window, and shows numbers and dates
// as the regional settings say (a Brazilian workstation's when none is chosen).
TEST_F(Exports, QtsOwnTextsArePortugueseInTheLibrarysApplication)
{
    PluginCarregado plugin;
    ASSERT_EQ(plugin.DBSyncXE(0, 0, texto(padrao()).constData()), R20_OK) << plugin.UltimoErro();
    ASSERT_EQ(plugin.Relatorio(0, 0), R20_OK) << plugin.UltimoErro();
    QWidget *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_RRastreabilidadeSinteseDesossaV6"))
            window = w;
    ASSERT_NE(window, nullptr);

    {
        // Gone before LibExit destroys the window that parents them.
        QMessageBox box(QMessageBox::Question, QStringLiteral("R20"), QStringLiteral("Continuar?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, window);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Sim"));
        EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("Não"));
        QPrinter printer;
        QPrintDialog print(&printer, window);
        EXPECT_EQ(print.windowTitle(), QStringLiteral("Imprimir"));
    }

    const bool chosen = QLocale::system().language() != QLocale::C;
    EXPECT_EQ(window->locale().toString(1520.654, 'f', 3),
        chosen ? QLocale::system().toString(1520.654, 'f', 3) : QStringLiteral("1.520,654"));
    EXPECT_EQ(plugin.LibExit(), R20_OK);
}

}  // namespace
