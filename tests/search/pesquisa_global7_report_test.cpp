// The multi-selection search dialog on real widgets over a small SQLite fixture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMenu>

#include "dialog_helpers.h"
#include "search/C_PesquisaGlobal7Report.h"
#include "search/ResultTableModel.h"
#include "sqlite_fixture.h"

using searchtest::child;
using searchtest::WhenShown;

namespace {

const char *kSetup
    = "CREATE TABLE tabela_pcp(id INTEGER, descricao TEXT, origem TEXT);"
      "INSERT INTO tabela_pcp VALUES (101,'Desossa traseiro','P'),(102,'Desossa dianteiro','P'),"
      "(103,'Ponta de agulha','P'),(104,'Outra origem','X'),(105,'Desossa especial','P');"
      "CREATE TABLE destino_abate(sigla TEXT, descricao TEXT, ativo INTEGER, tipo_destino TEXT);"
      "INSERT INTO destino_abate VALUES ('CH','China',1,'D'),('MI','Mercado Interno',1,'D'),"
      "('UE','União Europeia',0,'D'),('RU','Rússia',0,'D'),('HK','Hong Kong',1,'D'),('XX','Outro',1,'C');"
      "CREATE TABLE produto(codigo_produto INTEGER, descricao TEXT, a TEXT, b TEXT, c TEXT);"
      "INSERT INTO produto VALUES (10,'Alcatra','a1','b1','c1'),(20,'Picanha','a2','b2','c2');";

const QString kOrdens = QString::fromUtf8("select 0 SEL, t.id \"Ordem de Produção\", t.descricao "
                                          "\"Descrição\" FROM tabela_pcp t WHERE t.origem = 'P' ");
const QString kDestinos = QString::fromUtf8(
    "select 0 SEL , d.sigla \"Destino\" ,d.descricao \"Descrição\" , d.ativo from destino_abate d "
    "where d.tipo_destino = 'D' order by sigla ");
const QString kProdutos = QString::fromUtf8("SELECT p.codigo_produto \"Código\", p.descricao \"Descrição\" "
                                            "FROM produto p ORDER BY p.codigo_produto ");

class PesquisaGlobal7Report : public ::testing::Test {
public:
    PesquisaGlobal7Report() : fixture(kSetup), dialog(fixture.connection())
    {
        dialog.setErrorBox([this](QWidget *, const QString &m) { errors << m; });
        dialog.setInformationBox([this](QWidget *, const QString &m) { infos << m; });
    }
    std::optional<QStringList> open(const QString &sql, bool multi, std::function<void()> steps)
    {
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = multi;
        WhenShown when(dialog, std::move(steps));
        const auto list = dialog.Open();
        shown = when.ran();
        leftOpen = when.leftOpen();
        return list;
    }
    QTableView *grid() { return child<QTableView>(dialog, "cxGrid1"); }
    QLineEdit *edit() { return child<QLineEdit>(dialog, "Word_Search"); }
    QComboBox *fields() { return child<QComboBox>(dialog, "ComboBox1"); }
    QCheckBox *ativos() { return child<QCheckBox>(dialog, "chkAtivos"); }
    QCheckBox *inativos() { return child<QCheckBox>(dialog, "chkInativos"); }
    QToolButton *button(const char *name) { return child<QToolButton>(dialog, name); }
    void tickRow(int row)
    {
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(row, 0));
        QTest::keyClick(grid(), Qt::Key_Space);
    }
    QStringList tickedCodes()
    {
        QStringList out;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            if (grid()->model()->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                out << grid()->model()->index(r, 1).data().toString();
        return out;
    }

    searchtest::SqliteFixture fixture;
    TF_PesquisaGlobal7Report dialog;
    QStringList errors;
    QStringList infos;
    bool shown = false;
    bool leftOpen = false;
};

bool isDefault(const TParametrosPesquisa &p)
{
    return p.Sql.isEmpty() && p.ResultField == QVariant(1) && p.DefaultField == QVariant(2)
        && p.DefaultOperator == QVariant(3) && p.nomeCampoAtivo.isEmpty() && p.Style == pgWordSearch
        && !p.utilizaMultiplasSelecao;
}

}  // namespace

TEST_F(PesquisaGlobal7Report, RecordIsResetAtCreationAndAfterEveryUse)
{
    EXPECT_TRUE(isDefault(dialog.parametrosPesquisa));
    const std::function<void(PesquisaGlobal7Report &)> endings[] = {
        [](PesquisaGlobal7Report &t) { t.button("B_OK")->click(); },
        [](PesquisaGlobal7Report &t) { t.button("B_Cancela")->click(); },
        [](PesquisaGlobal7Report &t) { QTest::keyClick(t.grid(), Qt::Key_Escape); },
        [](PesquisaGlobal7Report &t) { t.dialog.close(); },
    };
    for (const auto &ending : endings) {
        dialog.parametrosPesquisa.nomeCampoAtivo = "ATIVO";
        dialog.parametrosPesquisa.DefaultField = 1;
        open(kDestinos, true, [&] { ending(*this); });
        EXPECT_FALSE(leftOpen);
        EXPECT_TRUE(isDefault(dialog.parametrosPesquisa));
    }
}

TEST_F(PesquisaGlobal7Report, MultiSelectionShowsTheTickColumnAndSearchesOnShow)
{
    open(kOrdens, true, [&] {
        EXPECT_EQ(dialog.queryLines(),
            (QStringList{"SELECT T.*  FROM (", kOrdens, ") T ", "/* Clausula WHERE */",
                QString::fromUtf8("WHERE Upper(\"Descrição\") LIKE :VALOR"), "/* Clausula ORDER BY */"}));
        EXPECT_EQ(searchtest::headerTexts(grid()), (QStringList{"", "Ordem de Produção", "Descrição"}));
        EXPECT_EQ(searchtest::comboTexts(fields()), (QStringList{"Ordem de Produção", "Descrição"}));
        EXPECT_EQ(fields()->currentText(), QString::fromUtf8("Descrição"));
        EXPECT_EQ(child<QComboBox>(dialog, "ComboBox2")->currentText(), "Contendo");
        EXPECT_TRUE(child<QWidget>(dialog, "pnlMultiplasSelecao")->isVisible());
        EXPECT_FALSE(child<QWidget>(dialog, "pnlAtivo")->isVisible());
        EXPECT_EQ(grid()->columnWidth(0), 41);
        EXPECT_EQ(grid()->model()->rowCount(), 4);
        EXPECT_EQ(QApplication::focusWidget(), edit());
    });
}

TEST_F(PesquisaGlobal7Report, SeveralRowsAndNoTickGiveAnEmptyList)
{
    const auto list = open(kOrdens, true, [&] { button("B_OK")->click(); });
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->isEmpty());
}

TEST_F(PesquisaGlobal7Report, TicksAreReturnedInResultOrder)
{
    const auto list = open(kOrdens, true, [&] {
        tickRow(3);
        tickRow(1);
        EXPECT_EQ(tickedCodes(), (QStringList{"102", "105"}));
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Return);
    });
    EXPECT_EQ(list, QStringList({"102", "105"}));
}

// Space ticks (and again unticks) the current row whichever of its cells is
// current, the hidden tick column's or a shown one's.
TEST_F(PesquisaGlobal7Report, SpaceTicksTheCurrentRowWhateverItsColumn)
{
    open(kOrdens, true, [&] {
        const int columns = grid()->model()->columnCount();
        ASSERT_GT(columns, 2);
        for (int column = 0; column < columns; ++column) {
            if (grid()->isColumnHidden(column) && column != 0)
                continue;
            SCOPED_TRACE(column);
            grid()->setFocus();
            grid()->setCurrentIndex(grid()->model()->index(2, column));
            QTest::keyClick(grid(), Qt::Key_Space);
            EXPECT_EQ(tickedCodes(), QStringList{grid()->model()->index(2, 1).data().toString()});
            QTest::keyClick(grid(), Qt::Key_Space);
            EXPECT_TRUE(tickedCodes().isEmpty());
        }
        button("B_Cancela")->click();
    });
}

TEST_F(PesquisaGlobal7Report, OneRowIsReturnedWhetherTickedOrNot)
{
    // Narrowed to one row by a check-box search, which never accepts by itself.
    const auto list = open(kDestinos, true, [&] {
        searchtest::typeSearch(dialog, "ssia");
        QTest::mouseClick(inativos(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(searchtest::columnTexts(grid(), 1), QStringList{"RU"});
        EXPECT_TRUE(tickedCodes().isEmpty());
        button("B_OK")->click();
    });
    EXPECT_EQ(list, QStringList{"RU"});
}

TEST_F(PesquisaGlobal7Report, OneRowOnShowIsAcceptedWithoutShowing)
{
    dialog.parametrosPesquisa.Sql = kOrdens + " AND t.id = 103";
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    WhenShown when(dialog, [] {});
    EXPECT_EQ(dialog.Open(), QStringList{"103"});
    EXPECT_FALSE(when.ran());
    EXPECT_TRUE(isDefault(dialog.parametrosPesquisa));
}

TEST_F(PesquisaGlobal7Report, DoubleClickTicksTheRowAndAccepts)
{
    const auto list = open(kOrdens, true, [&] {
        tickRow(0);
        grid()->setCurrentIndex(grid()->model()->index(2, 1));
        const QRect cell = grid()->visualRect(grid()->currentIndex());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(list, QStringList({"101", "103"}));
}

TEST_F(PesquisaGlobal7Report, NewSearchAndCheckBoxesDropTheTicks)
{
    open(kDestinos, true, [&] {
        inativos()->click();  // both: all five
        tickRow(0);
        tickRow(1);
        EXPECT_EQ(tickedCodes().size(), 2);
        ativos()->click();  // inactive only: two rows, dialog stays
        EXPECT_EQ(searchtest::columnTexts(grid(), 1), (QStringList{"RU", "UE"}));
        EXPECT_TRUE(tickedCodes().isEmpty());
        tickRow(0);
        searchtest::typeSearch(dialog, "E");
        QTest::keyClick(edit(), Qt::Key_Return);  // Rússia has no E: one row, accepted
    });
    EXPECT_FALSE(leftOpen);
}

TEST_F(PesquisaGlobal7Report, CheckBoxSearchWithOneRowKeepsTheDialogOpen)
{
    open(kDestinos, true, [&] {
        searchtest::typeSearch(dialog, "china");
        inativos()->click();
        EXPECT_EQ(searchtest::columnTexts(grid(), 1), QStringList{"CH"});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.queryLines().last(), "");
    });
    EXPECT_TRUE(leftOpen);
}

TEST_F(PesquisaGlobal7Report, NoSituationTickedShowsTheInformationAndKeepsTheRows)
{
    open(kDestinos, true, [&] {
        const QStringList before = searchtest::columnTexts(grid(), 1);
        EXPECT_EQ(before, (QStringList{"CH", "HK", "MI"}));
        ativos()->click();
        ASSERT_EQ(infos.size(), 1);
        EXPECT_EQ(infos.first(), QString::fromUtf8("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        EXPECT_EQ(searchtest::columnTexts(grid(), 1), before);
        QTest::keyClick(edit(), Qt::Key_F3);
        EXPECT_EQ(infos.size(), 2);
    });
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PesquisaGlobal7Report, ActiveFilterLinesAndRedInactiveRows)
{
    open(kDestinos, true, [&] {
        EXPECT_TRUE(child<QWidget>(dialog, "pnlAtivo")->isVisible());
        EXPECT_TRUE(ativos()->isChecked());
        EXPECT_FALSE(inativos()->isChecked());
        EXPECT_EQ(dialog.queryLines().last(), " AND ATIVO = 1 ");
        EXPECT_EQ(searchtest::headerTexts(grid()), (QStringList{"", "Destino", "Descrição"}));
        inativos()->click();
        EXPECT_EQ(searchtest::columnTexts(grid(), 1), (QStringList{"CH", "HK", "MI", "RU", "UE"}));
        grid()->setCurrentIndex(grid()->model()->index(0, 1));
        grid()->setColumnWidth(2, 120);
        const QImage image = grid()->viewport()->grab().toImage();
        auto count = [&](int row, auto pred) {
            const QRect r = grid()->visualRect(grid()->model()->index(row, 2));
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += pred(image.pixelColor(x, y)) ? 1 : 0;
            return n;
        };
        auto reddish = [](const QColor &c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
        auto selection = [](const QColor &c) { return c == QColor(10, 36, 106); };
        EXPECT_GT(count(0, selection), 100);  // the selected row's background
        EXPECT_EQ(count(1, reddish), 0);      // HK is active
        EXPECT_GT(count(3, reddish), 5);      // RU is not
        inativos()->click();
        EXPECT_EQ(dialog.queryLines().last(), " AND ATIVO = 1 ");
        EXPECT_EQ(searchtest::columnTexts(grid(), 1), (QStringList{"CH", "HK", "MI"}));
    });
}

TEST_F(PesquisaGlobal7Report, SingleSelectionWithAnEmptyResultReturnsOneEmptyText)
{
    const auto list = open(kProdutos, false, [&] {
        EXPECT_FALSE(child<QWidget>(dialog, "pnlMultiplasSelecao")->isVisible());
        EXPECT_EQ(searchtest::headerTexts(grid()), (QStringList{"Código", "Descrição"}));
        searchtest::typeSearch(dialog, "cordeiro");
        QTest::keyClick(edit(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), grid());
        EXPECT_EQ(grid()->model()->rowCount(), 0);
        QTest::keyClick(grid(), Qt::Key_Return);
    });
    EXPECT_EQ(list, QStringList{""});
}

TEST_F(PesquisaGlobal7Report, SingleSelectionReturnsTheFirstColumnOfTheCurrentRow)
{
    const auto list = open(kProdutos, false, [&] {
        grid()->setCurrentIndex(grid()->model()->index(1, 2));
        button("B_OK")->click();
    });
    EXPECT_EQ(list, QStringList{"20"});
}

TEST_F(PesquisaGlobal7Report, TickAllFollowsTheGridFilterAndTheListTheResultOrder)
{
    const auto list = open(kOrdens, true, [&] {
        grid()->sortByColumn(1, Qt::DescendingOrder);
        EXPECT_EQ(searchtest::columnTexts(grid(), 1), (QStringList{"105", "103", "102", "101"}));
        dialog.setGridFilter(2, "desossa");
        button("b_SelecionarTodos")->click();
        dialog.setGridFilter(2, "");
        EXPECT_EQ(tickedCodes(), (QStringList{"105", "102", "101"}));
        dialog.setGridFilter(2, "traseiro");
        button("b_InverterSelecao")->click();
        dialog.setGridFilter(2, "");
        EXPECT_EQ(tickedCodes(), (QStringList{"105", "102"}));
        button("b_DesmarcarTodos")->click();
        EXPECT_TRUE(tickedCodes().isEmpty());
        button("b_InverterSelecao")->click();
        tickRow(1);  // 103 off again
        button("B_OK")->click();
    });
    EXPECT_EQ(list, QStringList({"101", "102", "105"}));
}

TEST_F(PesquisaGlobal7Report, LaterUseWithMoreColumnsShowsThemAll)
{
    open(kProdutos, false, [] {});
    const QString wide
        = "SELECT codigo_produto \"C\", descricao \"D\", a \"A\", b \"B\", c \"X\" FROM produto";
    open(wide, false, [&] {
        EXPECT_EQ(searchtest::headerTexts(grid()), (QStringList{"C", "D", "A", "B", "X"}));
        EXPECT_EQ(searchtest::comboTexts(fields()), (QStringList{"C", "D", "A", "B", "X"}));
    });
    open(kProdutos, false, [&] {
        EXPECT_EQ(searchtest::headerTexts(grid()), (QStringList{"Código", "Descrição"}));
    });
}

TEST_F(PesquisaGlobal7Report, AfterCancelOnlySqlOpensSingleSelectionWithoutActiveFilter)
{
    dialog.parametrosPesquisa.nomeCampoAtivo = "SEL";
    open(kOrdens, true, [] {});
    dialog.parametrosPesquisa.Sql = kProdutos;
    WhenShown when(dialog, [&] {
        EXPECT_FALSE(child<QWidget>(dialog, "pnlMultiplasSelecao")->isVisible());
        EXPECT_FALSE(child<QWidget>(dialog, "pnlAtivo")->isVisible());
        EXPECT_TRUE(grid()->isColumnHidden(0));
        button("B_OK")->click();
    });
    EXPECT_EQ(dialog.Open(), QStringList{"10"});
}

TEST_F(PesquisaGlobal7Report, FailureInsideOpenGivesNoListAndNoMessage)
{
    const QString tooWide = "SELECT 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J";
    for (const QString &sql : {QString("SELECT * FROM nada"), tooWide, QString()}) {
        SCOPED_TRACE(sql.toStdString());
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
        const auto list = open(sql, false, [] {});
        EXPECT_FALSE(list.has_value());
        EXPECT_FALSE(shown);
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_TRUE(isDefault(dialog.parametrosPesquisa));
    }
}

TEST_F(PesquisaGlobal7Report, TypedTextIsBoundAndSearchErrorsKeepTheDialog)
{
    open(kOrdens, true, [&] {
        for (const char *typed : {"'; DROP TABLE tabela_pcp; --", "x' OR '1'='1", "/*", ";"}) {
            searchtest::typeSearch(dialog, typed);
            QTest::keyClick(edit(), Qt::Key_Return);
            EXPECT_EQ(grid()->model()->rowCount(), 0) << typed;
            EXPECT_EQ(dialog.queryLines(),
                (QStringList{"SELECT T.*  FROM (", kOrdens, ") T ", "/* Clausula WHERE */",
                    QString::fromUtf8("WHERE Upper(\"Descrição\") LIKE :VALOR"), "/* Clausula ORDER BY */"}))
                << typed;
        }
        fields()->setCurrentIndex(-1);
        button("B_Localiza")->click();
        EXPECT_EQ(errors.size(), 1);
        EXPECT_TRUE(dialog.isVisible());
        fields()->setCurrentIndex(0);
        searchtest::typeSearch(dialog, "10");
        QTest::keyClick(edit(), Qt::Key_Return);
        EXPECT_EQ(grid()->model()->rowCount(), 4);
    });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PesquisaGlobal7Report, ColumnTitleMenuFiltersTheGridByAValue)
{
    const auto list = open(kDestinos, true, [&] {
        inativos()->click();
        QHeaderView *header = grid()->horizontalHeader();
        const QPoint title(header->sectionViewportPosition(2) + 5, 5);
        emit header->customContextMenuRequested(title);
        auto *menu = child<QMenu>(dialog, "mnuFiltroGrade");
        QStringList items;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                items << a->text();
        EXPECT_EQ(items,
            (QStringList{"(Todos)", "China", "Hong Kong", "Mercado Interno", "Rússia", "União Europeia"}));
        menu->actions().at(5)->trigger();  // Rússia
        menu->hide();
        EXPECT_EQ(searchtest::columnTexts(grid(), 1), QStringList{"RU"});
        button("b_SelecionarTodos")->click();
        emit header->customContextMenuRequested(title);
        EXPECT_TRUE(menu->actions().at(5)->isChecked());
        menu->actions().at(0)->trigger();  // (Todos)
        menu->hide();
        EXPECT_EQ(grid()->model()->rowCount(), 5);
        button("B_OK")->click();
    });
    EXPECT_EQ(list, QStringList{"RU"});
}
