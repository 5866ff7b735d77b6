// The texts of the report's statements, line by line, as the report runs
// them. Values travel as named parameters and lists through the staging table
// QUELM.CLAUSULA_IN, with one exception the system has always made: the
// filtered-orders statement carries the chosen line's key in its text, a
// whole number taken from the line list, never text the user typed.
#pragma once

#include <QStringList>

#include <cstdint>

namespace r20 {

// The production lines the user may see, "<Todas>" (key 0) first.
extern const QStringList kQ_LinhaProducao;

// The company's emission-date switch (:codigo_empresa).
extern const QStringList kParametrosEmissao;

// The orders found by line and dates when none are typed; the line and date
// lines are added only when their filter is on.
extern const QStringList kOrdensFiltradasInicio;
extern const QString kOrdensFiltradasLinha;  // followed by the line's key in single quotes
extern const QString kOrdensFiltradasDataProducao;
extern const QString kOrdensFiltradasDataAbate;
extern const QString kOrdensFiltradasFim;
// The statement from those parts: the line's key (0: every line) in the text,
// the date filters' binds (:data_producao_inicial/final, :data_abate_inicial/final)
// when they are on.
QStringList ordensFiltradasSql(std::int32_t lineKey, bool byProductionDate, bool bySlaughterDate);

// Takes out of a staged list of orders (:CHAVE, 1 or 4) those of companies
// the user is not permitted: the orders found for "<Todas>" lines, and the
// orders typed, may belong to any company of the plant. A number that is no
// order stays: it finds nothing.
extern const QStringList kRetiraOrdensNaoPermitidas;

// Orders with deboning weighings and no stock lot (staging key 4).
extern const QStringList kQ_EntradasSemSaidas;

// The exits: one row per product line of each staged order, and one zero row
// per item of each order without output. kRelatorioOrigens, the exits'
// tables, joins and filters (FROM to the first GROUP BY), is shared with the
// drill-down to the lots of an exits row.
extern const QStringList kQ_Relatorio;  // kRelatorioColunas + kRelatorioOrigens + kRelatorioFim
extern const QStringList kRelatorioColunas;
extern const QStringList kRelatorioOrigens;
extern const QStringList kRelatorioFim;

// The entries of one order on one production date: detailed, and totalled by
// quarter type and certification. Their ...Pesagens fragment, the inner select
// of every weighing counted, is shared with the drill-down to the weighings.
extern const QStringList kQ_RelEntradas;  // kRelEntradasInicio + kRelEntradasPesagens + kRelEntradasFim
extern const QStringList kRelEntradasInicio;
extern const QStringList kRelEntradasPesagens;
extern const QStringList kRelEntradasFim;
extern const QStringList kQ_RelEntrTotalPorHabilit;  // the same three parts, ...TotalPorHabilit...
extern const QStringList kRelEntrTotalPorHabilitInicio;
extern const QStringList kRelEntrTotalPorHabilitPesagens;
extern const QStringList kRelEntrTotalPorHabilitFim;

}  // namespace r20
