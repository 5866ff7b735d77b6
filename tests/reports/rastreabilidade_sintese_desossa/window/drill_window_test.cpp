// From a row of the preview to its lots, on real widgets: a double click, the
// row's context menu and Enter on the marked row open the drill-down window
// of that row, whose totals line is the row as printed; Esc closes it.
#include "ModalPoll.h"
#include "window_fixture.h"

#include "r20/DrillTableModel.h"
#include "r20/DrillWindow.h"

#include "forms/U_Preview7.h"
#include "report/pagemodel.h"
#include "report/pageviewer.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace r20test {
namespace {

enum class Gesture { DoubleClick, ContextMenu, Enter };

struct DrillCase {
    const char *name;
    const char *pipeline;
    Gesture gesture;
    // The printed row's pieces and weight (objects of its band), which the
    // window's totals line repeats.
    const char *pieces;
    const char *weight;
};

const DrillCase kCases[] = {
    {"DoubleClickOnAnExitsRow", "PipelineRelatorio", Gesture::DoubleClick, "ppDBText5", "ppDBText9"},
    {"ContextMenuOnAnExitsRow", "PipelineRelatorio", Gesture::ContextMenu, "ppDBText5", "ppDBText9"},
    {"EnterOnTheMarkedExitsRow", "PipelineRelatorio", Gesture::Enter, "ppDBText5", "ppDBText9"},
    {"DoubleClickOnAnEntriesRow", "ppBDEPipeline1", Gesture::DoubleClick, "ppDBText14", "ppDBText18"},
};

struct Found {
    int page;
    report::RowLink link;
};

std::optional<Found> firstRowOf(const report::PageModel &m, const QString &pipeline)
{
    for (int p = 0; p < m.pageCount(); ++p)
        for (const report::RowLink &link : m.page(p).links)
            if (m.linkSource(link.source) == pipeline)
                return Found{p, link};
    return std::nullopt;
}

QString printed(const report::PageModel &m, const Found &f, const char *object)
{
    for (quint32 i = f.link.firstItem; i < f.link.endItem; ++i) {
        const report::PageItem &item = m.page(f.page).items[i];
        if (m.style(item).objectName == QLatin1String(object))
            return m.text(item).toString();
    }
    return {};
}

QPointer<r20::DrillWindow> openDrill(TCF_Preview7 &preview)
{
    const QList<r20::DrillWindow *> open = preview.findChildren<r20::DrillWindow *>();
    for (r20::DrillWindow *w : open)
        if (w->isVisible())
            return w;
    return nullptr;
}

// Shows the row's page with the row in sight; returns the row's centre in the page area.
QPoint showRow(report::PageViewer &viewer, const Found &f)
{
    viewer.goToPage(f.page + 1);
    const QRect area = viewer.rowArea(f.link);
    viewer.setVerticalPosition(viewer.verticalPosition() + area.top() - 40);
    return viewer.rowArea(f.link).center();
}

void gesture(TCF_Preview7 &preview, const Found &f, Gesture how)
{
    report::PageViewer &viewer = *preview.ppViewer1;
    QWidget *area = viewer.pageArea();
    const QPoint at = showRow(viewer, f);
    switch (how) {
    case Gesture::DoubleClick:
        QTest::mouseDClick(area, Qt::LeftButton, {}, at);
        break;
    case Gesture::ContextMenu: {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
        QApplication::sendEvent(area, &event);
        QMenu *menu = preview.findChild<QMenu *>(QStringLiteral("PopupMenuLinha"));
        ASSERT_TRUE(menu);
        QAction *trace = menu->findChild<QAction *>(QStringLiteral("RastrearLotes1"));
        ASSERT_TRUE(trace);
        EXPECT_EQ(trace->text(), QStringLiteral("Rastrear lotes…"));
        trace->trigger();
        menu->close();
        break;
    }
    case Gesture::Enter:
        QTest::mouseClick(area, Qt::LeftButton, {}, at);
        ASSERT_EQ(viewer.markedRow(), std::optional<report::RowLink>(f.link));
        QTest::keyClick(viewer.scrollArea(), Qt::Key_Return);
        break;
    }
}

class DrillWindowTest : public WindowTest, public ::testing::WithParamInterface<DrillCase> {};

TEST_P(DrillWindowTest, OpensTheRowsLotsWithItsTotalsAndEscCloses)
{
    const DrillCase &c = GetParam();
    showWindow();
    bool checked = false;
    const testutil::ModalPoll poll([&] {
        TCF_Preview7 *preview = CF_Preview7.data();
        if (checked || !preview || !preview->isVisible() || !preview->Executed()
            || !preview->ppViewer1->pageModel())
            return;
        checked = true;
        const auto close = qScopeGuard([preview] { preview->close(); });
        const report::PageModel &pages = *preview->ppViewer1->pageModel();
        const std::optional<Found> row = firstRowOf(pages, QString::fromLatin1(c.pipeline));
        ASSERT_TRUE(row) << "no row of " << c.pipeline << " in the preview";

        gesture(*preview, *row, c.gesture);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !openDrill(*preview).isNull(); }))
            << errors.messages.join('\n').toStdString();
        QPointer<r20::DrillWindow> drill = openDrill(*preview);
        const r20::DrillTableModel &model = drill->model();
        ASSERT_GT(model.dataRowCount(), 0);
        const int totals = model.rowCount() - 1;
        ASSERT_TRUE(model.isTotals(totals));
        const int pieces = model.rows().column(QStringLiteral("PECAS"));
        const int weight = model.rows().column(QStringLiteral("PESO"));
        EXPECT_EQ(model.text(totals, 0), QStringLiteral("Total (%1)").arg(model.dataRowCount()));
        EXPECT_EQ(model.text(totals, pieces), printed(pages, *row, c.pieces));
        EXPECT_EQ(model.text(totals, weight), printed(pages, *row, c.weight));
        if (QString::fromLatin1(c.pipeline) == QStringLiteral("PipelineRelatorio")) {
            EXPECT_EQ(QString::number(model.dataRowCount()), printed(pages, *row, "ppDBText8"));  // volume
            EXPECT_TRUE(drill->lblTitulo->text().contains(printed(pages, *row, "ppDBText11")));   // the order
        }

        drill->activateWindow();
        // Esc goes to the active window: the preview's own Esc closes the preview.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == drill.data(); }));
        QTest::keyClick(drill->DBGrid1, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return drill.isNull() || !drill->isVisible(); }));
        EXPECT_TRUE(preview->isVisible());  // the preview stays
    });
    window->B_Visualiza->click();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

// The window alone, on rows of its own: Enter in the find box selects the
// next row holding the text, and a text nowhere says so; the CSV goes to the
// chosen file, and a file of another kind at that name is refused untouched.
TEST(DrillWindowAlone, FindsAndExports)
{
    ErrorBoxSpy errors;
    r20::RowDrill drill;
    drill.title = QStringLiteral("Lotes de estoque — O.P. 9001");
    drill.rows.columns = {{QStringLiteral("LOTE"), QStringLiteral("Lote"), r20::DrillRows::Kind::Id},
        {QStringLiteral("PESO"), QStringLiteral("Peso"), r20::DrillRows::Kind::Weight}};
    drill.rows.rows = {{101, 5.0}, {102, 7.34}, {201, 1.5}};
    auto *window = new r20::DrillWindow(drill, nullptr);
    const QPointer<r20::DrillWindow> alive = window;
    const auto close = qScopeGuard([alive] { delete alive.data(); });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->model().text(0, 0), QStringLiteral("101"));  // as the statement gave them

    const struct {
        const char *typed;
        int row;  // selected afterwards; -1: not found
    } finds[] = {{"20", 2}, {"10", 0}, {"10", 1}, {"nada", -1}};
    for (const auto &f : finds) {
        SCOPED_TRACE(f.typed);
        window->Word_Search->setText(QString::fromLatin1(f.typed));
        window->Word_Search->setFocus();
        QTest::keyClick(window->Word_Search, Qt::Key_Return);
        if (f.row >= 0) {
            EXPECT_EQ(window->DBGrid1->currentIndex().row(), f.row);
        }
    }
    EXPECT_EQ(errors.messages, QStringList{QStringLiteral("Texto não encontrado: nada")});

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("lotes.csv"));
    window->CsvFileChooser = [&](QWidget *, const QString &) { return csv; };
    window->exportCsv();
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("Lote,Peso\n101,5\n102,7.34\n201,1.5\n"));

    const QString settings = dir.filePath(QStringLiteral("r20.conf"));
    QFile other(settings);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("USER NAME=quelm\n");
    other.close();
    window->CsvFileChooser = [&](QWidget *, const QString &) { return settings; };
    window->exportCsv();
    EXPECT_EQ(errors.messages.size(), 2);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("USER NAME=quelm\n"));
}

INSTANTIATE_TEST_SUITE_P(Gestures, DrillWindowTest, ::testing::ValuesIn(kCases),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace r20test
