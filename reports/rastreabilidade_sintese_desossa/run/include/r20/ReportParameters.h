// What the R20 parameter window's controls hold when a run starts, and what
// the run derives from them. The window fills ReportParameters from its
// controls, a command-line run from its options; the run takes them, stages
// the lists and returns RunFilters; the pages read both. One code path serves
// the window and a run without one.
#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace r20 {

// Each member mirrors one control of the window (named in its comment).
struct ReportParameters {
    // dblLinhaProducao: the chosen line's key (0 = all lines) and the text it shows.
    int lineKey = 0;
    QString lineText = QStringLiteral("<Todas>");

    // dtDataInicio, dtDataFim and cbFiltrarDataProducao.
    QDate productionStart;
    QDate productionEnd;
    bool productionDatesTicked = true;

    // dtDataAbateInicio, dtDataAbateFim and cbFiltrarDataAbate.
    QDate slaughterStart;
    QDate slaughterEnd;
    bool slaughterDatesTicked = false;

    // cbTraseiro, cbPontaAgulha, cbDianteiro.
    bool hindquarter = true;
    bool shortPlate = true;
    bool forequarter = true;

    // edtOrdemProducao and lblOrdemProducao: the box's text as typed, and the
    // summary label's caption.
    QString ordersText;
    QString ordersLabel = QStringLiteral("<Todas>");

    // edtDestinos and lblDestinos.
    QString destinationsText;
    QString destinationsLabel = QStringLiteral("<Todos>");

    // edtProduto (its value, 0 = all products, and the text it shows) and
    // txtProduto (the description beside it).
    double product = 0;
    QString productText;
    QString productDescription = QStringLiteral("<Todos>");

    // chkTotalizarPorHabilitacao, chkAssinaturas, cbQuebraLoteEUA and the
    // hidden, always ticked ChkOpsSemSaida.
    bool totalByCertification = false;
    bool signatures = true;
    bool lotBreak = false;
    bool ordersWithoutOutput = true;
};

// What a run derived from its parameters while it staged the lists: the 0/1
// filter flags its statements bind and the pages' captions read, and the
// company's emission-date switch. Made once by each run; nothing else writes it.
struct RunFilters {
    qint16 filtrarDataProducao = 0;
    qint16 filtrarDataAbate = 0;
    qint16 filtrarOrdemProducao = 0;
    qint16 filtrarDestino = 0;
    qint16 filtrarTipoPeca = 0;
    bool ImprimiDataEmissao = false;
};

}  // namespace r20
