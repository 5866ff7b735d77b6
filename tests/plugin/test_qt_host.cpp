// A host that runs its own Qt application: the plug-in uses it and leaves it alone.
#include "PluginCarregado.h"
#include "PlantaTeste.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(QtHost, ThePluginUsesTheHostsApplication)
{
    int argc = 1;
    char nome[] = "host";
    char *argv[] = {nome, nullptr};
    QApplication app(argc, argv);
    PlantaTeste::compartilhada().usaConfiguracao();
    for (int ciclo = 0; ciclo < 3; ++ciclo) {
        PluginCarregado plugin;
        ASSERT_EQ(plugin.DBSyncXE(0, 0, PlantaTeste::compartilhada().textoConexao().constData()), R20_OK)
            << plugin.UltimoErro();
        EXPECT_EQ(QCoreApplication::instance(), &app);
        EXPECT_EQ(plugin.empresaAtual(), 1);
        // Start-up made the two shared search dialogs, owned by the library's hidden window.
        QStringList nomes;
        for (QWidget *w : QApplication::allWidgets())
            nomes << w->objectName();
        EXPECT_TRUE(nomes.contains(QStringLiteral("F_PesquisaGlobal7")));
        EXPECT_TRUE(nomes.contains(QStringLiteral("F_PesquisaGlobal7Report")));
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_EQ(plugin.LibExit(), R20_OK);
        nomes.clear();
        for (QWidget *w : QApplication::allWidgets())
            nomes << w->objectName();
        EXPECT_FALSE(nomes.contains(QStringLiteral("F_PesquisaGlobal7")));
        EXPECT_FALSE(nomes.contains(QStringLiteral("F_PesquisaGlobal7Report")));
    }
    EXPECT_EQ(QCoreApplication::instance(), &app);
    // Nothing of the library is left among the host's windows.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

}  // namespace
