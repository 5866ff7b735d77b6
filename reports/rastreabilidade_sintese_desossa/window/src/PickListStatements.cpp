#include "r20/PickListStatements.h"

namespace r20 {

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

}  // namespace

QString ordersPickSql(const OrdersPickFilter &filter)
{
    QString sql
        = QStringLiteral("select /*PRG #7867*/ 0 SEL, t.Id_Tabela_Pcp \"Ordem de Produção\", t.descricao "
                         "\"Descrição\" FROM quelm_pcp.tabela_pcp t   WHERE t.origem = 'P' ");
    const bool production = filter.productionDatesTicked;
    sql += QStringLiteral("   and t.Data_Programacao between ")
        + quoted(production ? filter.productionStartText : filter.slaughterStartText)
        + QStringLiteral(" and ") + quoted(production ? filter.productionEndText : filter.slaughterEndText);
    if (filter.lineKey != 0)
        sql += QStringLiteral("   and t.id_linha_producao = ") + quoted(QString::number(filter.lineKey))
            + QLatin1Char(' ');
    sql += QStringLiteral(
        "   and t.Id_Tabela_Pcp not in (select numero from quelm.clausula_in where chave = 1)");
    return sql;
}

QString destinationsPickSql()
{
    return QStringLiteral(
        "select 0 SEL , d.sigla \"Destino\"       ,d.descricao \"Descrição\"       , d.ativo   from "
        "quelm_pec.destino_abate d  where d.tipo_destino = 'D'    and not exists (select 1 from "
        "quelm.clausula_in c where c.chave = 3 and c.caracter = d.sigla)  order by sigla ");
}

QString productsPickSql()
{
    return QStringLiteral("SELECT p.codigo_produto \"Código\",        p.descricao \"Descrição\"   FROM "
                          "quelm_ven.produto p  ORDER BY p.codigo_produto ");
}

QString memoSummary(const QString &memoText, const QString &allText)
{
    return memoText.trimmed().isEmpty() ? allText : QString();
}

}  // namespace r20
