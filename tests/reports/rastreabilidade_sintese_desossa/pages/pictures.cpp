// The PDFs behind the pictures of the R20 report in docs/ (not a test):
//   small.pdf         the small demo plant's whole report, as the golden file records it
//   continuation.pdf  an order whose entries run over a page (the demo plants'
//                     orders all fit on one page), on rows written for it
// Usage: r20_desossa_pages_pictures FOLDER   (scripts/screenshots-r20-pages.sh)

#include "demo_plant.h"
#include "pages_fixture.h"

#include "session/RotinasBanco.h"

#include "report/render.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

using namespace r20test;

namespace {

void smallDemo(const QDir &out)
{
    DemoPlant plant(plantdb::demo::DemoSize::Small, kDemoSeed, kDemoLastProductionDay);
    PagesFixture f(plant.connection(), [&plant] { return LogotipoEmpresa(plant.connection()); });
    askForEverything(f, plant);
    report::writePdf(f.generate(), out.filePath(QStringLiteral("small.pdf")));
}

void longEntries(const QDir &out)
{
    ScriptedPlant plant;
    ScriptedRows &rows = plant.rows();
    rows.dataEmissaoRelatorio = 1;
    rows.exits = {ExitRow{.op = 4711},
        ExitRow{.op = 4711,
            .destino = QStringLiteral("ALEMANHA"),
            .produto = 1002,
            .descricao = QStringLiteral("CONTRAFILÉ")}};
    const char *quarters[] = {"TRASEIRO", "DIANTEIRO", "PONTA DE AGULHA"};
    for (int i = 0; i < 75; ++i)
        rows.entries.push_back(EntryRow{.op = 4711,
            .descricao = QString::fromLatin1(quarters[i % 3]),
            .rastreabilidade = QStringLiteral("1234-0103%1-01-2").arg(26 + i % 3),
            .certificado = QStringLiteral("CSN %1/2026").arg(1000 + i, 6, 10, QLatin1Char('0')),
            .total = double(2 + i % 5),
            .peso = 180.5 + 7.25 * i});
    PagesFixture f(plant.connection());
    f.state.filtrarDataProducao = 1;
    f.parameters.productionStart = f.parameters.productionEnd = QDate(2026, 3, 2);
    f.parameters.ordersText = QStringLiteral("4711");
    report::writePdf(f.generate(), out.filePath(QStringLiteral("continuation.pdf")));
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    try {
        smallDemo(out);
        longEntries(out);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
