/*
 * Builds each statement the system sends from the libraries that send it. QStringList line lists
 * are joined with "\n" into one std::string, and the composed pick lists and staging inserts are
 * built from the caller's arguments. The results are what the dialect's tests compare and run.
 */
#include "shipped_statements.h"

#include <r20/PickListStatements.h>
#include <r20/ReportStatements.h>
#include <session/RotinasBanco.h>
#include <session/SessionStatements.h>

namespace oracle_sql::shipped {

namespace {

std::string text(const QStringList &lines)
{
    // Joins with a single newline and no trailing one, e.g. {"SELECT 1", "FROM DUAL"} becomes
    // "SELECT 1\nFROM DUAL".
    return lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

std::string linhaProducao()
{
    return text(r20::kQ_LinhaProducao);
}

std::string parametrosEmissao()
{
    return text(r20::kParametrosEmissao);
}

std::string retiraOrdensNaoPermitidas()
{
    return text(r20::kRetiraOrdensNaoPermitidas);
}

std::string entradasSemSaidas()
{
    return text(r20::kQ_EntradasSemSaidas);
}

std::string relatorio()
{
    return text(r20::kQ_Relatorio);
}

std::string relEntradas()
{
    return text(r20::kQ_RelEntradas);
}

std::string relEntrTotalPorHabilit()
{
    return text(r20::kQ_RelEntrTotalPorHabilit);
}

std::string ordensFiltradas(int linha, bool porProducao, bool porAbate)
{
    return text(r20::ordensFiltradasSql(linha, porProducao, porAbate));
}

std::string pickOrdens(const std::string &dataInicio, const std::string &dataFim, int linha)
{
    // Only the start and end text and the line key are set; every other filter field keeps its
    // default.
    r20::OrdersPickFilter filter;
    filter.productionStartText = QString::fromStdString(dataInicio);
    filter.productionEndText = QString::fromStdString(dataFim);
    filter.lineKey = linha;
    return r20::ordersPickSql(filter).toStdString();
}

std::string pickDestinos()
{
    return r20::destinationsPickSql().toStdString();
}

std::string pickProdutos()
{
    return r20::productsPickSql().toStdString();
}

std::string limpaClausulaIn()
{
    return session::kLimpaClausulaIn.toStdString();
}

std::string insereClausulaIn(const char *column)
{
    // The column name picks which of the three staging inserts is built and is read as Latin-1.
    return text(::InsereClausulaInLinhas(QString::fromLatin1(column)));
}

}  // namespace oracle_sql::shipped
