// The host's whole life cycle with the plug-in, and the r20-host program.
#include "plugin_host.h"
#include "ChildProcess.h"
#include "PlantaTeste.h"

#include <QFile>
#include <QString>
#include <QImage>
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

host::CycleOptions options()
{
    host::CycleOptions o;
    o.plugin = R20_PLUGIN_PATH;
    o.settings = PlantaTeste::compartilhada().textoConexao().toStdString();
    o.company = 5;
    return o;
}

TEST(CicloDeVida, TwoHundredCyclesInOneProcessWorkAndDoNotGrow)
{
    PlantaTeste::compartilhada().usaConfiguracao();
    host::CycleOptions o = options();
    std::ostringstream first;
    host::runCycle(o, first);
    EXPECT_NE(first.str().find("Empresa atual: 5\n"), std::string::npos) << first.str();
    EXPECT_NE(first.str().find("Data/hora do servidor: "), std::string::npos);

    // The first cycles warm up what stays for the process (Qt's libraries, fonts, plugins).
    o.printSession = false;
    std::ostringstream discarded;
    constexpr int kAquecimento = 20, kCiclos = 200;
    for (int i = 1; i < kAquecimento; ++i)
        host::runCycle(o, discarded);
    const long antes = host::rssKiB();
    for (int i = kAquecimento; i < kCiclos; ++i) {
        ASSERT_NO_THROW(host::runCycle(o, discarded)) << "cycle " << i;
    }
    const long depois = host::rssKiB();
    const double porCiclo = double(depois - antes) / double(kCiclos - kAquecimento);
    const std::string perCycle = QString::number(porCiclo, 'f', 1).toStdString();
    std::printf("RSS after %d cycles: %ld KiB; after %d: %ld KiB; %s KiB per cycle\n", kAquecimento, antes,
        kCiclos, depois, perCycle.c_str());
    RecordProperty("rss_kib_per_cycle", perCycle);
    // A leak of even the smallest Qt window or database session per cycle is
    // tens of KiB; allocator noise stays far below that.
    if (kMedeMemoria) {
        EXPECT_LT(porCiclo, 16.0);
    }
}

TEST(CicloDeVida, AFailingConnectionStillShutsDownAndUnloads)
{
    PlantaTeste::compartilhada().usaConfiguracao();
    host::CycleOptions o = options();
    o.settings = "SERVER NAME=" + PlantaTeste::compartilhada().banco().toStdString()
        + "\nUSER NAME=ADMIN\nPASSWORD=errada\n";
    for (int i = 0; i < 3; ++i) {
        std::ostringstream out;
        try {
            host::runCycle(o, out);
            ADD_FAILURE() << "connected";
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find("DBSyncXE: ORA-01017"), std::string::npos) << e.what();
        }
    }
}

using HostRun = testutil::ChildResult;

HostRun r20Host(const QStringList &args)
{
    return testutil::ChildProcess(QStringLiteral(R20_HOST_PATH), args).run();
}

TEST(R20Host, PrintsTheCompanyAndTheServerTime)
{
    const PlantaTeste &planta = PlantaTeste::compartilhada();
    planta.usaConfiguracao();
    QTemporaryDir dir;
    const QString settingsFile = dir.path() + QStringLiteral("/connection.txt");
    QFile f(settingsFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(planta.textoConexao());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const HostRun byDefault = r20Host({settingsFile});
    EXPECT_EQ(byDefault.exitCode, 0) << byDefault.err.toStdString();
    EXPECT_TRUE(byDefault.out.contains(QStringLiteral("Empresa atual: 1\n"))) << byDefault.out.toStdString();
    EXPECT_TRUE(byDefault.out.contains(QRegularExpression(
        QStringLiteral("Data/hora do servidor: \\d\\d/\\d\\d/\\d\\d\\d\\d \\d\\d:\\d\\d:\\d\\d\n"))));

    const HostRun five = r20Host({QStringLiteral("--company"), QStringLiteral("5"), settingsFile});
    EXPECT_EQ(five.exitCode, 0) << five.err.toStdString();
    EXPECT_TRUE(five.out.contains(QStringLiteral("Empresa atual: 5\n")));

    // The real window, drawn and saved by the host's own event loop, then closed.
    const QString png = dir.path() + QStringLiteral("/r20.png");
    const HostRun report = r20Host({QStringLiteral("--report"), QStringLiteral("--modeless"),
        QStringLiteral("--screenshot"), png, settingsFile});
    EXPECT_EQ(report.exitCode, 0) << report.err.toStdString();
    EXPECT_EQ(QImage(png).size(), QSize(507, 402));
    const HostRun semModeless
        = r20Host({QStringLiteral("--report"), QStringLiteral("--screenshot"), png, settingsFile});
    EXPECT_EQ(semModeless.exitCode, 2);

    const HostRun semArquivo = r20Host({dir.path() + QStringLiteral("/nao-existe.txt")});
    EXPECT_EQ(semArquivo.exitCode, 1);
    EXPECT_FALSE(semArquivo.err.isEmpty());

    // Standard output on a full device: the output did not arrive, so no success.
    testutil::ChildProcess cheio(QStringLiteral(R20_HOST_PATH), {settingsFile});
    const HostRun semSaida = cheio.outputTo(QStringLiteral("/dev/full")).run();
    EXPECT_EQ(semSaida.exitCode, 1);
    EXPECT_TRUE(semSaida.err.contains(QStringLiteral("não foi possível escrever")))
        << semSaida.err.toStdString();

    const HostRun uso = r20Host({QStringLiteral("--nao-existe")});
    EXPECT_EQ(uso.exitCode, 2);
    EXPECT_TRUE(uso.err.contains(QStringLiteral("uso: r20-host")));

    // A count is a whole number in decimal, not rounded or read in hexadecimal.
    for (const char *cycles : {"1.5", "0x3", "2e0", "três"}) {
        const HostRun bad = r20Host({QStringLiteral("--cycles"), QString::fromUtf8(cycles), settingsFile});
        EXPECT_EQ(bad.exitCode, 2) << cycles << ": " << bad.err.toStdString();
        EXPECT_TRUE(bad.err.contains(QStringLiteral("valor inválido para --cycles")))
            << bad.err.toStdString();
    }
}

}  // namespace
