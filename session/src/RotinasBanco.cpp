#include "session/RotinasBanco.h"
#include "session/SessionStatements.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/wall_clock.h"

#include <QByteArray>
#include <algorithm>
#include <QDate>
#include <QStringList>
#include <QTime>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMsecsPerDay = 24LL * 60 * 60 * 1000;

}  // namespace

std::optional<QImage> LogotipoEmpresa(db::Connection &connection, QString *failure)
{
    const auto fail = [failure](const QString &why) -> std::optional<QImage> {
        if (failure)
            *failure = why;
        return std::nullopt;
    };
    try {
        db::Query query(connection);
        query.setSql(session::kLogotipo);
        query.open();
        if (query.eof())
            return std::nullopt;
        const db::Field logo = query.fieldByName(QStringLiteral("LOGOTIPO"));
        if (logo.isNull())
            return std::nullopt;
        QImage image;
        if (!image.loadFromData(logo.asBytes(), "BMP"))
            return fail(QStringLiteral("o logotipo gravado não é um bitmap válido"));
        return image;
    } catch (const db::DbError &e) {
        // A missing logo must never stop a report.
        return fail(e.message());
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

db::TaggedValue BuscaCampo(db::Connection &connection, const QString &table, const QString &column,
    const QString &keyColumn, const QString &extraCondition, const db::TaggedValue &key)
{
    db::Query query(connection);
    query.addLine(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table
        + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :1"));
    if (!extraCondition.isEmpty())
        query.addLine(QStringLiteral("AND (") + extraCondition + QStringLiteral(")"));
    query.params().set(QStringLiteral("1"), key);
    query.open();
    if (query.eof())
        return db::TaggedValue::null();
    return db::TaggedValue::fromText(query.field(0).asString());
}

std::int32_t EmpresaAtual(db::Connection &connection)
{
    db::Query query(connection);
    query.setSql(session::kEmpresaAtual);
    query.open();
    if (query.eof())
        return 0;
    return query.fieldByName(QStringLiteral("EMPRESA")).asInt32();
}

double DataHoraServidor(db::Connection &connection)
{
    db::Query query(connection);
    query.setSql(session::kDataHoraServidor);
    query.open();
    const QDateTime value
        = query.eof() ? QDateTime() : query.fieldByName(QStringLiteral("Data")).asDateTime();
    query.close();
    if (!value.isValid())
        throw db::DbError(QStringLiteral("O servidor não informou a data e a hora."));
    return ParaDiaData(value);
}

QStringList InsereClausulaInLinhas(const QString &column)
{
    // The column line keeps its trailing blank, as the routine always wrote it.
    return {QStringLiteral("INSERT INTO QUELM.CLAUSULA_IN ( CHAVE , "),
        column == QLatin1String("DATA") ? QStringLiteral("DATA )") : column + QStringLiteral(" ) "),
        QStringLiteral("VALUES ( :CHAVE , :DADOS )")};
}

void LimpaClausulaIn(db::Connection &connection, std::int32_t chave)
{
    db::Query query(connection);
    query.setSql(session::kLimpaClausulaIn);
    query.params().setInt32(QStringLiteral("Chave"), chave);
    query.execSQL();
}

namespace {

// The staging column that holds a value of this kind.
QString colunaDoValor(const db::TaggedValue &valor)
{
    using Kind = db::TaggedValue::Kind;
    switch (valor.kind()) {
    case Kind::Int16:
    case Kind::Int32:
    case Kind::UInt8:
    case Kind::Float32:
    case Kind::Float64:
    case Kind::Currency:
        return QStringLiteral("NUMERO");
    case Kind::DateTime:
        return QStringLiteral("DATA");
    case Kind::AnsiText:
    case Kind::WideText:
        return QStringLiteral("CARACTER");
    default:
        throw std::invalid_argument("Tipo de dado inválido!");
    }
}

}  // namespace

void InsereClausulaIn(db::Connection &connection, std::int32_t chave, const db::TaggedValue &valor)
{
    InsereClausulaIn(connection, chave, QList<db::TaggedValue>{valor});
}

void InsereClausulaIn(db::Connection &connection, std::int32_t chave, const QList<db::TaggedValue> &valores)
{
    // Runs of values of one column share a statement; the order of the values is kept.
    QStringList colunas;
    for (const db::TaggedValue &valor : valores)
        colunas.append(colunaDoValor(valor));
    qsizetype inicio = 0;
    while (inicio < valores.size()) {
        qsizetype fim = inicio;
        std::vector<db::Params> linhas;
        for (; fim < valores.size() && colunas[fim] == colunas[inicio]; ++fim) {
            db::Params linha;
            linha.setInt32(QStringLiteral("CHAVE"), chave);
            linha.set(QStringLiteral("DADOS"), valores[fim]);
            linhas.push_back(std::move(linha));
        }
        db::Query query(connection);
        query.setSql(InsereClausulaInLinhas(colunas[inicio]));
        query.execBatch(linhas);
        inicio = fim;
    }
}

double ParaDiaData(const QDateTime &dateTime)
{
    // The value's own fields: a database date and the local clock are both wall clocks.
    const double days = double(kDayZero.daysTo(dateTime.date()));
    return days + double(dateTime.time().msecsSinceStartOfDay()) / double(kMsecsPerDay);
}

QDateTime DeDiaData(double dayNumber)
{
    const double whole = std::floor(dayNumber);
    const qint64 msecs = qint64(std::llround((dayNumber - whole) * double(kMsecsPerDay)));
    QDate date = kDayZero.addDays(qint64(whole));
    QTime time = QTime::fromMSecsSinceStartOfDay(int(std::min(msecs, kMsecsPerDay - 1)));
    return db::wallClock(date, time);
}
