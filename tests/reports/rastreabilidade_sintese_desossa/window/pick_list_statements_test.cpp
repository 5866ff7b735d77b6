// The pick lists' statements as the window writes them.
#include "r20/PickListStatements.h"

#include <gtest/gtest.h>

namespace {

const QString kOrdersHead = QStringLiteral(
    "select /*PRG #7867*/ 0 SEL, t.Id_Tabela_Pcp \"Ordem de Produção\", t.descricao \"Descrição\" FROM "
    "quelm_pcp.tabela_pcp t   WHERE t.origem = 'P' ");
const QString kOrdersTail
    = QStringLiteral("   and t.Id_Tabela_Pcp not in (select numero from quelm.clausula_in where chave = 1)");

TEST(PickListStatements, OrdersFollowTheDateSwitchAndTheLine)
{
    struct Case {
        const char *name;
        bool production;
        int line;
        QString expected;
    };
    const Case cases[] = {
        {"production dates, all lines", true, 0,
            kOrdersHead + "   and t.Data_Programacao between '10/03/2026' and '12/03/2026'" + kOrdersTail},
        {"slaughter dates when the production switch is off", false, 0,
            kOrdersHead + "   and t.Data_Programacao between '08/03/2026' and '09/03/2026'" + kOrdersTail},
        {"a line chosen", true, 7,
            kOrdersHead + "   and t.Data_Programacao between '10/03/2026' and '12/03/2026'"
                + "   and t.id_linha_producao = '7' " + kOrdersTail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        r20::OrdersPickFilter f;
        f.productionDatesTicked = c.production;
        f.productionStartText = QStringLiteral("10/03/2026");
        f.productionEndText = QStringLiteral("12/03/2026");
        f.slaughterStartText = QStringLiteral("08/03/2026");
        f.slaughterEndText = QStringLiteral("09/03/2026");
        f.lineKey = c.line;
        EXPECT_EQ(r20::ordersPickSql(f), c.expected);
    }
}

TEST(PickListStatements, DestinationsAndProducts)
{
    EXPECT_EQ(r20::destinationsPickSql(),
        QStringLiteral(
            "select 0 SEL , d.sigla \"Destino\"       ,d.descricao \"Descrição\"       , d.ativo   "
            "from quelm_pec.destino_abate d  where d.tipo_destino = 'D'    and not exists (select 1 "
            "from quelm.clausula_in c where c.chave = 3 and c.caracter = d.sigla)  order by sigla "));
    EXPECT_EQ(r20::productsPickSql(),
        QStringLiteral("SELECT p.codigo_produto \"Código\",        p.descricao \"Descrição\"   FROM "
                       "quelm_ven.produto p  ORDER BY p.codigo_produto "));
}

TEST(PickListStatements, MemoSummary)
{
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {{"", "<Todos>"}, {"  \n \t", "<Todos>"}, {"123", ""}, {"\n MI", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(r20::memoSummary(c.text, QStringLiteral("<Todos>")), c.expected) << c.text.toStdString();
}

}  // namespace
