// From a row of the preview to its lots, on real widgets: a double click, the
// row's context menu and Enter on the marked row open the drill-down window
// of that row, whose totals line is the row as printed; Esc closes it.
#include "ModalPoll.h"
#include "xlsx_read_back.h"
#include "window_fixture.h"

#include "r20/DrillTableModel.h"
#include "r20/DrillWindow.h"

#include "forms/U_Preview7.h"
#include "report/pagemodel.h"
#include "report/pageviewer.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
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

// Drives the drill-down window from a running preview and, separately, on its own. Each
// parameterised case finds the first printed row of a pipeline, opens that row's lots with a
// double click, the row's context menu or Enter on the marked row, and checks that the window's
// totals line repeats the band's printed pieces and weight before Esc closes only the window. The
// standalone fixture builds a window over three fixed lots to exercise finding, the table's
// context menu and both exports. Those exports are read back directly and through LibreOffice Calc
// running under pt_BR.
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

// Three gestures on the exits pipeline and one double click on the entries pipeline; the entries
// band prints its pieces and weight through different objects, so each case names its own.
const DrillCase kCases[] = {
    {"DoubleClickOnAnExitsRow", "PipelineRelatorio", Gesture::DoubleClick, "ppDBText5", "ppDBText9"},
    {"ContextMenuOnAnExitsRow", "PipelineRelatorio", Gesture::ContextMenu, "ppDBText5", "ppDBText9"},
    {"EnterOnTheMarkedExitsRow", "PipelineRelatorio", Gesture::Enter, "ppDBText5", "ppDBText9"},
    {"DoubleClickOnAnEntriesRow", "ppBDEPipeline1", Gesture::DoubleClick, "ppDBText14", "ppDBText18"},
};

// The page index is zero-based, as page(p) takes it; showRow adds one for goToPage.
struct Found {
    int page;
    report::RowLink link;
};

// Pages are scanned in order and links in page order, so the first link whose source resolves to
// the pipeline's name wins; nullopt when the pipeline printed no row at all, which the test
// reports by name.
std::optional<Found> firstRowOf(const report::PageModel &m, const QString &pipeline)
{
    for (int p = 0; p < m.pageCount(); ++p)
        for (const report::RowLink &link : m.page(p).links)
            if (m.linkSource(link.source) == pipeline)
                return Found{p, link};
    return std::nullopt;
}

// The link's items are the half-open range [firstItem, endItem) of its page; an object not in that
// range gives an empty text, so the comparison fails instead of reading outside the band.
QString printed(const report::PageModel &m, const Found &f, const char *object)
{
    for (quint32 i = f.link.firstItem; i < f.link.endItem; ++i) {
        const report::PageItem &item = m.page(f.page).items[i];
        if (m.style(item).objectName == QLatin1String(object))
            return m.text(item).toString();
    }
    return {};
}

// The drill-down window is looked for among the preview's children and counts only while visible;
// a null pointer means none is open yet, which qWaitFor polls for.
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
    // goToPage takes the page one-based, hence the added one.
    viewer.goToPage(f.page + 1);
    const QRect area = viewer.rowArea(f.link);
    // Scrolls so the row's top sits 40 pixels below the area's top: a row at 700 with the position
    // at 0 moves the position to 660.
    viewer.setVerticalPosition(viewer.verticalPosition() + area.top() - 40);
    // The row area is read again after scrolling, because its coordinates are in the page area and
    // move with the scroll position.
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
    // The context menu event is sent straight to the page area at the row's point, so the preview
    // builds its row menu for that row.
    case Gesture::ContextMenu: {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
        QApplication::sendEvent(area, &event);
        QMenu *menu = preview.findChild<QMenu *>(QStringLiteral("PopupMenuLinha"));
        ASSERT_TRUE(menu);
        QAction *trace = menu->findChild<QAction *>(QStringLiteral("RastrearLotes1"));
        ASSERT_TRUE(trace);
        EXPECT_EQ(trace->text(), QStringLiteral("Rastrear lotes…"));
        // Triggering the action opens the drill-down; the menu is then closed so it does not stay
        // up over later steps.
        trace->trigger();
        menu->close();
        break;
    }
    case Gesture::Enter:
        // A single click marks the row; the assertion proves the mark landed on this link before
        // Return, which acts on the marked row, is pressed.
        QTest::mouseClick(area, Qt::LeftButton, {}, at);
        ASSERT_EQ(viewer.markedRow(), std::optional<report::RowLink>(f.link));
        QTest::keyClick(viewer.scrollArea(), Qt::Key_Return);
        break;
    }
}

// WindowTest supplies the main window, showWindow, the preview pointer and the error spy; the
// parameter picks pipeline and gesture.
class DrillWindowTest : public WindowTest, public ::testing::WithParamInterface<DrillCase> {};

TEST_P(DrillWindowTest, OpensTheRowsLotsWithItsTotalsAndEscCloses)
{
    const DrillCase &c = GetParam();
    showWindow();
    bool checked = false;
    // The poll runs repeatedly while the preview runs after the click below; checked makes the
    // body run once, and only after the preview is visible, executed and holds a page model.
    const testutil::ModalPoll poll([&] {
        TCF_Preview7 *preview = CF_Preview7.data();
        if (checked || !preview || !preview->isVisible() || !preview->Executed()
            || !preview->ppViewer1->pageModel())
            return;
        checked = true;
        // Closing the preview on every way out, failed assertions included, lets the click below
        // return.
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
        // The totals line is always the model's last row.
        const int totals = model.rowCount() - 1;
        ASSERT_TRUE(model.isTotals(totals));
        // Columns are found by field name, so the check holds whatever order the drill-down lists
        // them in.
        const int pieces = model.rows().column(QStringLiteral("PECAS"));
        const int weight = model.rows().column(QStringLiteral("PESO"));
        EXPECT_EQ(model.text(totals, 0), QStringLiteral("Total (%1)").arg(model.dataRowCount()));
        EXPECT_EQ(model.text(totals, pieces), printed(pages, *row, c.pieces));
        EXPECT_EQ(model.text(totals, weight), printed(pages, *row, c.weight));
        // Only exits rows print a volume and an order: the volume must equal the lot count and the
        // title must carry the order.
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
    // Without this the test would pass even if the poll never found the preview.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

// The window alone, on rows of its own: Enter in the find box selects the
// next row holding the text, and a text nowhere says so; the CSV goes to the
// chosen file, and a file of another kind at that name is refused untouched.
// The drill-down of a few lots, alone.
r20::RowDrill someLots()
{
    r20::RowDrill drill;
    drill.title = QStringLiteral("Lotes de estoque — O.P. 9001");
    drill.rows.columns = {{QStringLiteral("LOTE"), QStringLiteral("Lote"), r20::DrillRows::Kind::Id},
        {QStringLiteral("DATA_PRODUCAO"), QStringLiteral("Data Produção"), r20::DrillRows::Kind::Date},
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), r20::DrillRows::Kind::Text},
        {QStringLiteral("PESO"), QStringLiteral("Peso"), r20::DrillRows::Kind::Weight}};
    const QVariant day = QDateTime(QDate(2026, 12, 11), QTime(0, 0));
    drill.rows.rows = {{101, day, QStringLiteral("=HYPERLINK(\"x\")"), 8.628},
        {102, day, QStringLiteral("BR-1"), 10.35}, {201, day, QStringLiteral("Açúcar"), 1.5}};
    return drill;
}

// A window with no parent over someLots; the spies collect message boxes instead of showing them,
// and each test exports into its own temporary directory.
class DrillWindowAlone : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new r20::DrillWindow(someLots(), nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    }
    // Deleting through the QPointer is harmless if the window already destroyed itself.
    void TearDown() override { delete window.data(); }

    ErrorBoxSpy errors;
    InformationBoxSpy information;
    QPointer<r20::DrillWindow> window;
    QTemporaryDir dir;
};

TEST_F(DrillWindowAlone, FindsAndSaysNotFoundAsInformation)
{
    EXPECT_EQ(window->model().text(0, 0), QStringLiteral("101"));  // as the statement gave them
    const struct {
        const char *typed;
        int row;  // selected afterwards; -1: not found
    } finds[] = {{"201", 2}, {"10", 0}, {"10", 1}, {"nada", -1}};
    for (const auto &f : finds) {
        SCOPED_TRACE(f.typed);
        window->Word_Search->setText(QString::fromLatin1(f.typed));
        window->Word_Search->setFocus();
        QTest::keyClick(window->Word_Search, Qt::Key_Return);
        if (f.row >= 0) {
            EXPECT_EQ(window->DBGrid1->currentIndex().row(), f.row);
        }
    }
    // A text found nowhere is reported once, as information and not as an error.
    EXPECT_EQ(information.messages, QStringList{QStringLiteral("Texto não encontrado: nada")});
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

// The table's context menu: Copiar, Exportar…, Localizar, each doing what its button does.
TEST_F(DrillWindowAlone, TheTablesContextMenuCopiesExportsAndFinds)
{
    bool shown = false;
    QStringList captions;
    // The handler records the captions and closes the menu on the next event-loop turn, so sending
    // the event below returns.
    QMetaObject::Connection watch = QObject::connect(window->PopupMenuGrade, &QMenu::aboutToShow, [&] {
        shown = true;
        for (QAction *a : window->PopupMenuGrade->actions())
            captions << a->text();
        QTimer::singleShot(0, window->PopupMenuGrade, &QMenu::close);
    });
    // The point is in viewport coordinates, which is where the event is sent.
    const QPoint at = window->DBGrid1->visualRect(window->DBGrid1->model()->index(1, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->DBGrid1->viewport()->mapToGlobal(at));
    QApplication::sendEvent(window->DBGrid1->viewport(), &event);
    // Disconnecting keeps later menus from touching this test's locals.
    QObject::disconnect(watch);
    EXPECT_TRUE(shown);
    EXPECT_EQ(captions,
        (QStringList{QStringLiteral("Copiar"), QStringLiteral("Exportar…"), QStringLiteral("Localizar")}));

    window->findChild<QAction *>(QStringLiteral("Copiar1"))->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Lote\tData Produção")));

    // With an empty find box Localizar moves focus there; triggered again with text, it selects
    // the next match, 201 in row 2.
    window->findChild<QAction *>(QStringLiteral("Localizar1"))->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Word_Search->hasFocus(); }));
    window->Word_Search->setText(QStringLiteral("201"));
    window->findChild<QAction *>(QStringLiteral("Localizar1"))->trigger();
    EXPECT_EQ(window->DBGrid1->currentIndex().row(), 2);

    const QString path = dir.filePath(QStringLiteral("lotes.xlsx"));
    // Replacing the chooser skips the file dialog and exports straight to the given path.
    window->ExportFileChooser = [&](QWidget *, const QString &) { return path; };
    window->findChild<QAction *>(QStringLiteral("Exportar1"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

// Both exports with typed cells and the totals; only an earlier export of
// the same list is replaced.
TEST_F(DrillWindowAlone, ExportsAWorkbookOrACsvAndReplacesNothingElse)
{
    ASSERT_TRUE(testutil::haveOpenpyxl()) << testutil::kOpenpyxlMissing;
    const QString xlsx = dir.filePath(QStringLiteral("lotes.xlsx"));
    window->ExportFileChooser = [&](QWidget *, const QString &) { return xlsx; };
    window->exportRows();
    const auto sheets = testutil::readWorkbook(xlsx);
    ASSERT_EQ(sheets.size(), 1u);
    const auto &rows = sheets[0].rows;
    // Three lots between the captions row and the totals row.
    ASSERT_EQ(rows.size(), 5u);  // captions, three lots, totals
    EXPECT_EQ(rows[0][1]->value.toString(), QStringLiteral("Data Produção"));
    // Weights arrive as numbers and dates as dates, while the formula-like code is kept as its
    // plain text.
    EXPECT_EQ(rows[1][3]->kind, QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(rows[1][3]->value.toDouble(), 8.628);
    EXPECT_EQ(rows[1][1]->kind, QStringLiteral("d"));
    EXPECT_EQ(rows[1][2]->value.toString(), QStringLiteral("=HYPERLINK(\"x\")"));
    EXPECT_EQ(rows[4][0]->value.toString(), QStringLiteral("Total (3)"));
    EXPECT_TRUE(rows[4][0]->bold);
    // 8.628 + 10.35 + 1.5 = 20.478, compared with a tolerance because the sum is in floating
    // point.
    EXPECT_NEAR(rows[4][3]->value.toDouble(), 20.478, 1e-9);

    const QString csv = dir.filePath(QStringLiteral("lotes.csv"));
    window->ExportFileChooser = [&](QWidget *, const QString &) { return csv; };
    window->exportRows();
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));  // the byte-order mark
    // The code is quoted because its apostrophe-prefixed text contains quotes, which are doubled;
    // weights carry three decimals with a decimal comma.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
        QStringLiteral("Lote;Data Produção;Código;Peso\n"
                       "101;11/12/2026;\"'=HYPERLINK(\"\"x\"\")\";8,628\n"
                       "102;11/12/2026;BR-1;10,350\n"
                       "201;11/12/2026;Açúcar;1,500\n"
                       "Total (3);;;20,478\n"));
    written.close();
    // Exporting to a file this window wrote before must raise no error.
    window->exportRows();  // an earlier export of the same list is replaced
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();

    // A file with other content at the chosen name must give exactly one error and keep its bytes.
    const QString other = dir.filePath(QStringLiteral("contatos.csv"));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("nome;telefone\n");
    file.close();
    window->ExportFileChooser = [&](QWidget *, const QString &) { return other; };
    window->exportRows();
    EXPECT_EQ(errors.messages.size(), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("nome;telefone\n"));
}

// The file as LibreOffice Calc opens it under pt_BR, saved by Calc as a
// workbook the reader reads back; none when Calc failed (the test says why).
std::optional<testutil::XlsxSheet> openedInCalc(
    const QString &soffice, const QString &file, const QString &infilter, const QString &work)
{
    const QString out = work + QStringLiteral("/calc");
    QDir().mkpath(out);
    QProcess calc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Calc runs under the Brazilian locale, with its home and user profile inside the work
    // directory so each run starts from a fresh profile; LD_PRELOAD is not passed on.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
    env.insert(QStringLiteral("HOME"), work);
    env.remove(QStringLiteral("LD_PRELOAD"));
    calc.setProcessEnvironment(env);
    QStringList args{QStringLiteral("--headless"), QStringLiteral("--norestore"),
        QStringLiteral("-env:UserInstallation=file://") + work + QStringLiteral("/profile")};
    if (!infilter.isEmpty())
        args << QStringLiteral("--infilter=") + infilter;
    args << QStringLiteral("--convert-to") << QStringLiteral("xlsx") << QStringLiteral("--outdir") << out
         << file;
    calc.start(soffice, args);
    // Calc gets up to three minutes; a timeout or non-zero exit is recorded as a non-fatal failure
    // with Calc's stderr, and the caller's ASSERT stops the case.
    if (!calc.waitForFinished(180000) || calc.exitCode() != 0) {
        ADD_FAILURE() << "Calc: " << calc.readAllStandardError().toStdString();
        return std::nullopt;
    }
    // Calc names its output after the input's complete base name, so lotes.csv is read back from
    // calc/lotes.xlsx; the separate output directory keeps the exported lotes.xlsx from being
    // overwritten.
    const auto sheets = testutil::readWorkbook(
        out + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".xlsx"));
    if (sheets.empty())
        return std::nullopt;
    return sheets.front();
}

// A Brazilian user opens the drill-down's exports in Calc: the weights are
// the numbers the window shows, the headings read as written.
TEST_F(DrillWindowAlone, CalcUnderPtBrReadsTheExportsAsTheWindowShowsThem)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // A missing Calc skips the test locally but fails it on CI.
    if (soffice.isEmpty()) {
        if (qEnvironmentVariable("CI") == QStringLiteral("true"))
            FAIL() << "LibreOffice Calc missing: scripts/install-deps.sh installs it";
        GTEST_SKIP() << "LibreOffice Calc missing (scripts/install-deps.sh installs it): not checked";
    }
    ASSERT_TRUE(testutil::haveOpenpyxl()) << testutil::kOpenpyxlMissing;
    struct Case {
        const char *name;
        QString file;
        QString infilter;  // how a user opens it: a CSV with Calc's import of semicolons and UTF-8
    };
    const Case cases[] = {
        {"workbook", QStringLiteral("lotes.xlsx"), {}},
        {"csv", QStringLiteral("lotes.csv"), QStringLiteral("CSV:59,34,76,1,,1046")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.file);
        // Each case exports its own file and converts it in its own work directory.
        window->ExportFileChooser = [&](QWidget *, const QString &) { return path; };
        window->exportRows();
        const std::optional<testutil::XlsxSheet> sheet
            = openedInCalc(soffice, path, c.infilter, dir.filePath(QStringLiteral("work-") + c.name));
        ASSERT_TRUE(sheet);
        const auto &rows = sheet->rows;
        ASSERT_GE(rows.size(), 5u);
        const QStringList headings{QStringLiteral("Lote"), QStringLiteral("Data Produção"),
            QStringLiteral("Código"), QStringLiteral("Peso")};
        for (int col = 0; col < headings.size(); ++col)
            EXPECT_EQ(rows[0][std::size_t(col)]->value.toString(), headings[col]);
        // The three lots' weights, then the totals line's.
        const double weights[] = {8.628, 10.35, 1.5, 20.478};
        for (std::size_t r = 1; r <= 4; ++r) {
            ASSERT_TRUE(rows[r][3]);
            EXPECT_EQ(rows[r][3]->kind, QStringLiteral("n")) << rows[r][3]->value.toString().toStdString();
            EXPECT_NEAR(rows[r][3]->value.toDouble(), weights[r - 1], 1e-9);
        }
        EXPECT_EQ(rows[1][1]->kind, QStringLiteral("d"));
        EXPECT_EQ(rows[1][1]->value.toDate(), QDate(2026, 12, 11));
        // The formula-like code stays the text it was.
        EXPECT_EQ(rows[1][2]->kind, QStringLiteral("s"));
        // endsWith accepts the text with or without the leading apostrophe the CSV export puts
        // before formula-like texts.
        EXPECT_TRUE(rows[1][2]->value.toString().endsWith(QStringLiteral("=HYPERLINK(\"x\")")));
        EXPECT_EQ(rows[3][2]->value.toString(), QStringLiteral("Açúcar"));
    }
}

// Each instantiated test is named after its case.
INSTANTIATE_TEST_SUITE_P(Gestures, DrillWindowTest, ::testing::ValuesIn(kCases),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace r20test
