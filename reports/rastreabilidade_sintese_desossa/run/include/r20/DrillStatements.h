// From one printed row of the report to what makes it up: the stock lots
// behind an exits row, the deboning weighings behind an entries row. The
// statements are read-only, in the Oracle dialect, and are built around the
// run's own tables, joins and filters (cut out of the run's statements), so
// the lots of a row are those the row sums. They read the lists the run
// staged, on the same connection, with the filters of that run.
#pragma once

#include "r20/ReportParameters.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace db {
class ClientDataset;
class Connection;
}  // namespace db

namespace r20 {

// The group keys of one exits row (a row of cds_Relatorio), as the row holds them.
struct ExitsRowKey {
    QVariant op;
    QVariant dataProducao;
    QVariant codigoProduto;
    QVariant descricaoProduto;
    QVariant sif;
    QVariant codigoRastreabilidade;
    QVariant referenciaRastreabilidade;
    QVariant conservacao;
    QVariant habilitacao;
    QVariant destino;
    QVariant idLoteSeparacao;  // "-" when the lots are not broken by separation lot

    // Row 0-based of a dataset opened on kQ_Relatorio.
    static ExitsRowKey fromRow(const db::ClientDataset &cds_Relatorio, int row);
    // The keys in the order above.
    QList<QVariant> values() const;
};

// The group keys of one entries row: a row of cds_RelEntradas or, when the
// entries are totalled by certification, of cds_RelEntrTotalPorHabilit; both
// are opened for one order and production date (those of the exits row whose
// section they head).
struct EntriesRowKey {
    bool byCertification = false;
    QVariant op;
    QVariant dataProducao;
    QVariant descricao;
    QVariant rastreabilidade;
    QVariant certificadoSanitario;
    QVariant dataAbate;
    QVariant sif;
    QVariant habilitacao;  // by certification only

    static EntriesRowKey fromRow(const db::ClientDataset &entries, int row, bool byCertification,
        const QVariant &op, const QVariant &dataProducao);
};

// The key of row `entriesRow` (0-based) of the entries printed in the section
// of row `exitsRow` of cds_Relatorio. The run's entries datasets hold the
// last section only, so the section's entries are queried again, bound as
// the run bound them. None when the section has no such row.
std::optional<EntriesRowKey> entriesRowKey(db::Connection &connection, const ReportParameters &parameters,
    const RunFilters &filters, const db::ClientDataset &cds_Relatorio, int exitsRow, int entriesRow);

// What a drill-down found: named columns and their rows, in the statement's
// order. Values are as the database gives them (numbers, dates, texts).
struct DrillRows {
    // Id: a number that names something (a lot); Count: whole units; Quantity:
    // pieces that may be fractional; Weight: kilograms.
    enum class Kind { Id, Count, Quantity, Weight, Text, Date, DateTime };
    struct Column {
        QString name;     // the statement's column name
        QString caption;  // what the user reads above it
        Kind kind;
    };
    QList<Column> columns;
    QList<QList<QVariant>> rows;

    int column(const QString &name) const;  // case-insensitive; -1 when unknown
    // Sum of a numeric column over every row (nulls count as zero).
    double sum(const QString &name) const;
};

// The exits row's stock lots: LOTE, DATA_PRODUCAO, DATA_ABATE,
// CODIGO_RASTREABILIDADE, LOTE_SEPARACAO, PECAS, VOLUME, PESO. Their PECAS,
// VOLUME and PESO sum to the row's QUANTIDADE, VOLUME and PESO. Throws the
// database's error.
DrillRows lotsBehind(db::Connection &connection, const ReportParameters &parameters,
    const RunFilters &filters, const ExitsRowKey &key);

// The stock lots of every exits row of the run at once, read in one
// statement and grouped by the rows' keys: `rows` holds, per row of
// cds_Relatorio (0-based), its lots as lotsBehind() gives them. Throws the
// database's error.
struct LotsOfRows {
    QList<DrillRows::Column> columns;
    std::vector<QList<QList<QVariant>>> rows;
};
LotsOfRows lotsBehindEveryRow(db::Connection &connection, const ReportParameters &parameters,
    const RunFilters &filters, const db::ClientDataset &cds_Relatorio);

// The entries row's deboning weighings: PESAGEM, DATA_HORA, PRODUTO,
// REGISTRO_ABATE, LOTE_ABATE, RECEPCAO, PECAS, PESO. Their PECAS and PESO
// sum to the row's TOTAL and PESO. Throws the database's error.
DrillRows weighingsBehind(db::Connection &connection, const ReportParameters &parameters,
    const RunFilters &filters, const EntriesRowKey &key);

// The statements' texts, line by line.
const QStringList &drillLotsStatement();
const QStringList &drillAllLotsStatement();
const QStringList &drillWeighingsStatement();
const QStringList &drillWeighingsByCertificationStatement();

}  // namespace r20
