// TCF_Global_Form7: its frame and the Enter key moving between fields.
#include "forms/C_Global_Form7.h"
#include "forms/NumEdit.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {

// Counts the key presses that reach a control.
class KeyCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

// A descendant with a line edit, a multi-line box, a three-column grid and a
// last edit, in that tab order.
struct EntryForm {
    TCF_Global_Form7 form;
    QLineEdit *edit = new QLineEdit(&form);
    QPlainTextEdit *memo = new QPlainTextEdit(&form);
    QStandardItemModel model{2, 3};
    QTableView *grid = new QTableView(&form);
    QLineEdit *last = new QLineEdit(&form);

    EntryForm()
    {
        edit->setGeometry(10, 50, 100, 22);
        memo->setGeometry(10, 80, 200, 60);
        grid->setGeometry(10, 150, 300, 100);
        grid->setModel(&model);
        last->setGeometry(10, 260, 100, 22);
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
};

TEST(TCF_Global_Form7, Frame)
{
    TCF_Global_Form7 form;
    EXPECT_EQ(form.windowTitle(), "<Inserir um Título>");
    EXPECT_EQ(form.size(), QSize(615, 335));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.Panel_ToolBar->geometry(), QRect(0, 0, 615, 37));
    EXPECT_EQ(form.Panel_TopToolBar->geometry(), QRect(0, 0, 615, 5));
    EXPECT_EQ(form.ToolBar1->geometry(), QRect(0, 5, 615, 30));
    EXPECT_EQ(form.Bevel_Panel->geometry(), QRect(0, 34, 615, 3));
    EXPECT_EQ(form.Template_Separator1->width(), 4);
    EXPECT_EQ(form.Panel_Separator_1->width(), 1);
    EXPECT_EQ(form.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST(TCF_Global_Form7, OpensCentredOnTheScreen)
{
    TCF_Global_Form7 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPoint screenCentre = form.screen()->availableGeometry().center();
    EXPECT_LE((form.frameGeometry().center() - screenCentre).manhattanLength(), 2);
}

TEST(TCF_Global_Form7, EnterInALineEditMovesOnAndTypesNothing)
{
    EntryForm f;
    f.edit->setFocus();
    f.edit->setText("abc");
    int returns = 0;
    QObject::connect(f.edit, &QLineEdit::returnPressed, [&] { ++returns; });
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_TRUE(f.memo->hasFocus());
    EXPECT_EQ(f.edit->text(), "abc");
    EXPECT_EQ(returns, 0);
}

TEST(TCF_Global_Form7, EnterInAMultiLineBoxMovesOnWithoutANewLine)
{
    EntryForm f;
    f.memo->setFocus();
    QTest::keyClicks(f.memo, "linha");
    QTest::keyClick(f.memo, Qt::Key_Enter);
    EXPECT_TRUE(f.grid->hasFocus());
    EXPECT_EQ(f.memo->toPlainText(), "linha");
}

TEST(TCF_Global_Form7, OtherKeysPassThrough)
{
    EntryForm f;
    f.edit->setFocus();
    QTest::keyClicks(f.edit, "x1");
    QTest::keyClick(f.edit, Qt::Key_Tab);
    EXPECT_EQ(f.edit->text(), "x1");
    EXPECT_TRUE(f.memo->hasFocus());
}

struct GridCase {
    const char *name;
    int column;
    int expected;
};

void PrintTo(const GridCase &c, std::ostream *os)
{
    *os << "column " << c.column << " -> " << c.expected;
}

class GridEnter : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridEnter, MovesToTheNextColumnWrappingAndTheGridStillGetsTheKey)
{
    EntryForm f;
    f.grid->setFocus();
    f.grid->setCurrentIndex(f.model.index(1, GetParam().column));
    KeyCounter counter;
    f.grid->installEventFilter(&counter);
    QTest::keyClick(f.grid, Qt::Key_Return);
    EXPECT_EQ(f.grid->currentIndex().column(), GetParam().expected);
    EXPECT_EQ(f.grid->currentIndex().row(), 1);
    EXPECT_EQ(counter.presses, 1);
    EXPECT_TRUE(f.grid->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(TCF_Global_Form7, GridEnter,
    ::testing::Values(
        GridCase{"FirstToSecond", 0, 1}, GridCase{"SecondToThird", 1, 2}, GridCase{"LastWrapsToFirst", 2, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TCF_Global_Form7, EnterInANumericBoxLeavesItWithoutABeep)
{
    EntryForm f;
    auto *box = new TNumEdit(&f.form);
    box->setGeometry(120, 50, 80, 22);
    box->show();
    QWidget::setTabOrder(box, f.edit);
    int beeps = 0;
    int exits = 0;
    box->setBeepHook([&] { ++beeps; });
    box->OnExit = [&](QObject *) { ++exits; };
    box->setFocus();
    QTest::keyClicks(box, "12");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(f.edit->hasFocus());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(box->Value(), 12);
}

TEST(TCF_Global_Form7, EscapeDoesNotCloseTheForm)
{
    EntryForm f;
    f.edit->setFocus();
    QTest::keyClick(f.edit, Qt::Key_Escape);
    EXPECT_TRUE(f.form.isVisible());
}

}  // namespace
