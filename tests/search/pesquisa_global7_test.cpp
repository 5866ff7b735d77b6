// The search dialog on real widgets over a small SQLite fixture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>

#include "db/db_error.h"
#include "dialog_helpers.h"
#include "search/C_PesquisaGlobal7.h"
#include "sqlite_fixture.h"

using searchtest::child;
using searchtest::WhenShown;

namespace {

const char *kSetup = "CREATE TABLE produto(codigo INTEGER, descricao TEXT, grupo TEXT, preco REAL);"
                     "INSERT INTO produto VALUES (1,'Alcatra','Traseiro',40.5),(2,'Picanha','Traseiro',80),"
                     "(3,'Acém','Dianteiro',25),(4,'Músculo','Dianteiro',22),(5,'Fraldinha',NULL,35),"
                     "(6,'Osso O''Brien 50%_x','Outros',1),(7,'Contra-filé','Traseiro',60);";

const QString kProdutos = QString::fromUtf8("SELECT p.codigo \"Código\", p.descricao \"Descrição\", p.grupo "
                                            "\"Grupo\" FROM produto p ORDER BY p.codigo");

class PesquisaGlobal7 : public ::testing::Test {
public:
    PesquisaGlobal7() : fixture(kSetup), dialog(fixture.connection())
    {
        dialog.setErrorBox([this](QWidget *, const QString &m) { errors << m; });
    }
    QVariant open(std::function<void()> steps, int resultField = 1, int defaultField = 2,
        int defaultOperator = 3, pgStyle style = pgWordSearch, const QString &orderField = QString(),
        const QString &sql = kProdutos)
    {
        WhenShown when(dialog, std::move(steps));
        const QVariant v = dialog.Open(sql, resultField, defaultField, defaultOperator, style, orderField);
        EXPECT_TRUE(when.ran());
        leftOpen = when.leftOpen();
        return v;
    }
    QTableView *grid() { return child<QTableView>(dialog, "DBGrid1"); }
    QLineEdit *edit() { return child<QLineEdit>(dialog, "Word_Search"); }
    QComboBox *fields() { return child<QComboBox>(dialog, "ComboBox1"); }
    QComboBox *operators() { return child<QComboBox>(dialog, "ComboBox2"); }
    int currentRow() { return grid()->currentIndex().row(); }

    searchtest::SqliteFixture fixture;
    TF_PesquisaGlobal7 dialog;
    QStringList errors;
    bool leftOpen = false;
};

}  // namespace

TEST_F(PesquisaGlobal7, OpenShowsTheWrappedStatementAndItsFields)
{
    open([&] {
        EXPECT_EQ(dialog.queryLines(),
            (QStringList{
                "SELECT * FROM (", kProdutos, ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
        EXPECT_EQ(searchtest::headerTexts(grid()), (QStringList{"Código", "Descrição", "Grupo"}));
        EXPECT_EQ(searchtest::comboTexts(fields()), (QStringList{"Código", "Descrição", "Grupo"}));
        EXPECT_EQ(fields()->currentText(), QString::fromUtf8("Descrição"));
        EXPECT_EQ(operators()->currentText(), "Contendo");
        EXPECT_EQ(grid()->model()->rowCount(), 7);
        EXPECT_EQ(currentRow(), 0);
        EXPECT_EQ(dialog.windowTitle(), "Pesquisa ");
        EXPECT_TRUE(child<QWidget>(dialog, "Panel1")->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), edit());
    });
}

TEST_F(PesquisaGlobal7, CancellingReturnsNull)
{
    const std::function<void(PesquisaGlobal7 &)> ways[] = {
        [](PesquisaGlobal7 &t) { QTest::keyClick(t.grid(), Qt::Key_Escape); },
        [](PesquisaGlobal7 &t) { QTest::keyClick(t.edit(), Qt::Key_Escape); },
        [](PesquisaGlobal7 &t) {
            QTest::mouseClick(child<QToolButton>(t.dialog, "B_Cancela"), Qt::LeftButton);
        },
        [](PesquisaGlobal7 &t) { t.dialog.close(); },
    };
    for (const auto &way : ways) {
        const QVariant v = open([&] {
            grid()->setCurrentIndex(grid()->model()->index(2, 0));
            way(*this);
        });
        EXPECT_FALSE(v.isValid());
        EXPECT_FALSE(leftOpen);
    }
}

TEST_F(PesquisaGlobal7, AcceptingReturnsTheResultFieldOfTheCurrentRow)
{
    const std::function<void(PesquisaGlobal7 &)> ways[] = {
        [](PesquisaGlobal7 &t) { QTest::mouseClick(child<QToolButton>(t.dialog, "B_OK"), Qt::LeftButton); },
        [](PesquisaGlobal7 &t) {
            t.grid()->setFocus();
            QTest::keyClick(t.grid(), Qt::Key_Return);
        },
        [](PesquisaGlobal7 &t) {
            const QRect cell = t.grid()->visualRect(t.grid()->currentIndex());
            QTest::mouseClick(t.grid()->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(t.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        },
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(&way - ways);
        const QVariant v = open([&] {
            grid()->setCurrentIndex(grid()->model()->index(3, 1));
            way(*this);
        });
        EXPECT_EQ(v.toLongLong(), 4);
        EXPECT_FALSE(leftOpen);
    }
    const QVariant name = open([&] { child<QToolButton>(dialog, "B_OK")->click(); }, 2);
    EXPECT_EQ(name.toString(), "Alcatra");
}

TEST_F(PesquisaGlobal7, SearchOfOneRowAcceptsIt)
{
    const QVariant v = open([&] {
        searchtest::typeSearch(dialog, "picanha");
        QTest::keyClick(edit(), Qt::Key_Return);
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(v.toLongLong(), 2);
}

TEST_F(PesquisaGlobal7, SearchOfSeveralRowsKeepsTheDialogAndTheFocus)
{
    open([&] {
        fields()->setCurrentIndex(2);
        searchtest::typeSearch(dialog, "tras");
        grid()->setCurrentIndex(grid()->model()->index(4, 0));
        edit()->setFocus();
        QTest::keyClick(edit(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(searchtest::columnTexts(grid(), 1), (QStringList{"Alcatra", "Picanha", "Contra-filé"}));
        EXPECT_EQ(currentRow(), 0);
        EXPECT_EQ(QApplication::focusWidget(), edit());
        EXPECT_EQ(dialog.queryLines().at(4), "WHERE Upper(\"Grupo\") LIKE :VALOR");
    });
    EXPECT_TRUE(leftOpen);
}

TEST_F(PesquisaGlobal7, SearchOfNoRowShowsAnEmptyGridAndFocusesIt)
{
    open([&] {
        searchtest::typeSearch(dialog, "cordeiro");
        QTest::keyClick(edit(), Qt::Key_Return);
        EXPECT_EQ(grid()->model()->rowCount(), 0);
        EXPECT_EQ(QApplication::focusWidget(), grid());
    });
    EXPECT_TRUE(leftOpen);
}

TEST_F(PesquisaGlobal7, EmptyContendoListsEveryRowWithAValueAndF3SearchesWithAnEmptyBox)
{
    open([&] {
        fields()->setCurrentIndex(2);
        searchtest::typeSearch(dialog, "");
        EXPECT_FALSE(child<QToolButton>(dialog, "B_Localiza")->isEnabled());
        QTest::keyClick(edit(), Qt::Key_F3);
        EXPECT_EQ(grid()->model()->rowCount(), 6);  // Fraldinha has no group
        EXPECT_FALSE(searchtest::columnTexts(grid(), 1).contains("Fraldinha"));
        searchtest::typeSearch(dialog, "x");
        EXPECT_TRUE(child<QToolButton>(dialog, "B_Localiza")->isEnabled());
    });
}

TEST_F(PesquisaGlobal7, CaseModes)
{
    struct Case {
        const char *radio;
        const char *typed;
        int rows;
    } cases[] = {
        {"RadioMaiuscula", "PICANHA", 1},
        {"RadioMaiuscula", "picanha", 1},
        {"RadioMinuscula", "PICANHA", 1},
        {"RadioIdentico", "picanha", 0},
        {"RadioIdentico", "Picanha", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.radio) + " " + c.typed);
        const QVariant v = open([&] {
            child<QRadioButton>(dialog, c.radio)->setChecked(true);
            searchtest::typeSearch(dialog, c.typed);
            QTest::keyClick(edit(), Qt::Key_Return);
        });
        EXPECT_EQ(v.isValid(), c.rows == 1);
    }
}

TEST_F(PesquisaGlobal7, TypedTextIsSearchedLiterallyAndNeverChangesTheStatement)
{
    struct Case {
        const char *typed;
        int rows;
    } cases[] = {
        {"O'Brien", 1},
        {"'", 1},
        {"50%", 1},
        {"%", 7},
        {"_", 7},
        {"--", 0},
        {"/*", 0},
        {";", 0},
        {"'; DROP TABLE produto; --", 0},
        {"x' OR '1'='1", 0},
        {"SELECT * FROM produto", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        open([&] {
            searchtest::typeSearch(dialog, QString::fromUtf8(c.typed));
            searchtest::SqliteFixture::statementLog().clear();
            child<QToolButton>(dialog, "B_Localiza")->click();
            ASSERT_FALSE(searchtest::SqliteFixture::statementLog().isEmpty());
            const QString ran = searchtest::SqliteFixture::statementLog().last();
            EXPECT_EQ(ran,
                QStringList({"SELECT * FROM (", kProdutos, ")", "/* Clausula WHERE */",
                                QString::fromUtf8("WHERE Upper(\"Descrição\") LIKE :VALOR"),
                                "/* Clausula ORDER BY */"})
                    .join('\n'));
            if (dialog.isVisible()) {
                EXPECT_EQ(grid()->model()->rowCount(), c.rows);
            }
        });
        EXPECT_EQ(leftOpen, c.rows != 1);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }
    // The table is still there.
    const QVariant v = open([&] { child<QToolButton>(dialog, "B_OK")->click(); });
    EXPECT_EQ(v.toLongLong(), 1);
}

TEST_F(PesquisaGlobal7, OrderAndSearchKeepEachOther)
{
    open([&] {
        QTest::mouseClick(grid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
            QPoint(grid()->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
        EXPECT_EQ(searchtest::columnTexts(grid(), 1).first(), QString::fromUtf8("Acém"));
        fields()->setCurrentIndex(2);
        searchtest::typeSearch(dialog, "d");  // Dianteiro, and the two with a 'd' elsewhere do not count
        QTest::keyClick(edit(), Qt::Key_Return);
        EXPECT_EQ(searchtest::columnTexts(grid(), 1), (QStringList{"Acém", "Músculo"}));
        emit grid()->horizontalHeader()->sectionClicked(0);
        EXPECT_EQ(searchtest::columnTexts(grid(), 0), (QStringList{"3", "4"}));
        EXPECT_EQ(dialog.queryLines().mid(3),
            (QStringList{"/* Clausula WHERE */", "WHERE Upper(\"Grupo\") LIKE :VALOR",
                "/* Clausula ORDER BY */", QString::fromUtf8("ORDER BY \"Código\"")}));
    });
}

TEST_F(PesquisaGlobal7, InitialOrderFieldIsTrimmedAndQuoted)
{
    open(
        [&] {
            EXPECT_EQ(dialog.queryLines().last(), "ORDER BY \"Grupo\"");
            EXPECT_EQ(searchtest::columnTexts(grid(), 2).first(), "");  // NULL sorts first
        },
        1, 2, 3, pgWordSearch, "  Grupo ");
}

TEST_F(PesquisaGlobal7, TitleWithADoubleQuoteIsQuotedOnOrder)
{
    open(
        [&] {
            emit grid()->horizontalHeader()->sectionClicked(0);
            EXPECT_EQ(dialog.queryLines().last(), "ORDER BY \"Co\"\"d\"");
            EXPECT_TRUE(errors.isEmpty());
            EXPECT_EQ(searchtest::columnTexts(grid(), 0), (QStringList{"1", "2"}));
        },
        1, 1, 3, pgWordSearch, "",
        "SELECT codigo \"Co\"\"d\" FROM produto WHERE codigo < 3 ORDER BY codigo DESC");
}

TEST_F(PesquisaGlobal7, RowidIsHiddenButCounted)
{
    const QString sql = QString::fromUtf8("SELECT p.descricao \"Descrição\", p.codigo \"ROWID\", p.grupo "
                                          "\"Grupo\" FROM produto p ORDER BY p.codigo");
    struct Case {
        int defaultField;
        const char *selected;
    } cases[] = {{1, "Descrição"}, {2, ""}, {3, "Grupo"}, {9, ""}};
    for (const auto &c : cases) {
        const QVariant v = open(
            [&] {
                EXPECT_EQ(searchtest::headerTexts(grid()), (QStringList{"Descrição", "Grupo"}));
                EXPECT_EQ(searchtest::comboTexts(fields()), (QStringList{"Descrição", "Grupo"}));
                EXPECT_EQ(fields()->currentText(), QString::fromUtf8(c.selected));
                grid()->setCurrentIndex(grid()->model()->index(1, 0));
                child<QToolButton>(dialog, "B_OK")->click();
            },
            2, c.defaultField, 1, pgWordSearch, "", sql);
        EXPECT_EQ(v.toLongLong(), 2);
    }
}

TEST_F(PesquisaGlobal7, SingleStyleShowsTheGridOnly)
{
    open(
        [&] {
            EXPECT_FALSE(child<QWidget>(dialog, "Panel1")->isVisible());
            EXPECT_FALSE(child<QToolButton>(dialog, "B_Localiza")->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), grid());
            const QStringList before = dialog.queryLines();
            QTest::keyClick(grid(), Qt::Key_F3);
            EXPECT_EQ(dialog.queryLines(), before);
            emit grid()->horizontalHeader()->sectionClicked(1);
            EXPECT_EQ(searchtest::columnTexts(grid(), 1).first(), QString::fromUtf8("Acém"));
        },
        1, 2, 3, pgSingle);
}

TEST_F(PesquisaGlobal7, FailedSearchShowsTheErrorAndLeavesTheDialogUsable)
{
    const QVariant v = open([&] {
        fields()->setCurrentIndex(-1);  // as a DefaultField outside the list leaves it
        searchtest::typeSearch(dialog, "x");
        QTest::keyClick(edit(), Qt::Key_Return);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        fields()->setCurrentIndex(1);
        searchtest::typeSearch(dialog, "acém");
        QTest::keyClick(edit(), Qt::Key_Return);
    });
    EXPECT_EQ(v.toLongLong(), 3);
}

TEST_F(PesquisaGlobal7, RejectedStatementReachesTheCallerBeforeShowing)
{
    bool shown = false;
    WhenShown when(dialog, [&] { shown = true; });
    EXPECT_THROW(dialog.Open("SELECT * FROM nada", 1, 1, 1, pgWordSearch, ""), db::DbError);
    EXPECT_FALSE(shown);
}

TEST_F(PesquisaGlobal7, SearchTextAndCaseModeCarryOverToTheNextUse)
{
    open([&] {
        child<QRadioButton>(dialog, "RadioIdentico")->setChecked(true);
        searchtest::typeSearch(dialog, "Tras");
    });
    open([&] {
        EXPECT_EQ(edit()->text(), "Tras");
        EXPECT_EQ(edit()->selectedText(), "Tras");
        EXPECT_TRUE(child<QRadioButton>(dialog, "RadioIdentico")->isChecked());
        EXPECT_EQ(grid()->model()->rowCount(), 7);  // a new use starts without the search
    });
}

TEST_F(PesquisaGlobal7, WindowSizeAndPlaceCarryOverToTheNextUse)
{
    open([&] {
        dialog.resize(640, 420);
        dialog.move(30, 40);
    });
    open([&] {
        EXPECT_EQ(dialog.size(), QSize(640, 420));
        EXPECT_EQ(dialog.pos(), QPoint(30, 40));
    });
}

TEST_F(PesquisaGlobal7, F3InTheGridSearchesAndTheContextMenuOffersTheCommands)
{
    open([&] {
        fields()->setCurrentIndex(2);
        searchtest::typeSearch(dialog, "dianteiro");
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_F3);
        EXPECT_EQ(grid()->model()->rowCount(), 2);
        EXPECT_EQ(dialog.queryLines().at(4), "WHERE Upper(\"Grupo\") LIKE :VALOR");
        auto *menu = child<QMenu>(dialog, "PopupMenu1");
        QStringList items;
        for (QAction *a : menu->actions())
            items << (a->isSeparator() ? QString("-") : a->text() + " " + a->shortcut().toString());
        EXPECT_EQ(items, (QStringList{"&Localizar F3", "-", "OK Return", "Cancela Esc"}));
    });
}
