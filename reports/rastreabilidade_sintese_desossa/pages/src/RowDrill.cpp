#include "r20/RowDrill.h"

#include "r20/PipelineNames.h"
#include "r20/ReportRun.h"

#include "db/client_dataset.h"
#include "session/ShortDateFormat.h"

namespace r20 {

namespace {

QString dateText(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("-") : value.toDateTime().toString(session::shortDateFormat());
}

QString numberText(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("-") : QString::number(value.toLongLong());
}

QString exitsTitle(const ExitsRowKey &k)
{
    QString title = QStringLiteral("Lotes de estoque — O.P. %1 — %2 %3 — %4 — produção %5")
                        .arg(numberText(k.op), numberText(k.codigoProduto), k.descricaoProduto.toString(),
                            k.destino.toString(), dateText(k.dataProducao));
    if (k.idLoteSeparacao.toString() != QStringLiteral("-"))
        title += QStringLiteral(" — lote de separação %1").arg(k.idLoteSeparacao.toString());
    return title;
}

QString entriesTitle(const EntriesRowKey &k)
{
    QString title = QStringLiteral("Pesagens de desossa — O.P. %1 — %2 — abate %3 — %4")
                        .arg(numberText(k.op), k.descricao.toString(), dateText(k.dataAbate),
                            k.rastreabilidade.toString());
    if (k.byCertification)
        title += QStringLiteral(" — %1").arg(k.habilitacao.toString());
    return title;
}

}  // namespace

bool drillsInto(const QString &pipeline)
{
    return pipeline == pipelines::Exits || pipeline == pipelines::Entries
        || pipeline == pipelines::EntriesByCertification;
}

std::optional<RowDrill> drillBehind(
    db::Connection &connection, ReportRun &run, const QString &pipeline, int row, int mainRow)
{
    const db::ClientDataset &exits = run.data().cds_Relatorio();
    if (pipeline == pipelines::Exits) {
        if (row < 0 || row >= exits.recordCount())
            return std::nullopt;
        const ExitsRowKey key = ExitsRowKey::fromRow(exits, row);
        return RowDrill{RowDrill::Kind::Lots, exitsTitle(key),
            lotsBehind(connection, run.parameters(), run.filters(), key)};
    }
    // Each entries sub-report prints only while its switch asks for it.
    const bool byCertification = run.parameters().totalByCertification;
    if ((pipeline == pipelines::Entries && byCertification)
        || (pipeline == pipelines::EntriesByCertification && !byCertification) || !drillsInto(pipeline))
        return std::nullopt;
    const std::optional<EntriesRowKey> key
        = entriesRowKey(connection, run.parameters(), run.filters(), exits, mainRow, row);
    if (!key)
        return std::nullopt;
    return RowDrill{RowDrill::Kind::Weighings, entriesTitle(*key),
        weighingsBehind(connection, run.parameters(), run.filters(), *key)};
}

}  // namespace r20
