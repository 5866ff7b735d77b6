#include "r20/Staging.h"

#include "r20/ReportStatements.h"

#include "DateParameter.h"

#include "db/query.h"
#include "session/RotinasBanco.h"

#include <QSet>
#include <QStringList>
#include <limits>
#include <optional>
#include <stdexcept>

namespace r20 {

namespace {

constexpr std::int32_t kChaveOrdens = 1;
constexpr std::int32_t kChaveTiposPeca = 2;
constexpr std::int32_t kChaveDestinos = 3;

// The box's lines as the user sees them: a line break is "\r\n", "\n" or "\r".
QStringList linesOf(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

// A decimal whole number of 32 bits: leading blanks are skipped, then an
// optional sign and digits only; anything else, a trailing blank included,
// is no number.
std::optional<std::int32_t> wholeNumber(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == QLatin1Char('+') || line[i] == QLatin1Char('-'))) {
        negative = line[i] == QLatin1Char('-');
        ++i;
    }
    if (i == line.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > qint64(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(value);
}

}  // namespace

void InsereOrdemProducao(db::Connection &connection, const QString &ordersText)
{
    LimpaClausulaIn(connection, kChaveOrdens);
    if (ordersText.trimmed().isEmpty())
        return;
    // An order typed twice is staged once, so the report does not list it twice.
    QSet<std::int32_t> seen;
    QList<db::TaggedValue> orders;
    for (const QString &line : linesOf(ordersText)) {
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<std::int32_t> order = wholeNumber(line);
        if (!order) {
            // The lines before the faulty one stay staged, as when each went in alone.
            InsereClausulaIn(connection, kChaveOrdens, orders);
            throw std::runtime_error(
                QStringLiteral("'%1' is not a valid integer value").arg(line).toStdString());
        }
        if (seen.contains(*order))
            continue;
        seen.insert(*order);
        orders.append(db::TaggedValue::fromInt32(*order));
    }
    InsereClausulaIn(connection, kChaveOrdens, orders);
    RetiraOrdensNaoPermitidas(connection, kChaveOrdens);
}

void RetiraOrdensNaoPermitidas(db::Connection &connection, std::int32_t chave)
{
    db::Query query(connection);
    query.setSql(kRetiraOrdensNaoPermitidas);
    query.params().setInt32(QStringLiteral("CHAVE"), chave);
    query.execSQL();
}

void InsereOrdensFiltradas(db::Connection &connection, const ReportParameters &parameters, FormState &state)
{
    if (state.filtrarOrdemProducao != 0)
        return;
    state.filtrarOrdemProducao = 1;
    db::Query query(connection);
    query.setSql(kOrdensFiltradasInicio);
    if (parameters.lineKey != 0)
        query.addLine(kOrdensFiltradasLinha + QLatin1Char('\'') + QString::number(parameters.lineKey)
            + QLatin1Char('\''));
    if (parameters.productionDatesTicked) {
        query.addLine(kOrdensFiltradasDataProducao);
        query.params().set(
            QStringLiteral("data_producao_inicial"), dateParameter(parameters.productionStart));
        query.params().set(QStringLiteral("data_producao_final"), dateParameter(parameters.productionEnd));
    }
    if (parameters.slaughterDatesTicked) {
        query.addLine(kOrdensFiltradasDataAbate);
        query.params().set(QStringLiteral("data_abate_inicial"), dateParameter(parameters.slaughterStart));
        query.params().set(QStringLiteral("data_abate_final"), dateParameter(parameters.slaughterEnd));
    }
    query.addLine(kOrdensFiltradasFim);
    query.open();
    QList<db::TaggedValue> orders;
    for (; !query.eof(); query.next())
        orders.append(db::TaggedValue::fromFloat64(query.field(0).asDouble()));
    query.close();
    LimpaClausulaIn(connection, kChaveOrdens);
    InsereClausulaIn(connection, kChaveOrdens, orders);
    RetiraOrdensNaoPermitidas(connection, kChaveOrdens);
}

void InsereDestinos(db::Connection &connection, const QString &destinationsText, FormState &state)
{
    LimpaClausulaIn(connection, kChaveDestinos);
    QList<db::TaggedValue> destinations;
    for (const QString &line : linesOf(destinationsText)) {
        if (!line.trimmed().isEmpty())
            destinations.append(db::TaggedValue::fromText(line));
    }
    InsereClausulaIn(connection, kChaveDestinos, destinations);
    state.filtrarDestino = destinations.isEmpty() ? 0 : 1;
}

void InsereTiposPeca(db::Connection &connection, const ReportParameters &parameters, FormState &state)
{
    LimpaClausulaIn(connection, kChaveTiposPeca);
    const bool ticked[] = {parameters.hindquarter, parameters.shortPlate, parameters.forequarter};
    QList<db::TaggedValue> types;
    for (std::uint8_t type = 1; type <= 3; ++type) {
        if (ticked[type - 1])
            types.append(db::TaggedValue::fromUInt8(type));
    }
    InsereClausulaIn(connection, kChaveTiposPeca, types);
    state.filtrarTipoPeca = types.isEmpty() ? 0 : 1;
}

}  // namespace r20
