// The pictures of the preview and of the drill-down window in docs/, taken
// with Qt's own grab() of the real windows (no window system tool, so the
// offscreen platform serves): the small demo plant's report in the preview
// window, page one; then its first exits row marked and that row's lots in
// the drill-down window beside it. Run by scripts/screenshots-r20-preview.sh;
// not a test.
//
// Usage: r20_preview_screenshots PREVIEW_PNG DRILL_PNG
#include "demo_plant.h"

#include "r20/DrillWindow.h"
#include "r20/RowDrill.h"

#include "forms/U_Preview7.h"
#include "report/pageviewer.h"
#include "session/RotinasBanco.h"
#include "session/ShortDateFormat.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

// The first exits row of page one: the drill-down's most telling example.
report::RowLink firstExitsRow(const report::PageModel &pages)
{
    for (const report::RowLink &l : pages.page(0).links)
        if (pages.linkSource(l.source) == QStringLiteral("PipelineRelatorio"))
            return l;
    return pages.page(0).links.at(0);
}

// The preview as it opens: page one at the top, thumbnails beside it.
bool savePreview(TCF_Preview7 &preview, const QString &out)
{
    preview.setGeometry(0, 0, 1000, 1000);
    if (!QTest::qWaitForWindowExposed(&preview))
        return false;
    QApplication::processEvents();
    return preview.grab().save(out, "PNG");
}

// The drill-down window over the preview, in one picture of both.
bool saveDrill(TCF_Preview7 &preview, r20test::DemoPlant &plant, r20test::PagesFixture &f, const QString &out)
{
    report::PageViewer &viewer = *preview.ppViewer1;
    preview.setGeometry(0, 0, 1000, 900);
    QApplication::processEvents();
    const report::PageModel &pages = *viewer.pageModel();
    const report::RowLink link = firstExitsRow(pages);
    viewer.markRow(link);
    viewer.setVerticalPosition(viewer.verticalPosition() + viewer.rowArea(link).top() - 260);
    std::optional<r20::RowDrill> drill
        = r20::drillBehind(plant.connection(), f.run, pages.linkSource(link.source), link.row, link.mainRow);
    if (!drill)
        return false;
    auto *window = new r20::DrillWindow(std::move(*drill), &preview);
    window->setGeometry(330, 470, 900, 300);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    QApplication::processEvents();
    QImage picture(1240, 900, QImage::Format_RGB32);
    picture.fill(QColor(60, 60, 60));
    QPainter p(&picture);
    p.drawPixmap(0, 0, preview.grab());
    p.drawPixmap(window->geometry().topLeft() - preview.geometry().topLeft(), window->grab());
    p.end();
    return picture.save(out, "PNG");
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: r20_preview_screenshots PREVIEW_PNG DRILL_PNG\n");
        return 2;
    }
    session::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    const QString previewOut = QString::fromLocal8Bit(argv[1]);
    const QString drillOut = QString::fromLocal8Bit(argv[2]);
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
        if (!preview.Executed() || !preview.ppViewer1->pageModel())
            return;
        poll.stop();
        ok = savePreview(preview, previewOut) && saveDrill(preview, plant, f, drillOut);
        preview.close();
    });
    poll.start();
    preview.Execute(&f.report());
    std::fprintf(stderr, "%s %s %s\n", ok ? "wrote" : "FAILED", qPrintable(previewOut), qPrintable(drillOut));
    return ok ? 0 : 1;
}
