// The report export in a host that runs its own Qt application, so the test
// sees the library's windows and message boxes: the server-clock check of a
// modal launch, modeless windows, and an unload with windows still open.
#include "PluginCarregado.h"
#include "PlantaTeste.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

const QString kJanela = QStringLiteral("F_RRastreabilidadeSinteseDesossaV6");

using RelogioLocal_fn = void (*)(int64_t);

QList<QWidget *> janelasDoRelatorio()
{
    QList<QWidget *> janelas;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == kJanela)
            janelas << w;
    return janelas;
}

// What showed modally while a modal export ran: each modal window is noted
// and closed as soon as it is up, so the export returns.
class FechaModais {
public:
    FechaModais()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (auto *caixa = qobject_cast<QMessageBox *>(modal)) {
                avisos << caixa->text();
                caixa->accept();
            } else {
                janelas << modal->objectName();
                modal->close();
            }
        });
        timer_.start();
    }
    QStringList avisos;
    QStringList janelas;

private:
    QTimer timer_;
};

class Relatorio : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char nome[] = "host";
        static char *argv[] = {nome, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete app_;
        app_ = nullptr;
    }

protected:
    Relatorio() { PlantaTeste::compartilhada().usaConfiguracao(); }
    void conecta(PluginCarregado &plugin)
    {
        ASSERT_EQ(plugin.DBSyncXE(0, 0, PlantaTeste::compartilhada().textoConexao().constData()), R20_OK)
            << plugin.UltimoErro();
    }
    static QApplication *app_;
};
QApplication *Relatorio::app_ = nullptr;

TEST_F(Relatorio, AModalLaunchChecksTheServerClock)
{
    struct Caso {
        const char *nome;
        int64_t segundosAposServidor;
        bool janela;
    };
    const Caso casos[] = {
        {"2 h 59 behind", -(2 * 3600 + 59 * 60), true},
        {"exactly 3 h behind", -3 * 3600, true},
        {"exactly 3 h ahead", 3 * 3600, true},
        {"3 h 01 ahead", 3 * 3600 + 60, false},
        {"3 h 01 behind", -(3 * 3600 + 60), false},
    };
    PluginCarregado plugin(R20_PLUGIN_TESTE_PATH);
    conecta(plugin);
    auto relogio = plugin.exportDeTeste<RelogioLocal_fn>("R20Teste_RelogioLocal");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        relogio(c.segundosAposServidor);
        FechaModais modais;
        EXPECT_EQ(plugin.Relatorio(0, 1), R20_OK) << plugin.UltimoErro();
        EXPECT_EQ(modais.janelas, c.janela ? QStringList{kJanela} : QStringList{});
        EXPECT_EQ(modais.avisos,
            c.janela ? QStringList{}
                     : QStringList{
                         QStringLiteral("Data/hora do servidor é muito diferente do computador local.")});
        // The export destroys its window, shown or not.
        EXPECT_TRUE(janelasDoRelatorio().isEmpty());
    }
    EXPECT_EQ(plugin.LibExit(), R20_OK);
}

// A fault of the library itself reaches the host as such, with its text, the
// window it had made goes, and the next launch works.
TEST_F(Relatorio, AnInternalFaultIsReportedAsTheLibrarysOwn)
{
    PluginCarregado plugin(R20_PLUGIN_TESTE_PATH);
    conecta(plugin);
    plugin.exportDeTeste<void (*)()>("R20Teste_RelogioComFalha")();
    {
        FechaModais modais;
        EXPECT_EQ(plugin.Relatorio(0, 1), R20_ERRO_BIBLIOTECA);
        EXPECT_EQ(QString::fromUtf8(plugin.UltimoErro()),
            QStringLiteral("Erro interno da biblioteca: relógio local ilegível"));
        EXPECT_EQ(modais.janelas, QStringList{});
        EXPECT_TRUE(janelasDoRelatorio().isEmpty());
    }
    plugin.exportDeTeste<RelogioLocal_fn>("R20Teste_RelogioLocal")(0);
    FechaModais modais;
    EXPECT_EQ(plugin.Relatorio(0, 1), R20_OK) << plugin.UltimoErro();
    EXPECT_EQ(modais.janelas, QStringList{kJanela});
    EXPECT_EQ(plugin.LibExit(), R20_OK);
}

TEST_F(Relatorio, ModelessWindowsReturnAtOnceAndCloseForGood)
{
    PluginCarregado plugin(R20_PLUGIN_TESTE_PATH);
    conecta(plugin);
    // Far past the tolerance: a modeless launch does not compare the clocks.
    plugin.exportDeTeste<RelogioLocal_fn>("R20Teste_RelogioLocal")(10 * 3600);
    ASSERT_EQ(plugin.Relatorio(0, 0), R20_OK) << plugin.UltimoErro();
    ASSERT_EQ(plugin.Relatorio(0, 0), R20_OK) << plugin.UltimoErro();
    QList<QWidget *> janelas = janelasDoRelatorio();
    ASSERT_EQ(janelas.size(), 2);
    EXPECT_NE(janelas[0], janelas[1]);
    for (QWidget *w : janelas)
        EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Closing one destroys it; the other stays.
    janelas[0]->close();
    EXPECT_TRUE(QTest::qWaitFor([] { return janelasDoRelatorio().size() == 1; }));
    EXPECT_EQ(plugin.LibExit(), R20_OK);
}

TEST_F(Relatorio, LibExitDestroysModelessWindowsStillOpen)
{
    {
        PluginCarregado plugin;
        conecta(plugin);
        ASSERT_EQ(plugin.Relatorio(0, 0), R20_OK) << plugin.UltimoErro();
        ASSERT_EQ(plugin.Relatorio(0, 0), R20_OK) << plugin.UltimoErro();
        ASSERT_EQ(janelasDoRelatorio().size(), 2);
        // The library stays loaded after dlclose: LibExit is its whole teardown.
        EXPECT_EQ(plugin.LibExit(), R20_OK);
        EXPECT_TRUE(janelasDoRelatorio().isEmpty());
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
    EXPECT_EQ(QCoreApplication::instance(), app_);
}

}  // namespace
