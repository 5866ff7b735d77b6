// The host's whole life cycle with the plug-in, and the r20-host program.
#include "Hospedeiro.h"
#include "PlantaTeste.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps metadata for every load of an instrumented
// library (its stack depot never shrinks), so resident memory says little about
// the plug-in there; its leak check at exit does. The bound holds in plain builds.
constexpr bool kMedeMemoria = false;
#else
constexpr bool kMedeMemoria = true;
#endif

host::Opcoes opcoes()
{
    host::Opcoes o;
    o.plugin = R20_PLUGIN_PATH;
    o.configuracao = PlantaTeste::compartilhada().textoConexao().toStdString();
    o.empresa = 5;
    return o;
}

TEST(CicloDeVida, TwoHundredCyclesInOneProcessWorkAndDoNotGrow)
{
    PlantaTeste::compartilhada().usaConfiguracao();
    host::Opcoes o = opcoes();
    std::ostringstream primeira;
    host::executaCiclo(o, primeira);
    EXPECT_NE(primeira.str().find("Empresa atual: 5\n"), std::string::npos) << primeira.str();
    EXPECT_NE(primeira.str().find("Data/hora do servidor: "), std::string::npos);

    // The first cycles warm up what stays for the process (Qt's libraries, fonts, plugins).
    o.informarSessao = false;
    std::ostringstream nada;
    constexpr int kAquecimento = 20, kCiclos = 200;
    for (int i = 1; i < kAquecimento; ++i)
        host::executaCiclo(o, nada);
    const long antes = host::rssKiB();
    for (int i = kAquecimento; i < kCiclos; ++i) {
        ASSERT_NO_THROW(host::executaCiclo(o, nada)) << "cycle " << i;
    }
    const long depois = host::rssKiB();
    const double porCiclo = double(depois - antes) / double(kCiclos - kAquecimento);
    std::printf("RSS after %d cycles: %ld KiB; after %d: %ld KiB; %.1f KiB per cycle\n", kAquecimento, antes,
        kCiclos, depois, porCiclo);
    RecordProperty("rss_kib_per_cycle", std::to_string(porCiclo));
    // A leak of even the smallest Qt window or database session per cycle is
    // tens of KiB; allocator noise stays far below that.
    if (kMedeMemoria) {
        EXPECT_LT(porCiclo, 16.0);
    }
}

TEST(CicloDeVida, AFailingConnectionStillShutsDownAndUnloads)
{
    PlantaTeste::compartilhada().usaConfiguracao();
    host::Opcoes o = opcoes();
    o.configuracao = "SERVER NAME=" + PlantaTeste::compartilhada().banco().toStdString()
        + "\nUSER NAME=ADMIN\nPASSWORD=errada\n";
    for (int i = 0; i < 3; ++i) {
        std::ostringstream out;
        try {
            host::executaCiclo(o, out);
            ADD_FAILURE() << "connected";
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find("DBSyncXE: ORA-01017"), std::string::npos) << e.what();
        }
    }
}

struct Execucao {
    int codigo;
    QString saida, erros;
};

Execucao r20Host(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(R20_HOST_PATH), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError())};
}

TEST(R20Host, PrintsTheCompanyAndTheServerTime)
{
    const PlantaTeste &planta = PlantaTeste::compartilhada();
    planta.usaConfiguracao();
    QTemporaryDir dir;
    const QString conexao = dir.path() + QStringLiteral("/connection.txt");
    QFile f(conexao);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(planta.textoConexao());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const Execucao padrao = r20Host({conexao});
    EXPECT_EQ(padrao.codigo, 0) << padrao.erros.toStdString();
    EXPECT_TRUE(padrao.saida.contains(QStringLiteral("Empresa atual: 1\n"))) << padrao.saida.toStdString();
    EXPECT_TRUE(padrao.saida.contains(QRegularExpression(
        QStringLiteral("Data/hora do servidor: \\d\\d/\\d\\d/\\d\\d\\d\\d \\d\\d:\\d\\d:\\d\\d\n"))));

    const Execucao cinco = r20Host({QStringLiteral("--company"), QStringLiteral("5"), conexao});
    EXPECT_EQ(cinco.codigo, 0) << cinco.erros.toStdString();
    EXPECT_TRUE(cinco.saida.contains(QStringLiteral("Empresa atual: 5\n")));

    // The real window, drawn and saved by the host's own event loop, then closed.
    const QString png = dir.path() + QStringLiteral("/r20.png");
    const Execucao relatorio = r20Host({QStringLiteral("--report"), QStringLiteral("--modeless"),
        QStringLiteral("--screenshot"), png, conexao});
    EXPECT_EQ(relatorio.codigo, 0) << relatorio.erros.toStdString();
    EXPECT_EQ(QImage(png).size(), QSize(507, 402));
    const Execucao semModeless
        = r20Host({QStringLiteral("--report"), QStringLiteral("--screenshot"), png, conexao});
    EXPECT_EQ(semModeless.codigo, 2);

    const Execucao semArquivo = r20Host({dir.path() + QStringLiteral("/nao-existe.txt")});
    EXPECT_EQ(semArquivo.codigo, 1);
    EXPECT_FALSE(semArquivo.erros.isEmpty());

    // Standard output on a full device: the output did not arrive, so no success.
    QProcess cheio;
    cheio.setStandardOutputFile(QStringLiteral("/dev/full"));
    cheio.start(QStringLiteral(R20_HOST_PATH), {conexao});
    ASSERT_TRUE(cheio.waitForFinished(120000));
    EXPECT_EQ(cheio.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(cheio.readAllStandardError())
                    .contains(QStringLiteral("não foi possível escrever")));

    const Execucao uso = r20Host({QStringLiteral("--nao-existe")});
    EXPECT_EQ(uso.codigo, 2);
    EXPECT_TRUE(uso.erros.contains(QStringLiteral("uso: r20-host")));
}

}  // namespace
