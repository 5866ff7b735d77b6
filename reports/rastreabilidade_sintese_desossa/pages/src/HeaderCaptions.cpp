#include "r20/HeaderCaptions.h"

#include "r20/Staging.h"

#include "session/ShortDateFormat.h"

#include <QStringList>

namespace r20 {

namespace {

QString dateText(const QDate &date)
{
    return session::formatDate(date);
}

QString datesCaption(const ReportParameters &p, const RunFilters &filters)
{
    QString text;
    if (filters.filtrarDataProducao == 1)
        text = QStringLiteral("Data Produção: ") + dateText(p.productionStart) + QStringLiteral(" A ")
            + dateText(p.productionEnd);
    if (filters.filtrarDataAbate == 1)
        text = text.trimmed() + QStringLiteral("   Data Abate: ") + dateText(p.slaughterStart)
            + QStringLiteral(" A ") + dateText(p.slaughterEnd);
    return text;
}

// The pieces keep their blanks and slashes: the plant's printed header reads
// "Tipo Peça:  Traseiro /  Ponta de Agulha /  Dianteiro".
QString quarterTypesCaption(const ReportParameters &p)
{
    QString text = QStringLiteral("Tipo Peça: ");
    if (p.hindquarter)
        text += QStringLiteral(" Traseiro / ");
    if (p.shortPlate)
        text += QStringLiteral(" Ponta de Agulha / ");
    if (p.forequarter)
        text += QStringLiteral(" Dianteiro");
    return text;
}

}  // namespace

QString memoCaption(const QString &prefix, const QString &memoText, const QString &emptyCaption)
{
    if (memoText.trimmed().isEmpty())
        return prefix + emptyCaption;
    QStringList values;
    for (const QString &line : memoText.split(u'\n')) {
        const QString value = line.trimmed();
        if (!value.isEmpty())
            values << value;
    }
    return prefix + values.join(QStringLiteral(", "));
}

QString documentTitle(const ReportParameters &p, const RunFilters &filters)
{
    const QString title = QStringLiteral("Rastreabilidade - Síntese de Produção (Desossa)");
    const QString period = datesCaption(p, filters).trimmed();
    return period.isEmpty() ? title : title + QStringLiteral(" - ") + period;
}

HeaderCaptions headerCaptions(const ReportParameters &p, const RunFilters &filters)
{
    HeaderCaptions c;
    c.ppLabel20 = QStringLiteral("Linha de Produção: ") + p.lineText;
    c.ppLabel24 = datesCaption(p, filters);
    c.ppLabel16 = memoCaption(QStringLiteral("Ordem Produção: "), p.ordersText, p.ordersLabel);
    // The codes as the run compared them.
    c.pplbldestino = memoCaption(
        QStringLiteral("Destino: "), destinationCodes(p.destinationsText).join(u'\n'), p.destinationsLabel);
    c.pplblTipoPeca = quarterTypesCaption(p);
    const QString product = p.product != 0 ? p.productText + QStringLiteral(" - ") + p.productDescription
                                           : QStringLiteral("<Todos>");
    c.ppLblProduto = QStringLiteral("Produto: ") + product;
    return c;
}

}  // namespace r20
