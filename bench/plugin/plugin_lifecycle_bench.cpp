// plugin-lifecycle-bench [--cycles N]: the host's whole life cycle with the
// plug-in (dlopen, DBSyncXE, SetEmpresa, LibExit, dlclose) on a tiny demo
// plant, repeated; prints the median time of a cycle and of its DBSyncXE, and
// the resident memory before and after.
#include "plugin_host.h"
#include "PlantaTeste.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include <dlfcn.h>

namespace {

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    int ciclos = 200;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc)
            ciclos = std::atoi(argv[++i]);
    }
    if (ciclos < 2)
        ciclos = 2;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    PlantaTeste &planta = PlantaTeste::compartilhada();
    planta.usaConfiguracao();
    host::CycleOptions options;
    options.plugin = R20_PLUGIN_PATH;
    options.settings = planta.textoConexao().toStdString();
    options.company = 5;
    options.printSession = false;

    using relogio = std::chrono::steady_clock;
    std::vector<double> ciclo, conexao;
    std::ostringstream discarded;
    long rssAposPrimeiro = 0;
    for (int i = 0; i < ciclos; ++i) {
        const auto t0 = relogio::now();
        host::runCycle(options, discarded);
        ciclo.push_back(std::chrono::duration<double, std::milli>(relogio::now() - t0).count());
        if (i == 0)
            rssAposPrimeiro = host::rssKiB();
    }
    // DBSyncXE alone, on one loaded plug-in.
    {
        host::Plugin plugin(options.plugin);
        for (int i = 0; i < 20; ++i) {
            const auto t0 = relogio::now();
            plugin.DBSyncXE(options.settings);
            conexao.push_back(std::chrono::duration<double, std::milli>(relogio::now() - t0).count());
        }
        plugin.LibExit();
    }
    const long rssFinal = host::rssKiB();
    std::printf("cycles: %d\n", ciclos);
    std::printf("median cycle: %.1f ms (first %.1f ms)\n", mediana(ciclo), ciclo.front());
    std::printf("median DBSyncXE on a loaded plug-in: %.1f ms\n", mediana(conexao));
    std::printf("resident memory: %ld KiB after the first cycle, %ld KiB at the end (%.2f KiB per cycle)\n",
        rssAposPrimeiro, rssFinal, double(rssFinal - rssAposPrimeiro) / double(ciclos - 1));
    return 0;
}
