/*
 * Stages the report's filter lists in the database under StagingKey keys before its statements
 * run: orders, either typed or found by line and dates, then destinations, part types and, if
 * asked, orders without output. InsereListas runs these steps in order and returns the RunFilters
 * flags telling the statements which lists to filter by. Text boxes are split into lines however
 * the box breaks them; typed orders must be whole numbers and typed destinations must exist. Each
 * list is cleared before its values go in, so staging again replaces it, and the order lists then
 * pass through RetiraOrdensNaoPermitidas.
 */
#include "r20/Staging.h"

#include "r20/ReportStatements.h"

#include "FilterBinds.h"

#include "db/query.h"
#include "session/InputError.h"
#include "session/RotinasBanco.h"

#include <QSet>
#include <QStringList>
#include <limits>
#include <optional>

namespace r20 {

namespace {

// The orders box names orders unless it is blank or just "0".
bool ordersTyped(const QString &ordersText)
{
    // A "0" with blanks around it, such as " 0 ", also counts as naming no orders.
    const QString trimmed = ordersText.trimmed();
    return !trimmed.isEmpty() && trimmed != QStringLiteral("0");
}

// The box's lines as the user sees them: a line break is "\r\n", "\n" or "\r".
QStringList linesOf(const QString &text)
{
    QString unified = text;
    // "\r\n" is replaced first so it makes one break, not two. Example: "1\r\n2\r3" gives 1, 2, 3;
    // empty text gives a single empty line.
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
    // An empty line or a lone sign is no number.
    if (i == line.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // The limit is the 32-bit maximum plus one, so -2147483648 can still be read; checking at
        // each digit stops long lines from overflowing the 64-bit value.
        if (value > qint64(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // A positive 2147483648 passed the digit check and is refused here.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(value);
}

// The orders a box that names orders stages: its lines that are whole numbers.
QSet<std::int32_t> typedOrders(const QString &ordersText)
{
    // Lines that are not numbers are skipped here without error.
    QSet<std::int32_t> orders;
    for (const QString &line : linesOf(ordersText)) {
        if (const std::optional<std::int32_t> order = wholeNumber(line))
            orders.insert(*order);
    }
    return orders;
}

}  // namespace

QString destinationCode(const QString &line)
{
    // Example: " mi " gives "MI".
    return line.trimmed().toUpper();
}

QStringList destinationCodes(const QString &destinationsText)
{
    QStringList codes;
    for (const QString &line : linesOf(destinationsText)) {
        const QString code = destinationCode(line);
        if (!code.isEmpty())
            codes.append(code);
    }
    return codes;
}

void LimpaChave(db::Connection &connection, StagingKey key)
{
    LimpaClausulaIn(connection, std::int32_t(key));
}

void InsereValores(db::Connection &connection, StagingKey key, const QList<db::TaggedValue> &values)
{
    InsereClausulaIn(connection, std::int32_t(key), values);
}

RunFilters InsereListas(db::Connection &connection, const ReportParameters &parameters)
{
    // Each date filter is on only when its box is ticked.
    RunFilters filters;
    filters.filtrarDataProducao = parameters.productionDatesTicked ? 1 : 0;
    filters.filtrarDataAbate = parameters.slaughterDatesTicked ? 1 : 0;
    // Either way the report reads only the orders staged under key 1.
    if (ordersTyped(parameters.ordersText))
        InsereOrdemProducao(connection, parameters.ordersText);
    else
        InsereOrdensFiltradas(connection, parameters);
    // Both branches stage key Ordens, so the order filter is always on.
    filters.filtrarOrdemProducao = 1;
    // An unknown destination throws before destinations are staged; the orders staged above
    // remain.
    ConfereDestinos(connection, parameters.destinationsText);
    filters.filtrarDestino = InsereDestinos(connection, parameters.destinationsText) ? 1 : 0;
    filters.filtrarTipoPeca = InsereTiposPeca(connection, parameters) ? 1 : 0;
    // The filters are complete by now, as InsereOrdensSemSaida binds them.
    if (parameters.ordersWithoutOutput)
        InsereOrdensSemSaida(connection, parameters, filters);
    return filters;
}

void InsereOrdemProducao(db::Connection &connection, const QString &ordersText)
{
    // The list is cleared even when the box is blank; a blank box then stages nothing.
    LimpaChave(connection, StagingKey::Ordens);
    if (ordersText.trimmed().isEmpty())
        return;
    // An order typed twice is staged once, so the report does not list it twice.
    QSet<std::int32_t> seen;
    QList<db::TaggedValue> orders;
    for (const QString &line : linesOf(ordersText)) {
        // Blank lines are skipped, while wholeNumber would refuse them.
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<std::int32_t> order = wholeNumber(line);
        // Example: "12\nabc" stages 12, then throws for "abc".
        if (!order) {
            // The lines before the faulty one stay staged, as when each went in alone.
            InsereValores(connection, StagingKey::Ordens, orders);
            throw session::InputError(QStringLiteral("'%1' is not a valid integer value").arg(line));
        }
        if (seen.contains(*order))
            continue;
        seen.insert(*order);
        orders.append(db::TaggedValue::fromInt32(*order));
    }
    InsereValores(connection, StagingKey::Ordens, orders);
    // Runs only once every line has been read without error.
    RetiraOrdensNaoPermitidas(connection, StagingKey::Ordens);
}

void RetiraOrdensNaoPermitidas(db::Connection &connection, StagingKey key)
{
    db::Query query(connection);
    query.setSql(kRetiraOrdensNaoPermitidas);
    query.params().setInt32(QStringLiteral("CHAVE"), std::int32_t(key));
    query.execSQL();
}

void InsereOrdensFiltradas(db::Connection &connection, const ReportParameters &parameters)
{
    db::Query query(connection);
    // The statement carries only the ticked date clauses, so only their parameters are bound.
    query.setSql(ordensFiltradasSql(
        parameters.lineKey, parameters.productionDatesTicked, parameters.slaughterDatesTicked));
    if (parameters.productionDatesTicked) {
        query.params().set(
            QStringLiteral("data_producao_inicial"), dateParameter(parameters.productionStart));
        query.params().set(QStringLiteral("data_producao_final"), dateParameter(parameters.productionEnd));
    }
    if (parameters.slaughterDatesTicked) {
        query.params().set(QStringLiteral("data_abate_inicial"), dateParameter(parameters.slaughterStart));
        query.params().set(QStringLiteral("data_abate_final"), dateParameter(parameters.slaughterEnd));
    }
    QList<db::TaggedValue> orders;
    for (query.open(); !query.eof(); query.next())
        orders.append(decimal(query.field(0).asDouble()));
    query.close();
    // The key is cleared only after the read, and then the found orders replace its values.
    LimpaChave(connection, StagingKey::Ordens);
    InsereValores(connection, StagingKey::Ordens, orders);
    RetiraOrdensNaoPermitidas(connection, StagingKey::Ordens);
}

bool InsereDestinos(db::Connection &connection, const QString &destinationsText)
{
    // A blank box clears the key and stages nothing, so filtrarDestino comes out 0.
    LimpaChave(connection, StagingKey::Destinos);
    QList<db::TaggedValue> destinations;
    for (const QString &code : destinationCodes(destinationsText))
        destinations.append(db::TaggedValue::fromText(code));
    InsereValores(connection, StagingKey::Destinos, destinations);
    return !destinations.isEmpty();
}

QString DestinoNaoLocalizado(db::Connection &connection, const QString &destinationsText)
{
    // Returns the first code not found, or an empty string when all exist or the box is blank.
    for (const QString &code : destinationCodes(destinationsText)) {
        // Rows without a destination count as the domestic market, whether
        // or not the plant keeps a row for it.
        if (code == QStringLiteral("MI"))
            continue;
        // One lookup per code; a null result means no row has that code.
        const db::TaggedValue found = BuscaCampo(connection, QStringLiteral("QUELM_PEC.DESTINO_ABATE"),
            QStringLiteral("SIGLA"), QStringLiteral("SIGLA"), QString(), db::TaggedValue::fromText(code));
        if (found.isNull())
            return code;
    }
    return {};
}

void ConfereDestinos(db::Connection &connection, const QString &destinationsText)
{
    const QString unknown = DestinoNaoLocalizado(connection, destinationsText);
    if (!unknown.isEmpty())
        throw session::InputError(
            QStringLiteral("ATENÇÃO! Destino não localizado: %1. Por favor verifique.").arg(unknown));
}

bool InsereTiposPeca(db::Connection &connection, const ReportParameters &parameters)
{
    LimpaChave(connection, StagingKey::TiposPeca);
    // Types 1 to 3 follow the order hindquarter, short plate, forequarter; only forequarter ticked
    // stages {3}.
    const bool ticked[] = {parameters.hindquarter, parameters.shortPlate, parameters.forequarter};
    QList<db::TaggedValue> types;
    for (std::uint8_t type = 1; type <= 3; ++type) {
        if (ticked[type - 1])
            types.append(db::TaggedValue::fromUInt8(type));
    }
    InsereValores(connection, StagingKey::TiposPeca, types);
    return !types.isEmpty();
}

void InsereOrdensSemSaida(
    db::Connection &connection, const ReportParameters &parameters, const RunFilters &filters)
{
    db::Query query(connection);
    query.setSql(kQ_EntradasSemSaidas);
    // Binds the same filters as the report's own statements.
    bindFilters(query.params(), parameters, filters);
    // Orders typed in the box restrict the orders without output too: the
    // report lists no order the user did not name.
    const bool restricted = ordersTyped(parameters.ordersText);
    const QSet<std::int32_t> named = restricted ? typedOrders(parameters.ordersText) : QSet<std::int32_t>();
    QList<db::TaggedValue> orders;
    for (query.open(); !query.eof(); query.next()) {
        const double order = query.fieldByName(QStringLiteral("OP")).asDouble();
        // Example: a box "5\n7" and a query returning 5 and 6 stage 5 only; each order is compared
        // as a 32-bit whole number.
        if (!restricted || named.contains(std::int32_t(order)))
            orders.append(decimal(order));
    }
    query.close();
    LimpaChave(connection, StagingKey::OrdensSemSaida);
    InsereValores(connection, StagingKey::OrdensSemSaida, orders);
    RetiraOrdensNaoPermitidas(connection, StagingKey::OrdensSemSaida);
}

}  // namespace r20
