// TCF_Preview7 on a real report: Execute, the page box and the buttons, the
// keyboard paging, the zoom list, the menu shortcuts and one generation per
// showing.
#include "forms/U_Preview7.h"

#include "ModalPoll.h"
#include "error_box_spy.h"

#include "report/pageviewer.h"
#include "report/pipeline.h"
#include "report/report.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <string>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <stdexcept>

namespace {

// A five-page report of numbered lines.
struct LinesReport {
    // The in-memory source behind the pipeline named "linhas": one field, "linha", and 150 rows
    // "Linha 1" to "Linha 150". The Preview tests expect them to lay out as five pages.
    report::MemoryRowSource rows;
    report::Report rep;
    // Counts generationStarted signals. The fixture compares it with its value before a showing to
    // tell when that showing's own generation has begun.
    int generations = 0;

    // Builds a definition with a 12 mm page header and an 8 mm detail band. The header holds a
    // title label and a page-N-of-M variable; the detail band holds a text bound to the field
    // "linha".
    LinesReport()
    {
        report::ReportDefinition def;
        def.name = QStringLiteral("Linhas");
        def.pipeline = QStringLiteral("linhas");
        def.pageHeader.name = QStringLiteral("Cabecalho");
        def.pageHeader.heightMm = 12;
        def.pageHeader.objects.push_back(
            report::ReportObject::label("lblTitulo", "Relatório de teste", QRectF(0, 0, 120, 8)));
        def.pageHeader.objects.push_back(report::ReportObject::systemVariable(
            "varPagina", report::SystemVariable::PageNofM, QRectF(140, 0, 40, 6)));
        def.detail.name = QStringLiteral("Detalhe");
        def.detail.heightMm = 8;
        def.detail.objects.push_back(
            report::ReportObject::dataText("txtLinha", "linha", QRectF(0, 0, 100, 6)));
        // The field name must match the one the detail's dataText reads, or the detail lines would
        // have nothing to print.
        rows.setFields({QStringLiteral("linha")});
        for (int i = 1; i <= 150; ++i)
            rows.append({QStringLiteral("Linha %1").arg(i)});
        // def is moved from here and not touched again.
        rep.setDefinition(std::move(def));
        // The name must equal def.pipeline. rows is declared before rep, so it is destroyed after
        // rep and outlives the report's use of it.
        rep.setPipeline(QStringLiteral("linhas"), &rows);
        // The lambda captures this, so every generation the report starts bumps this object's
        // counter.
        QObject::connect(&rep, &report::Report::generationStarted, [this] { ++generations; });
    }
};

// For its lifetime the thread touches files as nobody, so a folder without
// write permission refuses it even when the tests run as root.
class UnprivilegedFiles {
public:
    // Switches the filesystem ids only when the effective user is root. Otherwise uid_ stays -1
    // and the destructor does nothing. setfsuid and setfsgid return the previous ids, which is
    // what gets saved for the restore.
    UnprivilegedFiles()
    {
        if (::geteuid() == 0) {
            gid_ = ::setfsgid(65534);
            uid_ = ::setfsuid(65534);
        }
    }
    // Puts back the saved ids, user first and then group, the reverse of the constructor's order.
    // The uid_ >= 0 check skips this when nothing was switched.
    ~UnprivilegedFiles()
    {
        if (uid_ >= 0) {
            ::setfsuid(uid_t(uid_));
            ::setfsgid(gid_t(gid_));
        }
    }
    // Copying is deleted so that only one object restores the saved ids.
    UnprivilegedFiles(const UnprivilegedFiles &) = delete;
    UnprivilegedFiles &operator=(const UnprivilegedFiles &) = delete;

private:
    // -1 means "not switched". A real id returned by setfsuid is never negative once stored in an
    // int from uid_t on the platforms this uses.
    int uid_ = -1;
    int gid_ = -1;
};

// Counts the print command instead of opening the print dialog.
class PreviewWindow : public TCF_Preview7 {
public:
    // One entry per call of B_ImprimeClick, in call order. Tests compare the entries with
    // B_Imprime to tell the button from the shortcut.
    std::vector<QObject *> printSenders;
    // Replaces the print command, so a test that prints opens no dialog and only records who
    // asked.
    void B_ImprimeClick(QObject *sender) override { printSenders.push_back(sender); }
};

// Members are built in the order errors, lines, w and destroyed in reverse. The window therefore
// goes before the report it was shown with.
class Preview : public ::testing::Test {
protected:
    ErrorBoxSpy errors;
    LinesReport lines;
    PreviewWindow w;

    // Runs one showing of the window through Execute; the script runs while it
    // is up, once the generation that its showing starts has ended.
    void showing(const std::function<void()> &script)
    {
        // Keeps the script to a single run even though the poll's callback keeps being called.
        bool ran = false;
        // The generation count before Execute. The script waits until it moves, so it never runs
        // against the previous showing's pages.
        const int before = lines.generations;
        // Each call of the callback either returns early or runs the script once. It waits in turn
        // for the window to be visible, then active, then for this showing's generation to have
        // started and ended.
        const testutil::ModalPoll poll([&] {
            if (ran || !w.isVisible())
                return;
            // Focus checks such as hasFocus only hold in the active window. The callback activates
            // the window and checks again on a later call.
            if (!w.isActiveWindow()) {
                QApplication::setActiveWindow(&w);
                return;
            }
            // An unchanged count means this showing has not started generating yet. isGenerating
            // means it started but has not finished.
            if (lines.generations == before || lines.rep.isGenerating())
                return;
            ran = true;
            script();
            // The script may already have closed the window (the Esc tests do). Closing is what
            // lets Execute return.
            if (w.isVisible())
                w.close();
        });
        // Blocks inside Execute's modal showing until the window is closed; the poll drives
        // everything in between.
        w.Execute(&lines.rep);
        // If ran is false, the window never became visible, active and generated within the
        // showing.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(w.isVisible());
    }

    report::PageViewer &viewer() { return *w.ppViewer1; }
    // The largest vertical scroll position: the full range less the visible height. For example, a
    // range of 3000 and a visible height of 800 give 2200.
    int bottom() { return viewer().verticalRange() - viewer().visibleHeight(); }

    void typePage(const char *digits)
    {
        // Selecting first makes the typed digits replace the current number instead of being
        // appended to it.
        w.NumEdit1->selectAll();
        QTest::keyClicks(w.NumEdit1, digits);
    }

    void chooseZoom(const QString &entry)
    {
        // findText matches the whole entry. ASSERT_GE returns from this helper only, so the
        // calling test goes on after a failure.
        const int index = w.AdrockComboBox1->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        // Focus goes to the list first so tests can check that choosing an entry hands focus back
        // to the page box.
        w.AdrockComboBox1->setFocus();
        w.AdrockComboBox1->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt emits only on user choice. The
        // signal is sent by hand so the window reacts as to a user's pick.
        emit w.AdrockComboBox1->activated(index);
    }
};

// Checks the window as built, without showing it or generating anything.
TEST_F(Preview, Layout)
{
    EXPECT_EQ(w.windowTitle(), "Visualização");
    EXPECT_EQ(w.ToolBar1->height(), 55);
    EXPECT_EQ(w.Panel1->height(), 15);
    EXPECT_EQ(w.L_Status->text(), "...");
    EXPECT_TRUE(w.L_Status->font().bold());
    EXPECT_EQ(w.Label2->text(), "Paginação");
    EXPECT_EQ(w.Label3->text(), "Zoom");
    EXPECT_EQ(w.Panel2->width(), 155);
    EXPECT_EQ(w.Panel3->width(), 138);
    EXPECT_EQ(w.Panel4->width(), 543);
    EXPECT_EQ(w.ToolButton7->width(), 8);

    // The expected order: the three fitting modes first, then the fixed percentages from smallest
    // to largest.
    const QStringList zoom{
        "Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%", "75%", "100%", "150%"};
    QStringList items;
    for (int i = 0; i < w.AdrockComboBox1->count(); ++i)
        items << w.AdrockComboBox1->itemText(i);
    EXPECT_EQ(items, zoom);
    EXPECT_EQ(w.AdrockComboBox1->toolTip(), "Zoom");

    EXPECT_EQ(w.B_Sair->text(), "&Sair");
    EXPECT_EQ(w.B_Sair->toolTip(), "Fechar a janela");
    EXPECT_EQ(w.B_Imprime->text(), "&Imprime");
    EXPECT_EQ(w.B_Imprime->toolTip(), "Imprimir o relatório");
    EXPECT_EQ(w.B_Sair->size(), QSize(65, 50));
    EXPECT_EQ(w.SpeedButton3->toolTip(), "Primeira página");
    EXPECT_EQ(w.SpeedButton4->toolTip(), "Página anterior");
    EXPECT_EQ(w.SpeedButton5->toolTip(), "Próxima página");
    EXPECT_EQ(w.SpeedButton6->toolTip(), "Última página");
    EXPECT_EQ(w.SpeedButton3->size(), QSize(25, 25));

    EXPECT_EQ(w.NumEdit1->toolTip(), "Ir para a página ...");
    EXPECT_EQ(w.NumEdit1->size(), QSize(34, 24));
    EXPECT_EQ(w.NumEdit1->Decimals(), 0);
    EXPECT_TRUE(w.NumEdit1->ShowSeparator());
    EXPECT_EQ(w.NumEdit1->Alignment(), Qt::AlignHCenter);
    EXPECT_EQ(w.NumEdit1->Value(), 1);
    EXPECT_TRUE(w.NumEdit1->font().bold());
    EXPECT_EQ(w.NumEdit1->font().pointSize(), 10);

    struct Item {
        QAction *action;
        const char *caption;
        QKeySequence shortcut;
    };
    // Of the seven menu entries, positions 1 and 5 are separators and position 4 is Localizar. The
    // loop checks the caption and shortcut of the five commands.
    const QList<QAction *> menu = w.PopupMenu1->actions();
    ASSERT_EQ(menu.size(), 7);
    EXPECT_TRUE(menu[1]->isSeparator());
    EXPECT_EQ(menu[4], w.Localizar1);
    EXPECT_TRUE(menu[5]->isSeparator());
    for (const Item &i : {Item{w.Imprime1, "Imprime", QKeySequence("Ctrl+P")},
             Item{w.Irparapgina1, "Ir para página ...", QKeySequence("Ctrl+G")},
             Item{w.Zoom1, "Zoom", QKeySequence("Ctrl+Z")},
             Item{w.Localizar1, "Localizar", QKeySequence::Find},
             Item{w.Sair1, "Sair", QKeySequence("Esc")}}) {
        EXPECT_EQ(i.action->text(), QString::fromUtf8(i.caption));
        EXPECT_EQ(i.action->shortcut(), i.shortcut);
    }
}

// The first showing checks the state just after Execute: maximized, focus in the page box, five
// pages, page 1, zoom at page width, and a status text taken from the viewer.
TEST_F(Preview, EachShowingGeneratesOnceHoweverOftenThePageBoxIsEntered)
{
    showing([&] {
        EXPECT_TRUE(w.isMaximized());
        EXPECT_TRUE(w.NumEdit1->hasFocus());
        EXPECT_TRUE(w.Executed());
        EXPECT_EQ(lines.generations, 1);
        EXPECT_EQ(viewer().pageCount(), 5);
        EXPECT_EQ(viewer().currentPage(), 1);
        EXPECT_EQ(w.NumEdit1->Value(), 1);
        EXPECT_EQ(w.AdrockComboBox1->currentText(), "Largura da Página");
        EXPECT_EQ(viewer().zoomMode(), report::ZoomMode::PageWidth);
        EXPECT_EQ(w.L_Status->text(), viewer().statusText());
        EXPECT_NE(w.L_Status->text(), "...");
        // Each Ctrl+Z moves focus into the zoom list and each Ctrl+G moves it back into the page
        // box. Three rounds re-enter the box three times, and the generation count must still read
        // 1 afterwards.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(w.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_TRUE(w.AdrockComboBox1->hasFocus());
            QTest::keyClick(w.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
            EXPECT_TRUE(w.NumEdit1->hasFocus());
        }
        // A zoom change also must not start a new generation.
        chooseZoom("75%");
        EXPECT_EQ(lines.generations, 1);
    });
    EXPECT_EQ(lines.generations, 1);
    // A second Execute generates again, so the count becomes 2. The zoom is back at page width
    // even though 75% was last chosen.
    showing([&] {
        EXPECT_TRUE(w.Executed());
        EXPECT_EQ(w.AdrockComboBox1->currentText(), "Largura da Página");
    });
    EXPECT_EQ(lines.generations, 2);
}

TEST_F(Preview, TypedPageIsShownOnEnterAndOnLeavingTheBox)
{
    showing([&] {
        // Enter applies the number and keeps focus in the box. Tab applies it on leaving the box,
        // so both paths reach the viewer.
        typePage("3");
        QTest::keyClick(w.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(viewer().currentPage(), 3);
        EXPECT_TRUE(w.NumEdit1->hasFocus());
        EXPECT_EQ(w.NumEdit1->Value(), 3);

        typePage("2");
        QTest::keyClick(w.NumEdit1, Qt::Key_Tab);
        EXPECT_FALSE(w.NumEdit1->hasFocus());
        EXPECT_EQ(viewer().currentPage(), 2);
        EXPECT_TRUE(errors.messages.isEmpty());
    });
}

TEST_F(Preview, PageNumberBeyondTheIntegerRangeIsAConversionError)
{
    showing([&] {
        // 99999999999 is larger than the 32-bit int maximum of 2147483647. The error must quote
        // the text as typed, and the page stays at 1.
        w.NumEdit1->setText("99999999999");
        QTest::keyClick(w.NumEdit1, Qt::Key_Return);
        ASSERT_EQ(errors.messages.size(), 1);
        EXPECT_TRUE(errors.messages[0].contains("99999999999")) << errors.messages[0].toStdString();
        EXPECT_EQ(viewer().currentPage(), 1);
    });
}

// Steps run from page 1: next goes to 2 and then 3, previous to 2, last to 5, next at 5 stays at
// 5, first to 1, and previous at 1 stays at 1. After each step the box value and the status must
// follow.
TEST_F(Preview, PagingButtonsAndThePageBoxAgree)
{
    struct Step {
        forms::SpeedButton *button;
        int page;
    };
    showing([&] {
        for (const Step &s : {Step{w.SpeedButton5, 2}, Step{w.SpeedButton5, 3}, Step{w.SpeedButton4, 2},
                 Step{w.SpeedButton6, 5}, Step{w.SpeedButton5, 5}, Step{w.SpeedButton3, 1},
                 Step{w.SpeedButton4, 1}}) {
            QTest::mouseClick(s.button, Qt::LeftButton);
            EXPECT_EQ(viewer().currentPage(), s.page) << s.button->objectName().toStdString();
            EXPECT_EQ(w.NumEdit1->Value(), s.page);
            EXPECT_EQ(w.L_Status->text(), viewer().statusText());
        }
    });
}

// Any means the scroll position is not checked for that case.
enum class Pos { Top, Bottom, Any };

struct PagingCase {
    const char *name;
    int startPage;
    Pos startPos;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int expectPage;
    Pos expectPos;
    int expectSteps;  // added to the expected position, in small steps
};

// Lets gtest print a case by its name in failure messages.
std::ostream &operator<<(std::ostream &os, const PagingCase &c)
{
    return os << c.name;
}

class KeyboardPaging : public Preview, public ::testing::WithParamInterface<PagingCase> {};

// Every case zooms to 150%, puts the viewer at a start page and scroll position, sends one key to
// the page box, then checks the page, the box value, the scroll position and that focus stays in
// the box.
TEST_P(KeyboardPaging, PageAndScrollPosition)
{
    const PagingCase &c = GetParam();
    showing([&] {
        // Large enough a zoom for the page to be taller than the window on any screen.
        chooseZoom("150%");
        // More than 20 small steps of slack, so a ten-step scroll from either end stays strictly
        // inside the page and cannot be confused with reaching the other end.
        ASSERT_GT(bottom(), 20 * viewer().verticalStep()) << "the page must be taller than the window";
        viewer().goToPage(c.startPage);
        viewer().setVerticalPosition(c.startPos == Pos::Bottom ? bottom() : 0);
        QTest::keyClick(w.NumEdit1, c.key, c.mods);
        EXPECT_EQ(viewer().currentPage(), c.expectPage);
        EXPECT_EQ(w.NumEdit1->Value(), c.expectPage);
        const int step = viewer().verticalStep();
        // The expected position is a count of steps from 0 or from bottom().
        // PageDownInsideScrollsTenSteps expects 10 * step; UpScrollsOneStep expects bottom() -
        // step.
        if (c.expectPos == Pos::Top) {
            EXPECT_EQ(viewer().verticalPosition(), c.expectSteps * step);
        } else if (c.expectPos == Pos::Bottom) {
            EXPECT_EQ(viewer().verticalPosition(), bottom() + c.expectSteps * step);
        }
        EXPECT_TRUE(w.NumEdit1->hasFocus());
    });
}

// The twelve cases. The name lambda turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(TCF_Preview7, KeyboardPaging,
    ::testing::Values(
        PagingCase{"PageDownAtBottomShowsTopOfNext", 2, Pos::Bottom, Qt::Key_PageDown, {}, 3, Pos::Top, 0},
        PagingCase{"PageUpAtTopShowsBottomOfPrevious", 2, Pos::Top, Qt::Key_PageUp, {}, 1, Pos::Bottom, 0},
        PagingCase{"PageDownInsideScrollsTenSteps", 2, Pos::Top, Qt::Key_PageDown, {}, 2, Pos::Top, 10},
        PagingCase{"PageUpInsideScrollsTenSteps", 2, Pos::Bottom, Qt::Key_PageUp, {}, 2, Pos::Bottom, -10},
        PagingCase{"CtrlEndGoesToLastPage", 2, Pos::Top, Qt::Key_End, Qt::ControlModifier, 5, Pos::Any, 0},
        PagingCase{"CtrlShiftEndOnlyScrollsToBottom", 2, Pos::Top, Qt::Key_End,
            Qt::ControlModifier | Qt::ShiftModifier, 2, Pos::Bottom, 0},
        PagingCase{"EndScrollsToBottom", 2, Pos::Top, Qt::Key_End, {}, 2, Pos::Bottom, 0},
        PagingCase{
            "CtrlHomeGoesToFirstPage", 3, Pos::Bottom, Qt::Key_Home, Qt::ControlModifier, 1, Pos::Any, 0},
        PagingCase{"CtrlAltHomeOnlyScrollsToTop", 3, Pos::Bottom, Qt::Key_Home,
            Qt::ControlModifier | Qt::AltModifier, 3, Pos::Top, 0},
        PagingCase{"HomeScrollsToTop", 3, Pos::Bottom, Qt::Key_Home, {}, 3, Pos::Top, 0},
        PagingCase{"DownScrollsOneStep", 2, Pos::Top, Qt::Key_Down, {}, 2, Pos::Top, 1},
        PagingCase{"UpScrollsOneStep", 2, Pos::Bottom, Qt::Key_Up, {}, 2, Pos::Bottom, -1}),
    [](const auto &info) { return std::string(info.param.name); });

// At 150% the page is wider than the view. Right scrolls by one horizontal step and Left scrolls
// back to 0, while the page number stays 1.
TEST_F(Preview, LeftAndRightScrollSideways)
{
    showing([&] {
        chooseZoom("150%");
        ASSERT_GT(viewer().horizontalRange(), viewer().visibleWidth());
        const int step = viewer().horizontalStep();
        QTest::keyClick(w.NumEdit1, Qt::Key_Right);
        EXPECT_EQ(viewer().horizontalPosition(), step);
        QTest::keyClick(w.NumEdit1, Qt::Key_Left);
        EXPECT_EQ(viewer().horizontalPosition(), 0);
        EXPECT_EQ(w.NumEdit1->Value(), 1);
    });
}

// "Tamanho Normal" and "100%" must give the same percentage, 100, and the same mode. Focus returns
// to the page box after a choice.
TEST_F(Preview, ZoomChoices)
{
    showing([&] {
        chooseZoom("Tamanho Normal");
        EXPECT_TRUE(w.NumEdit1->hasFocus());
        const int normal = viewer().zoomPercentage();
        const report::ZoomMode normalMode = viewer().zoomMode();
        chooseZoom("Página Inteira");
        EXPECT_EQ(viewer().zoomMode(), report::ZoomMode::WholePage);
        chooseZoom("100%");
        EXPECT_EQ(viewer().zoomPercentage(), normal);
        EXPECT_EQ(viewer().zoomMode(), normalMode);
        EXPECT_EQ(normal, 100);
        chooseZoom("50%");
        EXPECT_EQ(viewer().zoomPercentage(), 50);
        chooseZoom("Largura da Página");
        EXPECT_EQ(viewer().zoomMode(), report::ZoomMode::PageWidth);
        EXPECT_TRUE(w.NumEdit1->hasFocus());
    });
}

TEST_F(Preview, EscCloses)
{
    bool closedByEsc = false;
    showing([&] {
        // Esc in the page box closes the window. In the second showing, Esc in the focused zoom
        // list closes it too, because no popup is open.
        QTest::keyClick(w.NumEdit1, Qt::Key_Escape);
        closedByEsc = !w.isVisible();
    });
    EXPECT_TRUE(closedByEsc);
    showing([&] {
        QTest::keyClick(w.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(w.AdrockComboBox1, Qt::Key_Escape);
        closedByEsc = !w.isVisible();
    });
    EXPECT_TRUE(closedByEsc);
}

// Esc closes the innermost thing open, the window only when nothing else is.
TEST_F(Preview, EscClosesTheInnermostThingOpenFirst)
{
    // open opens the inner thing, isOpen reports whether it is showing, and keysTo gives the
    // widget that receives the first Esc.
    struct Case {
        const char *name;
        std::function<void()> open;
        std::function<bool()> isOpen;
        std::function<QWidget *()> keysTo;
    };
    const Case cases[] = {
        {"zoom list", [&] { w.AdrockComboBox1->showPopup(); },
            [&] { return w.AdrockComboBox1->view()->isVisible(); },
            [&] { return static_cast<QWidget *>(w.AdrockComboBox1->view()); }},
        {"find bar", [&] { QTest::keyClick(w.NumEdit1, Qt::Key_F, Qt::ControlModifier); },
            [&] { return viewer().findBarVisible(); },
            [&] { return static_cast<QWidget *>(viewer().findEdit()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool stayed = false;
        bool innerClosed = false;
        bool closedAfter = false;
        showing([&] {
            c.open();
            // qWaitFor keeps processing events until the predicate holds or its default timeout
            // ends.
            ASSERT_TRUE(QTest::qWaitFor(c.isOpen));
            QTest::keyClick(c.keysTo(), Qt::Key_Escape);
            innerClosed = QTest::qWaitFor([&] { return !c.isOpen(); });
            stayed = w.isVisible();
            // The second Esc goes to whatever holds focus once the inner thing is shut, or to the
            // window when nothing does.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
            closedAfter = !w.isVisible();
        });
        EXPECT_TRUE(innerClosed);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(closedAfter);
    }
}

// Ctrl+F opens the find bar wherever the focus is, the page box included;
// "Localizar" is in the context menu too.
TEST_F(Preview, CtrlFFindsFromAnywhereAndLocalizarIsInTheMenu)
{
    // Tries Ctrl+F from three focus owners. The bar is hidden before each one, so every check
    // starts with it closed.
    showing([&] {
        for (QWidget *from : {static_cast<QWidget *>(w.NumEdit1), static_cast<QWidget *>(w.AdrockComboBox1),
                 viewer().pageArea()}) {
            SCOPED_TRACE(from->objectName().toStdString());
            viewer().hideFindBar();
            from->setFocus();
            QTest::keyClick(from, Qt::Key_F, Qt::ControlModifier);
            EXPECT_TRUE(viewer().findBarVisible());
            EXPECT_TRUE(QTest::qWaitFor([&] { return viewer().findEdit()->hasFocus(); }));
        }
        viewer().hideFindBar();
        EXPECT_TRUE(w.PopupMenu1->actions().contains(w.Localizar1));
        EXPECT_EQ(w.Localizar1->text(), QStringLiteral("Localizar"));
        w.Localizar1->trigger();
        EXPECT_TRUE(viewer().findBarVisible());
        // "Linha 95" matches only one row, since no row number beyond 150 exists that starts with
        // 95, so exactly one hit is expected.
        QTest::keyClicks(viewer().findEdit(), "Linha 95");
        QTest::keyClick(viewer().findEdit(), Qt::Key_Return);
        ASSERT_EQ(viewer().hits().size(), 1u);
        EXPECT_GT(viewer().currentPage(), 1);
        // Hit pages count from 0 and currentPage from 1, hence the + 1.
        EXPECT_EQ(viewer().currentPage(), viewer().hits().front().page + 1);
        EXPECT_EQ(w.NumEdit1->Value(), viewer().currentPage());
    });
}

// A page past the last shows the last one, and the box says which.
TEST_F(Preview, ThePageBoxShowsThePageShown)
{
    showing([&] {
        // Typing 99 twice shows page 5 both times, with the box saying 5. Typing 0 ends on page 1,
        // so numbers outside 1..5 go to the nearest end.
        for (const char *typed : {"99", "99", "0"}) {
            SCOPED_TRACE(typed);
            typePage(typed);
            QTest::keyClick(w.NumEdit1, Qt::Key_Return);
            EXPECT_EQ(w.NumEdit1->Value(), viewer().currentPage());
        }
        EXPECT_EQ(viewer().currentPage(), 1);
    });
}

// The thumbnails stand right beside the page: no empty strip between them,
// before and after they are hidden and shown again.
TEST_F(Preview, NoEmptyStripBesideTheThumbnails)
{
    showing([&] {
        auto *list = viewer().findChild<QListView *>();
        ASSERT_TRUE(list);
        // The horizontal distance in window coordinates from the list's right edge to the scroll
        // area's left edge. It must be at most 8 pixels both before and after hiding and showing
        // the thumbnails.
        const auto gap = [&] {
            const QPoint listRight = list->mapTo(&w, QPoint(list->width(), 0));
            const QPoint pageLeft = viewer().scrollArea()->mapTo(&w, QPoint(0, 0));
            return pageLeft.x() - listRight.x();
        };
        EXPECT_LE(gap(), 8);
        QTest::mouseClick(w.B_Miniaturas, Qt::LeftButton);
        QTest::mouseClick(w.B_Miniaturas, Qt::LeftButton);
        EXPECT_LE(gap(), 8);
    });
}

TEST_F(Preview, CtrlPClicksThePrintButton)
{
    showing([&] {
        // Ctrl+P in the page box must reach B_ImprimeClick with B_Imprime as the sender, just as a
        // click does. The click then adds a second entry.
        QTest::keyClick(w.NumEdit1, Qt::Key_P, Qt::ControlModifier);
        ASSERT_EQ(w.printSenders.size(), 1u);
        EXPECT_EQ(w.printSenders[0], w.B_Imprime);
        QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
        EXPECT_EQ(w.printSenders.size(), 2u);
    });
}

TEST_F(Preview, SavesThePagesAsPdfProposingReportPdfInDocuments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("saida.pdf");
    QString proposed;
    // Replaces the file dialog. It records the proposed path and answers with a path in the
    // temporary folder.
    w.PdfFileChooser = [&](QWidget *, const QString &name) {
        proposed = name;
        return target;
    };
    showing([&] { QTest::mouseClick(w.B_SalvaPdf, Qt::LeftButton); });
    EXPECT_EQ(proposed,
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Report.pdf"));
    QFile pdf(target);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Only the file's signature is checked: a PDF begins with "%PDF-".
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    EXPECT_TRUE(errors.messages.isEmpty());
}

// A save that fails gives the system's reason in the user's language, even
// where the process's C locale is another (a host that keeps "C"), and
// leaves the process's locale as it was.
TEST_F(Preview, AFailedSaveGivesTheSystemsReasonInTheUsersLanguage)
{
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);  // nobody may look in
    const QString locked = dir.filePath(QStringLiteral("trancada"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // 0555 leaves the folder readable and enterable but not writable, so creating saida.pdf in it
    // fails for nobody with EACCES.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    w.PdfFileChooser = [&](QWidget *, const QString &) { return locked + QStringLiteral("/saida.pdf"); };
    std::string localeDuringSave;
    showing([&] {
        // Saves the locale and forces "C" for the save. It then reads the locale back to see
        // whether the save changed it, and finally restores the saved value.
        const std::string before = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "C");
        {
            // The block ends the unprivileged ids right after the click, before the locale is read
            // or restored.
            const UnprivilegedFiles asNobody;
            QTest::mouseClick(w.B_SalvaPdf, Qt::LeftButton);
        }
        localeDuringSave = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, before.c_str());
    });
    EXPECT_EQ(localeDuringSave, "C");
    ASSERT_EQ(errors.messages.size(), 1);
    // The messages' language as the C library picks it from the environment.
    QString messages = qEnvironmentVariable("LC_ALL");
    // Checks LC_ALL, then LC_MESSAGES, then LANG, the precedence the C library uses for message
    // language.
    if (messages.isEmpty())
        messages = qEnvironmentVariable("LC_MESSAGES");
    if (messages.isEmpty())
        messages = qEnvironmentVariable("LANG");
    // The C library's own words for EACCES in the languages the suite runs in.
    QString reason = QStringLiteral("Permission denied");
    // A prefix test, so values such as "pt_BR.UTF-8" also match.
    if (messages.startsWith(QStringLiteral("pt_BR")))
        reason = QStringLiteral("Permissão negada");
    else if (messages.startsWith(QStringLiteral("tr_TR")))
        reason = QStringLiteral("Erişim engellendi");
    EXPECT_TRUE(errors.messages.first().endsWith(reason)) << errors.messages.first().toStdString();
    // The failed save left no file behind in the locked folder.
    EXPECT_TRUE(QDir(locked).isEmpty());
}

TEST_F(Preview, CancelledPdfChoiceWritesNothing)
{
    // An empty path stands for a cancelled dialog. Nothing may be reported as an error.
    w.PdfFileChooser = [](QWidget *, const QString &) { return QString(); };
    showing([&] { QTest::mouseClick(w.B_SalvaPdf, Qt::LeftButton); });
    EXPECT_TRUE(errors.messages.isEmpty());
}

// A button a report adds goes right beside "&PDF", pushing what follows over
// by one button; its handler runs as the window's own: an error reaches the
// error box and the window stays.
TEST_F(Preview, AnAddedButtonStandsBesidePdfAndItsErrorsReachTheErrorBox)
{
    // Geometries are taken before the add. With a PDF button at left 200 and width 65, right() is
    // 264, so the added button must start at 265 with width 65. Thumbnails and Panel4 move right
    // by 65, and PDF stays put.
    const QRect pdf = w.B_SalvaPdf->geometry();
    const QRect thumbnails = w.B_Miniaturas->geometry();
    const int panel = w.Panel4->x();
    int clicks = 0;
    forms::SpeedButton *added = w.AddToolButton(QStringLiteral("B_Outro"), QStringLiteral("&Outro"), QIcon(),
        QStringLiteral("Outra saída"), [&clicks] {
            ++clicks;
            throw std::runtime_error("falha da saída");
        });
    EXPECT_EQ(added->geometry().left(), pdf.right() + 1);
    EXPECT_EQ(added->width(), pdf.width());
    EXPECT_EQ(w.B_Miniaturas->x(), thumbnails.x() + pdf.width());
    EXPECT_EQ(w.Panel4->x(), panel + pdf.width());
    EXPECT_EQ(w.B_SalvaPdf->geometry(), pdf);
    // Clicked without a showing. The thrown runtime_error must come out as exactly one error-box
    // message quoting its text.
    added->click();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages.first().contains(QStringLiteral("falha da saída")))
        << errors.messages.first().toStdString();
}

TEST_F(Preview, ThumbnailsToggle)
{
    showing([&] {
        // Thumbnails start visible, and each click of the thumbnails button flips them.
        EXPECT_TRUE(viewer().thumbnailsVisible());
        QTest::mouseClick(w.B_Miniaturas, Qt::LeftButton);
        EXPECT_FALSE(viewer().thumbnailsVisible());
        QTest::mouseClick(w.B_Miniaturas, Qt::LeftButton);
        EXPECT_TRUE(viewer().thumbnailsVisible());
    });
}

TEST_F(Preview, WindowClosedWhileTheReportGeneratesEndsExecute)
{
    int pagesMade = 0;
    // Keeps the page count carried by the latest progress signal.
    QObject::connect(&lines.rep, &report::Report::progress, [&](int pages) { pagesMade = pages; });
    // Closes the window from inside the generation, before the first page is printed, so Execute
    // meets a closed window.
    lines.rep.setBeforePrint([&](report::Report &) { w.close(); });
    w.Execute(&lines.rep);  // returns instead of waiting for a window that is gone
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(lines.generations, 1);
    // Nobody looks at the rest: the generation stopped at its first page.
    EXPECT_EQ(pagesMade, 1);
    EXPECT_FALSE(lines.rep.isGenerating());
    // A stopped generation leaves no pages behind.
    EXPECT_EQ(lines.rep.pages(), nullptr);
}

// While the pages are made the user pages through those ready; what sends
// them out (print, PDF, an added export) waits for the last one.
TEST_F(Preview, PagesReadyArePagedThroughWhileTheRestIsMade)
{
    // An export button with an empty handler, added only to check that it is disabled during the
    // generation like print and PDF.
    forms::SpeedButton *added
        = w.AddToolButton(QStringLiteral("B_Exporta"), QStringLiteral("&Exporta"), QIcon(), QString(), [] {});
    std::vector<int> outputsOn;
    int leftAt = 0;
    // Runs on every progress signal, with w as context. Each entry sums four enabled flags, so it
    // ranges from 0 to 4, and all must be 0 while pages are still being made.
    QObject::connect(&lines.rep, &report::Report::progress, &w, [&](int pages) {
        outputsOn.push_back(w.B_Imprime->isEnabled() + w.B_SalvaPdf->isEnabled() + w.Imprime1->isEnabled()
            + added->isEnabled());
        // At four pages ready, "last page" can only reach a page already made, so leftAt ends
        // between 2 and 4.
        if (pages == 4) {
            QTest::mouseClick(w.SpeedButton6, Qt::LeftButton);  // the last page ready
            leftAt = viewer().currentPage();
            EXPECT_EQ(w.NumEdit1->Value(), leftAt);
        }
    });
    showing([&] {
        EXPECT_TRUE(w.Executed());
        EXPECT_EQ(viewer().pageCount(), 5);
        // When the generation ends, the viewer stays where the user paged to instead of going back
        // to page 1.
        EXPECT_EQ(viewer().currentPage(), leftAt);  // where the user left it
        EXPECT_TRUE(w.B_Imprime->isEnabled() && w.B_SalvaPdf->isEnabled() && w.Imprime1->isEnabled()
            && added->isEnabled());
    });
    EXPECT_GT(leftAt, 1);
    EXPECT_LT(leftAt, 5);
    // Five entries, one per progress signal for the five pages, and the count of zeros must also
    // be five.
    ASSERT_EQ(outputsOn.size(), 5u);
    EXPECT_EQ(std::count(outputsOn.begin(), outputsOn.end(), 0), 5);
}

TEST_F(Preview, CancelledGenerationIsNoErrorAndNotCountedAsDone)
{
    // Connected without a context object, it cancels on the first progress signal and on any later
    // one.
    QObject::connect(&lines.rep, &report::Report::progress, [&] { lines.rep.cancel(); });
    showing([&] {
        // A cancelled generation leaves Executed false and puts a status text containing
        // "cancelada", with nothing in the error box.
        EXPECT_FALSE(w.Executed());
        EXPECT_TRUE(w.L_Status->text().contains("cancelada")) << w.L_Status->text().toStdString();
    });
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(Preview, RightClickOpensTheContextMenu)
{
    showing([&] {
        // Sends the request signal directly instead of a real right click. The menu is closed
        // within the script so that nothing stays open over the window.
        emit w.customContextMenuRequested(QPoint(20, 100));
        EXPECT_TRUE(w.PopupMenu1->isVisible());
        w.PopupMenu1->close();
    });
}

TEST_F(Preview, GlobalSlotForgetsADestroyedWindow)
{
    {
        TCF_Preview7 window;
        // Points the global at a window on the stack. Once that window's scope ends, the global
        // must read null rather than keep the destroyed address.
        CF_Preview7 = &window;
        EXPECT_EQ(CF_Preview7.data(), &window);
    }
    EXPECT_TRUE(CF_Preview7.isNull());
}

}  // namespace
