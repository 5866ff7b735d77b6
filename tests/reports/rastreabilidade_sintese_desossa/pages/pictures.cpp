// The PDFs behind the pictures of the R20 report in docs/ (not a test):
//   small.pdf         the small demo plant's whole report, as the golden file records it
//   continuation.pdf  the first page of that report on which an order's section
//                     continues from the page before
// Usage: r20_desossa_pages_pictures FOLDER   (scripts/screenshots-r20-pages.sh)

#include "demo_plant.h"
#include "pages_fixture.h"

#include "session/RotinasBanco.h"

#include "report/render.h"

#include <QDir>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace r20test;

namespace {

// The page that follows the first page an order's section ran over.
int firstContinuationPage(const report::PageModel &pages)
{
    const auto &breaks = pages.pageBreaks();
    const auto overflow = std::find_if(breaks.begin(), breaks.end(),
        [](const report::PageBreak &b) { return b.reason == QLatin1String("overflow"); });
    if (overflow == breaks.end())
        throw std::runtime_error("no order of the small demo plant runs over a page");
    return overflow->page;  // 1-based number of the page that ends: the 0-based index of the next
}

void smallDemo(const QDir &out)
{
    DemoPlant plant(plantdb::demo::DemoSize::Small, kDemoSeed, kDemoLastProductionDay);
    PagesFixture f(plant.connection(), [&plant] { return LogotipoEmpresa(plant.connection()); });
    askForEverything(f, plant);
    const report::PageModel &pages = f.generate();
    report::writePdf(pages, out.filePath(QStringLiteral("small.pdf")));
    report::PdfOutput continuation(
        out.filePath(QStringLiteral("continuation.pdf")), pages.paperSize(), pages.documentName());
    continuation.addPage(pages, firstContinuationPage(pages));
    continuation.commit();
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
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
