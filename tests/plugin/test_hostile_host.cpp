// The plug-in in a host written in C, started as a hostile or careless
// environment would start it: no display, a platform that does not exist, a
// pt_BR environment the host itself never switched to, deployment settings
// that name a FIFO, a device, a huge file or a link. The host must survive,
// keep its C locale and get a clear answer from every export.
#include "ChildProcess.h"
#include "PlantaTeste.h"

#include "r20/r20_rastreabilidade.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using HostRun = testutil::ChildResult;

class HostileHost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A pt_BR locale of our own, so the check does not depend on the
        // locales installed on the machine.
        locales_ = new QTemporaryDir;
        const testutil::ChildResult localedef = testutil::ChildProcess(QStringLiteral("localedef"),
            {QStringLiteral("-i"), QStringLiteral("pt_BR"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                locales_->filePath(QStringLiteral("pt_BR.UTF-8"))})
                                                    .run();
        ASSERT_EQ(localedef.exitCode, 0) << localedef.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete locales_;
        locales_ = nullptr;
    }
    void SetUp() override
    {
        PlantaTeste::compartilhada().usaConfiguracao();
        settings_ = dir_.filePath(QStringLiteral("connection.txt"));
        QFile f(settings_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(PlantaTeste::compartilhada().textoConexao());
    }
    // The C host under pt_BR, with env changed as given ("" removes a variable).
    HostRun host(const QMap<QString, QString> &env)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LC_NUMERIC"})
            e.remove(name);
        e.insert(QStringLiteral("LOCPATH"), locales_->path());
        e.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
        for (auto it = env.begin(); it != env.end(); ++it) {
            if (it.value().isEmpty())
                e.remove(it.key());
            else
                e.insert(it.key(), it.value());
        }
        HostRun r
            = testutil::ChildProcess(QStringLiteral(R20_C_HOST), {QStringLiteral(R20_PLUGIN_PATH), settings_})
                  .environment(e)
                  .run();
        r.out += r.err;
        return r;
    }
    static inline QTemporaryDir *locales_ = nullptr;
    QTemporaryDir dir_;
    QString settings_;
};

TEST_F(HostileHost, WithoutADisplayEveryExportAnswersAndTheLocaleStays)
{
    struct Case {
        const char *name;
        QMap<QString, QString> env;
    };
    const Case cases[] = {
        {"no display at all", {}},
        {"a platform that does not exist", {{"QT_QPA_PLATFORM", "nenhuma"}}},
        {"an X display nobody serves", {{"DISPLAY", ":97"}}},
        {"a Wayland display nobody serves", {{"WAYLAND_DISPLAY", "wayland-97"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun r = host(c.env);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("locale changed"))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("locale written"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("DBSyncXE 0 \n"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("SetEmpresa 0 \n")));
        EXPECT_TRUE(r.out.contains(
            QStringLiteral("SetEmpresa(NaN) %1 Código de empresa inválido").arg(R20_ERRO_ENTRADA)))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("company 2\n")));
        EXPECT_TRUE(r.out.contains(QStringLiteral(
            "Ex_F_RRastreabilidadeSinteseDesossaV6 %1 A janela do relatório não pode ser mostrada")
                                       .arg(R20_ERRO_BIBLIOTECA)))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("LibExit 0 \n"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("unloaded\n"))) << r.out.toStdString();
    }
}

// A host that returns from main or calls exit with the plug-in still loaded,
// after an export, after LibExit or with a window open, exits with its own
// status and its whole unflushed output; exports from a second thread are
// refused while the first thread works, and the host goes on.
TEST_F(HostileHost, AHostThatExitsWithThePluginLoadedExitsInPeace)
{
    for (const char *mode : {"connected", "libexit", "window", "exit", "thread"}) {
        SCOPED_TRACE(mode);
        testutil::ChildProcess p(QStringLiteral(R20_C_EXIT_HOST),
            {QStringLiteral(R20_PLUGIN_PATH), settings_, QString::fromLatin1(mode)});
        const HostRun r = p.set(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")).run();
        ASSERT_TRUE(r.finished);
        const QString &out = r.out;
        const QString &err = r.err;
        EXPECT_EQ(r.exitStatus, QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(r.exitCode, 7) << err.toStdString();
        EXPECT_EQ(out.count(QStringLiteral("linha ")), 1000) << err.toStdString();
        EXPECT_TRUE(out.endsWith(QStringLiteral("linha 1000\n")));
        if (QLatin1String(mode) == QLatin1String("thread")) {
            EXPECT_TRUE(
                out.contains(QStringLiteral("second thread 3: A biblioteca só pode ser chamada pela thread")))
                << out.left(300).toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("first thread 0 ()"))) << out.left(300).toStdString();
        }
    }
}

// What the host owns stays the host's: SQLite's process-wide configuration,
// its exit, its environment. Each case is a C host of its own kind.
TEST_F(HostileHost, TheHostKeepsWhatItOwns)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    struct Case {
        const char *mode;
        QMap<QString, QString> env;
        const char *says;  // a line the host prints once all held
    };
    const Case cases[] = {
        // Its first SQLite call after the plug-in was loaded and used.
        {"sqlite", {}, "LibExit 0 \n"},
        // Its exit handler, registered before the first export, calls LibExit and dlclose.
        {"atexit", {}, "linha 1000\nLibExit 0 \nhandler done\n"},
        // The role password in the environment only: every load connects.
        {"cycles",
            {{"R20_CONFIG", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", home.path()},
                {"R20_ROLE_PASSWORD", PlantaTeste::compartilhada().senhaPapel()}},
            "cycle 3\nDBSyncXE 0 \nLibExit 0 \n"},
        {"environment", {}, "LibExit 0 \n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        testutil::ChildProcess p(QStringLiteral(R20_C_GUEST_HOST),
            {QStringLiteral(R20_PLUGIN_PATH), settings_, QString::fromLatin1(c.mode)});
        p.set(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (auto it = c.env.begin(); it != c.env.end(); ++it) {
            if (it.value().isEmpty())
                p.unset(it.key());
            else
                p.set(it.key(), it.value());
        }
        const HostRun r = p.run();
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitStatus, QProcess::NormalExit) << r.err.toStdString();
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.says))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral(" lost"))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("environment changed"))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("a child started after"))) << r.out.toStdString();
    }
}

TEST_F(HostileHost, UnsafeDeploymentSettingsAreRefusedAtOnce)
{
    const QString fifo = dir_.filePath(QStringLiteral("r20.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir_.filePath(QStringLiteral("huge.conf"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ::chmod(QFile::encodeName(huge).constData(), 0600);
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), 100LL * 1024 * 1024), 0);
    const QString link = dir_.filePath(QStringLiteral("link.conf"));
    ASSERT_TRUE(QFile::link(PlantaTeste::compartilhada().configuracao(), link));

    struct Case {
        const char *name;
        QString config;
        const char *says;
    };
    const Case cases[] = {
        {"a FIFO", fifo, "não é um arquivo comum"},
        {"a device", QStringLiteral("/dev/zero"), "não é um arquivo comum"},
        {"a huge file", huge, "grande demais"},
        {"a symbolic link", link, "é um link simbólico"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun r = host({{"R20_CONFIG", c.config}, {"QT_QPA_PLATFORM", "offscreen"}});
        ASSERT_TRUE(r.finished) << "the host was blocked";
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("DBSyncXE %1 ").arg(R20_ERRO_ENTRADA)))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.says))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("Too many levels")));
    }
}

}  // namespace
