/*
 * Builds and runs the drill-down statements behind a report row: the stock lots behind an exits
 * row and the deboning weighings behind an entries row. Each statement wraps the report's own
 * statement text as a subquery and narrows it with one DECODE equality per key column, so the key
 * values read by field name into ExitsRowKey or EntriesRowKey find the same rows the report
 * grouped. The statements are assembled once into function-local statics. lotsBehind and
 * weighingsBehind bind filters and keys and read the result into DrillRows, while
 * lotsBehindEveryRow runs one statement without keys and hands each result row to the report rows
 * whose keys match.
 */
#include "r20/DrillStatements.h"

#include "r20/ReportStatements.h"

#include "FilterBinds.h"

#include "db/client_dataset.h"
#include "db/connection.h"
#include "db/query.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace r20 {

namespace {

// "DECODE(column, :key, 1, 0) = 1": equal, a null matching a null, as the
// report's GROUP BY puts nulls together.
QString matches(const QString &column, const QString &key)
{
    return QStringLiteral("DECODE(%1, :%2, 1, 0) = 1").arg(column, key);
}

// Turns each column and bind name into one condition line, the first opened by WHERE and the rest
// by AND: {X.OP, K_OP} then {X.SIF, K_SIF} give " WHERE DECODE(X.OP, :K_OP, 1, 0) = 1" and "   AND
// DECODE(X.SIF, :K_SIF, 1, 0) = 1". An empty list gives no lines.
QStringList whereKeys(const QList<std::pair<QString, QString>> &columnsAndKeys)
{
    QStringList out;
    for (qsizetype i = 0; i < columnsAndKeys.size(); ++i)
        out << QStringLiteral(" %1 %2").arg(i == 0 ? QStringLiteral("WHERE") : QStringLiteral("  AND"),
            matches(columnsAndKeys.at(i).first, columnsAndKeys.at(i).second));
    return out;
}

// The exits row's key columns with their bind names. Their order must stay that of
// ExitsRowKey::values(), because lotsBehindEveryRow compares the first columns of each result row
// with those values position by position. The last column, X.GRUPO_LOTE_SEPARACAO, is bound as
// K_ID_LOTE_SEPARACAO and filled from the row's ID_LOTE_SEPARACAO field.
const QList<std::pair<QString, QString>> kExitsKeys = {
    {QStringLiteral("X.OP"), QStringLiteral("K_OP")},
    {QStringLiteral("X.DATA_PRODUCAO"), QStringLiteral("K_DATA_PRODUCAO")},
    {QStringLiteral("X.CODIGO_PRODUTO"), QStringLiteral("K_CODIGO_PRODUTO")},
    {QStringLiteral("X.DESCRICAO_PRODUTO"), QStringLiteral("K_DESCRICAO_PRODUTO")},
    {QStringLiteral("X.SIF"), QStringLiteral("K_SIF")},
    {QStringLiteral("X.CODIGO_RASTREABILIDADE"), QStringLiteral("K_CODIGO_RASTREABILIDADE")},
    {QStringLiteral("X.REFERENCIA_RASTREABILIDADE"), QStringLiteral("K_REFERENCIA_RASTREABILIDADE")},
    {QStringLiteral("X.CONSERVACAO"), QStringLiteral("K_CONSERVACAO")},
    {QStringLiteral("X.HABILITACAO"), QStringLiteral("K_HABILITACAO")},
    {QStringLiteral("X.DESTINO"), QStringLiteral("K_DESTINO")},
    {QStringLiteral("X.GRUPO_LOTE_SEPARACAO"), QStringLiteral("K_ID_LOTE_SEPARACAO")},
};

// The entries row's key columns: seven in every case, plus X.SIGLA under K_HABILITACAO when the
// totals are by certification, which is also the only case in which weighingsBehind binds
// K_HABILITACAO.
QList<std::pair<QString, QString>> entriesKeys(bool byCertification)
{
    QList<std::pair<QString, QString>> keys = {
        {QStringLiteral("X.OP"), QStringLiteral("K_OP")},
        {QStringLiteral("X.DATA_PRODUCAO"), QStringLiteral("K_DATA_PRODUCAO")},
        {QStringLiteral("X.DESCRICAO"), QStringLiteral("K_DESCRICAO")},
        {QStringLiteral("X.RASTREABILIDADE"), QStringLiteral("K_RASTREABILIDADE")},
        {QStringLiteral("X.CERTIFICADO_SANITARIO"), QStringLiteral("K_CERTIFICADO_SANITARIO")},
        {QStringLiteral("X.DATA_ABATE"), QStringLiteral("K_DATA_ABATE")},
        {QStringLiteral("X.SIF"), QStringLiteral("K_SIF")},
    };
    if (byCertification)
        keys.append({QStringLiteral("X.SIGLA"), QStringLiteral("K_HABILITACAO")});
    return keys;
}

// The lots of one exits row (its keys bound) or, `everyRow`, of all rows of
// the run with the keys of each in front (the first columns, in kExitsKeys' order).
QStringList buildLotsStatement(bool everyRow)
{
    // Without everyRow only the eight lot columns are selected, in the order kLotColumns reads
    // them.
    QStringList s = {
        QStringLiteral("SELECT X.LOTE, X.DATA_PRODUCAO, X.DATA_ABATE, X.CODIGO_RASTREABILIDADE,"),
        QStringLiteral("       X.LOTE_SEPARACAO, X.PECAS, X.VOLUME, X.PESO"),
        QStringLiteral("  FROM ("),
    };
    // With everyRow the first line becomes the eleven key columns and the lot columns it held move
    // to the second line, so each result row is the eleven keys followed by the eight lot columns,
    // which is the split lotsBehindEveryRow relies on.
    if (everyRow) {
        QStringList keys;
        for (const auto &[column, key] : kExitsKeys)
            keys << column;
        s.first() = QStringLiteral("SELECT %1,").arg(keys.join(QStringLiteral(", ")));
        s.insert(
            1, QStringLiteral("       X.LOTE, X.DATA_PRODUCAO, X.DATA_ABATE, X.CODIGO_RASTREABILIDADE,"));
    }
    // The inner select yields each lot row of the exits statement with its key columns;
    // grupo_lote_separacao is the separation lot id as text only when :agrupa_lote_eua is 1, and
    // '-' otherwise or when that id is null.
    s << QStringList{
        QStringLiteral("        SELECT L.id_lote_entrada lote,"),
        QStringLiteral("               L.data_producao data_producao,"),
        QStringLiteral("               L.data_abate data_abate,"),
        QStringLiteral("               "
                       "decode(i.rastreabilidade,'',QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(I."
                       "codigo_empresa, NVL(LP.sif, EMP.SIF), NVL(I.DATA_ABATE, L.DATA_PRODUCAO)), "
                       "QUELM_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(I.Codigo_Empresa, "
                       "I.rastreabilidade)) codigo_rastreabilidade,"),
        QStringLiteral("               ls.id_lote_separacao lote_separacao,"),
        QStringLiteral("               L.quantidade pecas,"),
        QStringLiteral("               1 volume,"),
        QStringLiteral("               L.peso peso,"),
        QStringLiteral(
            "               'Serviço de Inspeção Federal - SIF '|| CASE WHEN (NOT (LP.SIF IS NULL)) "
            "AND (NOT (LP.LOCAL_PRODUCAO IS NULL)) THEN"),
        QStringLiteral("                                 LP.SIF||' - '||LP.LOCAL_PRODUCAO"),
        QStringLiteral(
            "                         ELSE (EMP.SIF||' - '|| NVL(LP.LOCAL_PRODUCAO,(EMP.CIDADE || '-' "
            "|| EMP.UF))) END sif,"),
        QStringLiteral("               f.referencia_rastreabilidade,"),
        QStringLiteral("               to_number(P.codigo_produto) codigo_produto,"),
        QStringLiteral("               P.descricao descricao_produto,"),
        QStringLiteral("               NVL(T.descricao, '-') conservacao,"),
        QStringLiteral("               NVL(D.descricao, 'MI') habilitacao,"),
        QStringLiteral("               tp.id_tabela_pcp op,"),
        QStringLiteral("               nvl(PA.descricao, 'MERCADO INTERNO' ) destino,"),
        QStringLiteral(
            "               decode(decode(:agrupa_lote_eua, 1, ls.id_lote_separacao, null), null, '-',"),
        QStringLiteral(
            "                      to_char(decode(:agrupa_lote_eua, 1, ls.id_lote_separacao, null)))"
            " grupo_lote_separacao"),
    };
    // The exits' tables, joins and filters, without their grouping.
    s << kRelatorioOrigens;
    s << QStringLiteral("       ) X");
    // Only the single-row form filters by keys; the every-row form returns the lots of all rows
    // and leaves the matching to lotsBehindEveryRow.
    if (!everyRow)
        s << whereKeys(kExitsKeys);
    // Both forms share this order, so the lots appended to a row by lotsBehindEveryRow come in the
    // order lotsBehind would give them.
    s << QStringLiteral(" ORDER BY X.DATA_PRODUCAO, X.LOTE, X.LOTE_SEPARACAO");
    return s;
}

// Wraps the given entries-weighings text as subquery X, keeps the weighings whose entries-row keys
// match the bound ones, and adds each weighing's date, product, slaughter record and lot, and
// reception. The (+) outer joins keep a weighing that has no slaughter record, entry lot or
// reception item, with those columns null.
QStringList buildWeighingsStatement(const QStringList &entriesWeighings, bool byCertification)
{
    QStringList s = {
        QStringLiteral("SELECT X.ID_PESAGEM_DESOSSA PESAGEM,"),
        QStringLiteral("       PDW.DATA_MOVIMENTO DATA_HORA,"),
        QStringLiteral("       PW.CODIGO_PRODUTO||' - '||PW.DESCRICAO PRODUTO,"),
        QStringLiteral("       RW.SEQUENCIA_ABATE REGISTRO_ABATE,"),
        QStringLiteral("       LAW.NUMERO_LOTE LOTE_ABATE,"),
        QStringLiteral("       IRW.ID_RECEPCAO_PRODUTO RECEPCAO,"),
        QStringLiteral("       1 PECAS,"),
        QStringLiteral("       X.PESO PESO"),
        QStringLiteral("  FROM ("),
    };
    // Each weighing the entries row counts, as the entries statement finds it.
    s << entriesWeighings;
    s << QStringLiteral("       ) X,");
    s << QStringList{
        QStringLiteral("       QUELM_PEC.PESAGEM_DESOSSA PDW,"),
        QStringLiteral("       QUELM_VEN.PRODUTO PW,"),
        QStringLiteral("       QUELM_PEC.REGISTRO_ABATE RW,"),
        QStringLiteral("       QUELM_PEC.LOTE_ABATE LAW,"),
        QStringLiteral("       QUELM_PCP.LOTE_ENTRADA LEW,"),
        QStringLiteral("       QUELM_VEN.ITEM_RECEPCAO_PRODUTO IRW"),
    };
    s << whereKeys(entriesKeys(byCertification));
    s << QStringList{
        QStringLiteral("   AND PDW.ID_PESAGEM_DESOSSA = X.ID_PESAGEM_DESOSSA"),
        QStringLiteral("   AND PW.SEQUENCIAL_PRODUTO = PDW.SEQUENCIAL_PRODUTO"),
        QStringLiteral("   AND RW.ID_REGISTRO_ABATE(+) = PDW.ID_REGISTRO_ABATE"),
        QStringLiteral("   AND LAW.ID_LOTE_ABATE(+) = RW.ID_LOTE_ABATE"),
        QStringLiteral("   AND LEW.ID_LOTE_ENTRADA(+) = PDW.ID_LOTE_ENTRADA"),
        QStringLiteral("   AND IRW.ID_ITEM_RECEPCAO_PRODUTO(+) = LEW.ID_ITEM_RECEPCAO_PRODUTO"),
        QStringLiteral(" ORDER BY PDW.DATA_MOVIMENTO, X.ID_PESAGEM_DESOSSA"),
    };
    return s;
}

using Kind = DrillRows::Kind;

// Names must equal the lot statement's aliases as the server returns them, and the order must be
// the select's order, since readAll stores each row's values by position and DrillRows::column
// finds them by these names.
const QList<DrillRows::Column> kLotColumns = {
    {QStringLiteral("LOTE"), QStringLiteral("Lote"), Kind::Id},
    {QStringLiteral("DATA_PRODUCAO"), QStringLiteral("Data Produção"), Kind::Date},
    {QStringLiteral("DATA_ABATE"), QStringLiteral("Data Abate"), Kind::Date},
    {QStringLiteral("CODIGO_RASTREABILIDADE"), QStringLiteral("Código de Rastreabilidade"), Kind::Text},
    {QStringLiteral("LOTE_SEPARACAO"), QStringLiteral("Lote Separação"), Kind::Id},
    {QStringLiteral("PECAS"), QStringLiteral("Peças"), Kind::Quantity},
    {QStringLiteral("VOLUME"), QStringLiteral("Volume (cx)"), Kind::Count},
    {QStringLiteral("PESO"), QStringLiteral("Peso"), Kind::Weight},
};

// The same rule holds for the weighing statement's select list; here PECAS is the constant 1 of
// each weighing, hence a Count, where a lot's PECAS is a Quantity.
const QList<DrillRows::Column> kWeighingColumns = {
    {QStringLiteral("PESAGEM"), QStringLiteral("Pesagem"), Kind::Id},
    {QStringLiteral("DATA_HORA"), QStringLiteral("Data e Hora"), Kind::DateTime},
    {QStringLiteral("PRODUTO"), QStringLiteral("Produto"), Kind::Text},
    {QStringLiteral("REGISTRO_ABATE"), QStringLiteral("Registro Abate"), Kind::Id},
    {QStringLiteral("LOTE_ABATE"), QStringLiteral("Lote Abate"), Kind::Id},
    {QStringLiteral("RECEPCAO"), QStringLiteral("Recepção"), Kind::Id},
    {QStringLiteral("PECAS"), QStringLiteral("Peças"), Kind::Count},
    {QStringLiteral("PESO"), QStringLiteral("Peso"), Kind::Weight},
};

// Reads every row of the query, in order, as lists of values by position, then closes it; the
// columns are attached as given and are not checked against the query's.
DrillRows readAll(db::Query &query, const QList<DrillRows::Column> &columns)
{
    DrillRows out;
    out.columns = columns;
    query.open();
    while (!query.eof()) {
        out.rows.append(query.currentRow());
        query.next();
    }
    query.close();
    return out;
}

void bindKey(db::Params &p, const QString &name, const QVariant &value)
{
    p.set(name, db::TaggedValue::fromVariant(value));
}

// One key value as the statement's DECODE compares it: nulls alike, numbers
// by value, days by their date (and time), texts as they are.
QString keyText(const QVariant &v)
{
    // Numbers all go through double, so an Int 7 and a Double 7.0 both give "7"; a date time at
    // midnight gives the date alone, so it equals the same day held as a QDate. Null and texts
    // carry markers of their own, so a null never equals an empty text and the text "7" never
    // equals the number 7.
    if (v.isNull())
        return QStringLiteral("\x01");
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime at = v.toDateTime();
        return at.time() == QTime(0, 0) ? at.date().toString(Qt::ISODate) : at.toString(Qt::ISODateWithMs);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return QStringLiteral("\x02") + v.toString();
    }
}

// The keys of one exits row (in kExitsKeys' order) as one text.
QString exitsKeyText(const QList<QVariant> &keys)
{
    // Each key is followed by the 0x1F separator, so the keys ("ab", "c") and ("a", "bc") give
    // different texts.
    QString text;
    for (const QVariant &v : keys)
        text += keyText(v) + QChar(0x1F);
    return text;
}

// Looks the field up by name on each call; a dataset without it stops with std::logic_error naming
// the field.
QVariant valueOf(const db::ClientDataset &cds, int row, const QString &name)
{
    const int column = cds.fieldIndex(name);
    if (column < 0)
        throw std::logic_error(
            QStringLiteral("Rastreio de lotes: a linha não tem o campo %1.").arg(name).toStdString());
    return cds.valueAt(row, column);
}

}  // namespace

// Must list the keys in kExitsKeys' order.
QList<QVariant> ExitsRowKey::values() const
{
    return {op, dataProducao, codigoProduto, descricaoProduto, sif, codigoRastreabilidade,
        referenciaRastreabilidade, conservacao, habilitacao, destino, idLoteSeparacao};
}

// Reads the eleven key fields of row `row` of the report's dataset by name; any missing field
// throws through valueOf.
ExitsRowKey ExitsRowKey::fromRow(const db::ClientDataset &cds, int row)
{
    ExitsRowKey k;
    k.op = valueOf(cds, row, QStringLiteral("OP"));
    k.dataProducao = valueOf(cds, row, QStringLiteral("DATA_PRODUCAO"));
    k.codigoProduto = valueOf(cds, row, QStringLiteral("CODIGO_PRODUTO"));
    k.descricaoProduto = valueOf(cds, row, QStringLiteral("DESCRICAO_PRODUTO"));
    k.sif = valueOf(cds, row, QStringLiteral("SIF"));
    k.codigoRastreabilidade = valueOf(cds, row, QStringLiteral("CODIGO_RASTREABILIDADE"));
    k.referenciaRastreabilidade = valueOf(cds, row, QStringLiteral("REFERENCIA_RASTREABILIDADE"));
    k.conservacao = valueOf(cds, row, QStringLiteral("CONSERVACAO"));
    k.habilitacao = valueOf(cds, row, QStringLiteral("HABILITACAO"));
    k.destino = valueOf(cds, row, QStringLiteral("DESTINO"));
    k.idLoteSeparacao = valueOf(cds, row, QStringLiteral("ID_LOTE_SEPARACAO"));
    return k;
}

// Only the entries-row fields come from this dataset; the order and production date are those of
// the exits row the entries belong to, passed in. HABILITACAO is read only by certification, the
// only case in which entriesKeys holds it.
EntriesRowKey EntriesRowKey::fromRow(const db::ClientDataset &cds, int row, bool byCertification,
    const QVariant &op, const QVariant &dataProducao)
{
    EntriesRowKey k;
    k.byCertification = byCertification;
    k.op = op;
    k.dataProducao = dataProducao;
    k.descricao = valueOf(cds, row, QStringLiteral("DESCRICAO"));
    k.rastreabilidade = valueOf(cds, row, QStringLiteral("RASTREABILIDADE"));
    k.certificadoSanitario = valueOf(cds, row, QStringLiteral("CERTIFICADO_SANITARIO"));
    k.dataAbate = valueOf(cds, row, QStringLiteral("DATA_ABATE"));
    k.sif = valueOf(cds, row, QStringLiteral("SIF"));
    if (byCertification)
        k.habilitacao = valueOf(cds, row, QStringLiteral("HABILITACAO"));
    return k;
}

// Reruns the entries statement of the exits row's section, bound by its order and production date
// as the run binds it, and takes the key of row `entriesRow`. Null when either index is out of
// range: below zero, past the exits rows, or past the entries the statement returns now.
std::optional<EntriesRowKey> entriesRowKey(db::Connection &connection, const ReportParameters &parameters,
    const RunFilters &filters, const db::ClientDataset &cds_Relatorio, int exitsRow, int entriesRow)
{
    if (exitsRow < 0 || exitsRow >= cds_Relatorio.recordCount() || entriesRow < 0)
        return std::nullopt;
    const QVariant op = valueOf(cds_Relatorio, exitsRow, QStringLiteral("OP"));
    const QVariant production = valueOf(cds_Relatorio, exitsRow, QStringLiteral("DATA_PRODUCAO"));
    const bool byCertification = parameters.totalByCertification;
    db::Query query(connection);
    query.setSql(byCertification ? kQ_RelEntrTotalPorHabilit : kQ_RelEntradas);
    db::ClientDataset entries(query);
    bindSection(entries.params(), parameters, filters, decimal(op.toDouble()),
        dateParameter(production.toDateTime().date()));
    entries.open();
    if (entriesRow >= entries.recordCount())
        return std::nullopt;
    return EntriesRowKey::fromRow(entries, entriesRow, byCertification, op, production);
}

// Case-insensitive search by name; -1 when no column has it.
int DrillRows::column(const QString &name) const
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Adds a column's non-null values as doubles; an unknown column, a short row or a null cell adds
// nothing, so an unknown or empty column sums to 0.
double DrillRows::sum(const QString &name) const
{
    const int c = column(name);
    double total = 0;
    if (c < 0)
        return total;
    for (const QList<QVariant> &row : rows)
        if (c < row.size() && !row.at(c).isNull())
            total += row.at(c).toDouble();
    return total;
}

const QStringList &drillLotsStatement()
{
    // Built on the first call and kept for the life of the program; C++ initialises a
    // function-local static once, even when first called from several threads.
    static const QStringList statement = buildLotsStatement(false);
    return statement;
}

const QStringList &drillAllLotsStatement()
{
    static const QStringList statement = buildLotsStatement(true);
    return statement;
}

const QStringList &drillWeighingsStatement()
{
    static const QStringList statement = buildWeighingsStatement(kRelEntradasPesagens, false);
    return statement;
}

const QStringList &drillWeighingsByCertificationStatement()
{
    static const QStringList statement = buildWeighingsStatement(kRelEntrTotalPorHabilitPesagens, true);
    return statement;
}

// Lots behind one exits row: the report's filters bound as the run binds them, then each key with
// its own value, so a null key matches the lots whose column is null.
DrillRows lotsBehind(db::Connection &connection, const ReportParameters &parameters,
    const RunFilters &filters, const ExitsRowKey &key)
{
    db::Query query(connection);
    query.setSql(drillLotsStatement());
    db::Params &p = query.params();
    bindFilters(p, parameters, filters);
    bindKey(p, QStringLiteral("K_OP"), key.op);
    bindKey(p, QStringLiteral("K_DATA_PRODUCAO"), key.dataProducao);
    bindKey(p, QStringLiteral("K_CODIGO_PRODUTO"), key.codigoProduto);
    bindKey(p, QStringLiteral("K_DESCRICAO_PRODUTO"), key.descricaoProduto);
    bindKey(p, QStringLiteral("K_SIF"), key.sif);
    bindKey(p, QStringLiteral("K_CODIGO_RASTREABILIDADE"), key.codigoRastreabilidade);
    bindKey(p, QStringLiteral("K_REFERENCIA_RASTREABILIDADE"), key.referenciaRastreabilidade);
    bindKey(p, QStringLiteral("K_CONSERVACAO"), key.conservacao);
    bindKey(p, QStringLiteral("K_HABILITACAO"), key.habilitacao);
    bindKey(p, QStringLiteral("K_DESTINO"), key.destino);
    bindKey(p, QStringLiteral("K_ID_LOTE_SEPARACAO"), key.idLoteSeparacao);
    return readAll(query, kLotColumns);
}

// Gives the lots of every exits row with one statement instead of one per row: out.rows holds one
// list per report row, index for index, and each lot found is appended to it as its eight lot
// values.
LotsOfRows lotsBehindEveryRow(db::Connection &connection, const ReportParameters &parameters,
    const RunFilters &filters, const db::ClientDataset &cds_Relatorio)
{
    LotsOfRows out;
    out.columns = kLotColumns;
    // A negative record count is taken as no rows.
    out.rows.resize(std::size_t(std::max(cds_Relatorio.recordCount(), 0)));
    // Rows by their keys (rows of equal keys share their lots, as each row's own statement finds them).
    QHash<QString, std::vector<std::size_t>> rowsByKey;
    for (int row = 0; row < cds_Relatorio.recordCount(); ++row)
        rowsByKey[exitsKeyText(ExitsRowKey::fromRow(cds_Relatorio, row).values())].push_back(
            std::size_t(row));
    db::Query query(connection);
    query.setSql(drillAllLotsStatement());
    bindFilters(query.params(), parameters, filters);
    const auto keyCount = kExitsKeys.size();
    query.open();
    while (!query.eof()) {
        const QList<QVariant> values = query.currentRow();
        // The first eleven values of a result row are its keys. Result rows whose key text no
        // report row has are dropped, and a report row whose key finds no lot keeps an empty list.
        const auto found = rowsByKey.constFind(exitsKeyText(values.first(keyCount)));
        if (found != rowsByKey.constEnd())
            for (const std::size_t row : *found)
                out.rows[row].append(values.mid(keyCount));
        query.next();
    }
    query.close();
    return out;
}

DrillRows weighingsBehind(db::Connection &connection, const ReportParameters &parameters,
    const RunFilters &filters, const EntriesRowKey &key)
{
    db::Query query(connection);
    // The statement follows the kind the key was made for, so the X.SIGLA condition and the
    // K_HABILITACAO bind come together.
    query.setSql(key.byCertification ? drillWeighingsByCertificationStatement() : drillWeighingsStatement());
    db::Params &p = query.params();
    // Bound as the run binds the section's entries: the row echoes them.
    const db::TaggedValue order = decimal(key.op.toDouble());
    const db::TaggedValue production = dateParameter(key.dataProducao.toDateTime().date());
    bindSection(p, parameters, filters, order, production);
    p.set(QStringLiteral("K_OP"), order);
    p.set(QStringLiteral("K_DATA_PRODUCAO"), production);
    bindKey(p, QStringLiteral("K_DESCRICAO"), key.descricao);
    bindKey(p, QStringLiteral("K_RASTREABILIDADE"), key.rastreabilidade);
    bindKey(p, QStringLiteral("K_CERTIFICADO_SANITARIO"), key.certificadoSanitario);
    bindKey(p, QStringLiteral("K_DATA_ABATE"), key.dataAbate);
    bindKey(p, QStringLiteral("K_SIF"), key.sif);
    if (key.byCertification)
        bindKey(p, QStringLiteral("K_HABILITACAO"), key.habilitacao);
    return readAll(query, kWeighingColumns);
}

}  // namespace r20
