// Both dialogs on a tiny demo plant, through the session's prepared connection:
// the report form's three pick lists, the database's own casing, and a
// comparison the database cannot evaluate.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "db/query.h"
#include "dialog_helpers.h"
#include "plant_fixture.h"
#include "search/C_PesquisaGlobal7.h"
#include "search/C_PesquisaGlobal7Report.h"

using searchtest::child;
using searchtest::WhenShown;

namespace {

// The report form's statements, as it writes them.
const QString kOrdens
    = QString::fromUtf8(
          "select /*PRG #7867*/ 0 SEL, t.Id_Tabela_Pcp \"Ordem de Produção\", t.descricao \"Descrição\" "
          "FROM quelm_pcp.tabela_pcp t   WHERE t.origem = 'P' ")
    + "   and t.Data_Programacao between '01/01/2026' and '31/12/2026'"
    + "   and t.Id_Tabela_Pcp not in (select numero from quelm.clausula_in where chave = 1)";
const QString kDestinos = QString::fromUtf8(
    "select 0 SEL , d.sigla \"Destino\"       ,d.descricao \"Descrição\"       , d.ativo   from "
    "quelm_pec.destino_abate d  where d.tipo_destino = 'D'    and not exists (select 1 from "
    "quelm.clausula_in c "
    "where c.chave = 3 and c.caracter = d.sigla)  order by sigla ");
const QString kProdutos = QString::fromUtf8("SELECT p.codigo_produto \"Código\",        p.descricao "
                                            "\"Descrição\"   FROM quelm_ven.produto p  ORDER BY "
                                            "p.codigo_produto ");

class PlantPickLists : public ::testing::Test {
public:
    static void SetUpTestSuite() { plant_ = new searchtest::PlantFixture; }
    static void TearDownTestSuite()
    {
        delete plant_;
        plant_ = nullptr;
    }
    PlantPickLists()
    {
        report.setErrorBox([this](QWidget *, const QString &m) { errors << m; });
        report.setInformationBox([this](QWidget *, const QString &m) { errors << m; });
        single.setErrorBox([this](QWidget *, const QString &m) { errors << m; });
        db::Query clear(plant_->connection());
        clear.setSql("DELETE FROM QUELM.CLAUSULA_IN");
        clear.execSQL();
    }
    void stage(int chave, const QString &column, const QVariant &value)
    {
        db::Query q(plant_->connection());
        q.setSql(
            QStringLiteral("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, %1) VALUES (:chave, :valor)").arg(column));
        q.params().setInt32("chave", chave);
        q.params().set("valor", db::TaggedValue::fromVariant(value));
        q.execSQL();
    }
    QStringList column(const QString &sql, int field)
    {
        db::Query q(plant_->connection());
        q.setSql(sql);
        QStringList out;
        for (q.open(); !q.eof(); q.next())
            out << q.field(field).asString();
        return out;
    }
    std::optional<QStringList> pick(const QString &sql, bool multi, std::function<void()> steps)
    {
        report.parametrosPesquisa.Sql = sql;
        report.parametrosPesquisa.utilizaMultiplasSelecao = multi;
        WhenShown when(report, std::move(steps));
        return report.Open();
    }
    QTableView *grid() { return child<QTableView>(report, "cxGrid1"); }

    static searchtest::PlantFixture *plant_;
    TF_PesquisaGlobal7Report report{plant_->connection()};
    TF_PesquisaGlobal7 single{plant_->connection()};
    QStringList errors;
};
searchtest::PlantFixture *PlantPickLists::plant_ = nullptr;

}  // namespace

TEST_F(PlantPickLists, ProductionOrdersReturnTheTickedOrdersAndLeaveOutTheStagedOnes)
{
    const QStringList all = column(kOrdens, 1);
    ASSERT_GE(all.size(), 4);
    stage(1, "NUMERO", all.first().toLongLong());
    const auto list = pick(kOrdens, true, [&] {
        EXPECT_EQ(searchtest::columnTexts(grid(), 1), all.mid(1));
        for (int row : {2, 0}) {
            grid()->setFocus();
            grid()->setCurrentIndex(grid()->model()->index(row, 0));
            QTest::keyClick(grid(), Qt::Key_Space);
        }
        child<QToolButton>(report, "B_OK")->click();
    });
    EXPECT_EQ(list, QStringList({all.at(1), all.at(3)}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PlantPickLists, DestinationsOfferTheActiveFilterAndReturnTheTickedCodes)
{
    const auto list = pick(kDestinos, true, [&] {
        EXPECT_TRUE(child<QWidget>(report, "pnlAtivo")->isVisible());
        QStringList codes = searchtest::columnTexts(grid(), 1);
        EXPECT_TRUE(codes.contains("ZA"));
        EXPECT_FALSE(codes.contains("ZI"));
        EXPECT_FALSE(codes.contains("ZZ"));
        child<QCheckBox>(report, "chkInativos")->click();
        codes = searchtest::columnTexts(grid(), 1);
        EXPECT_TRUE(codes.contains("ZI"));
        report.setGridFilter(2, "de teste");
        child<QToolButton>(report, "b_SelecionarTodos")->click();
        report.setGridFilter(2, "");
        child<QToolButton>(report, "B_OK")->click();
    });
    EXPECT_EQ(list, QStringList({"ZA", "ZI"}));

    stage(3, "CARACTER", "ZA");
    pick(kDestinos, true, [&] { EXPECT_FALSE(searchtest::columnTexts(grid(), 1).contains("ZA")); });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PlantPickLists, ProductSearchOfOneRowReturnsItsCode)
{
    const auto list = pick(kProdutos, false, [&] {
        searchtest::typeSearch(report, "especial de teste");
        QTest::keyClick(child<QLineEdit>(report, "Word_Search"), Qt::Key_Return);
    });
    EXPECT_EQ(list, QStringList{"990101"});
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PlantPickLists, ColumnIsCasedByTheDatabaseAndTheTypedValueInAsciiOnly)
{
    struct Case {
        const char *radio;
        const char *typed;
        bool found;
    } cases[] = {
        {"RadioMaiuscula", "MÚSCULO DIANTEIRO ESPECIAL", true},
        {"RadioMaiuscula", "mÚsculo dianteiro especial", true},
        {"RadioMaiuscula", "músculo dianteiro especial", false},
        {"RadioMinuscula", "MúSCULO DIANTEIRO ESPECIAL", true},
        {"RadioIdentico", "Músculo dianteiro especial", true},
        {"RadioIdentico", "músculo dianteiro especial", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.radio) + " " + c.typed);
        const QVariant v = [&] {
            WhenShown when(single, [&] {
                child<QRadioButton>(single, c.radio)->setChecked(true);
                searchtest::typeSearch(single, QString::fromUtf8(c.typed));
                QTest::keyClick(child<QLineEdit>(single, "Word_Search"), Qt::Key_Return);
            });
            return single.Open(kProdutos, 1, 2, 3, pgWordSearch, "");
        }();
        EXPECT_EQ(
            v.isValid() ? v.toLongLong() : 0, c.found ? searchtest::PlantFixture::kProdutoAcentuado : 0);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PlantPickLists, TextComparedWithANumberShowsTheDatabaseErrorAndTheDialogGoesOn)
{
    const QVariant v = [&] {
        WhenShown when(single, [&] {
            child<QRadioButton>(single, "RadioIdentico")->setChecked(true);
            child<QComboBox>(single, "ComboBox1")->setCurrentIndex(0);  // Código
            child<QComboBox>(single, "ComboBox2")->setCurrentIndex(4);  // <
            searchtest::typeSearch(single, "abc");
            QTest::keyClick(child<QLineEdit>(single, "Word_Search"), Qt::Key_Return);
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.first().contains("ORA-")) << errors.first().toStdString();
            EXPECT_TRUE(single.isVisible());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            child<QComboBox>(single, "ComboBox2")->setCurrentIndex(3);  // =
            searchtest::typeSearch(single, "990101");
            QTest::keyClick(child<QLineEdit>(single, "Word_Search"), Qt::Key_Return);
        });
        return single.Open(kProdutos, 1, 2, 3, pgWordSearch, "");
    }();
    EXPECT_EQ(v.toLongLong(), searchtest::PlantFixture::kProdutoAcentuado);

    errors.clear();
    pick(kProdutos, false, [&] {
        child<QRadioButton>(report, "RadioIdentico")->setChecked(true);
        child<QComboBox>(report, "ComboBox1")->setCurrentIndex(0);
        child<QComboBox>(report, "ComboBox2")->setCurrentIndex(4);
        searchtest::typeSearch(report, "abc");
        QTest::keyClick(child<QLineEdit>(report, "Word_Search"), Qt::Key_Return);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(report.isVisible());
    });
}
