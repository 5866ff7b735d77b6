// The picture of the drill-down window over the preview in docs/: the small
// demo plant's report in the preview window, its first exits row marked and
// that row's lots in the drill-down window beside it. Run by
// scripts/screenshots-r20-drill.sh; not a test.
#include "demo_plant.h"

#include "r20/DrillWindow.h"
#include "r20/RowDrill.h"

#include "forms/U_Preview7.h"
#include "report/pageviewer.h"
#include "session/RotinasBanco.h"
#include "session/ShortDateFormat.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    session::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("r20_drill.png");
    r20test::DemoPlant plant(
        plantdb::demo::DemoSize::Small, r20test::kDemoSeed, r20test::kDemoLastProductionDay);
    r20test::PagesFixture f(plant.connection(), [&plant] { return LogotipoEmpresa(plant.connection()); });
    r20test::askForEverything(f, plant);
    f.run.prepare(f.parameters);

    bool ok = false;
    TCF_Preview7 preview;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &preview, [&] {
        report::PageViewer &viewer = *preview.ppViewer1;
        if (!preview.Executed() || !viewer.pageModel())
            return;
        poll.stop();
        preview.setGeometry(0, 0, 1000, 900);
        (void)QTest::qWaitForWindowExposed(&preview);
        const report::PageModel &pages = *viewer.pageModel();
        report::RowLink link = pages.page(0).links.at(0);
        for (const report::RowLink &l : pages.page(0).links)
            if (pages.linkSource(l.source) == QStringLiteral("PipelineRelatorio")) {
                link = l;
                break;
            }
        viewer.markRow(link);
        viewer.setVerticalPosition(viewer.verticalPosition() + viewer.rowArea(link).top() - 260);
        std::optional<r20::RowDrill> drill = r20::drillBehind(
            plant.connection(), f.run, pages.linkSource(link.source), link.row, link.mainRow);
        if (drill) {
            auto *window = new r20::DrillWindow(std::move(*drill), &preview);
            window->setGeometry(330, 470, 900, 300);
            window->show();
            (void)QTest::qWaitForWindowExposed(window);
            QTest::qWait(400);
            // One picture of both, the drill-down window where it stands over the preview.
            QImage picture(1240, 900, QImage::Format_RGB32);
            picture.fill(QColor(60, 60, 60));
            QPainter p(&picture);
            p.drawPixmap(0, 0, preview.grab());
            p.drawPixmap(window->geometry().topLeft() - preview.geometry().topLeft(), window->grab());
            p.end();
            ok = picture.save(out);
        }
        preview.close();
    });
    poll.start();
    preview.Execute(&f.report());
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "FAILED", qPrintable(out));
    return ok ? 0 : 1;
}
