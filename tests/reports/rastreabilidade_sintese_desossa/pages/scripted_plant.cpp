#include "scripted_plant.h"

#include "db/driver.h"

#include <QDateTime>

namespace r20test {

namespace {

using db::FieldType;

class RowsCursor final : public db::DriverCursor {
public:
    RowsCursor(QList<db::FieldDef> fields, QList<QList<QVariant>> rows)
        : fields_(std::move(fields)), rows_(std::move(rows))
    {}
    QList<db::FieldDef> fields() const override { return fields_; }
    bool fetch(QList<QVariant> &row) override
    {
        if (next_ >= rows_.size())
            return false;
        row = rows_[next_++];
        return true;
    }

private:
    QList<db::FieldDef> fields_;
    QList<QList<QVariant>> rows_;
    qsizetype next_ = 0;
};

db::FieldDef text(const char *name)
{
    return {QString::fromLatin1(name), FieldType::String, QStringLiteral("VARCHAR2(200)")};
}
db::FieldDef number(const char *name)
{
    return {QString::fromLatin1(name), FieldType::Double, QStringLiteral("NUMBER")};
}
db::FieldDef date(const char *name)
{
    return {QString::fromLatin1(name), FieldType::DateTime, QStringLiteral("DATE")};
}

QVariant at(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

std::unique_ptr<db::DriverCursor> exitsCursor(const ScriptedRows &s)
{
    QList<db::FieldDef> f{text("SIF"), text("CODIGO_RASTREABILIDADE"), number("REFERENCIA_RASTREABILIDADE"),
        number("VOLUME"), number("PESO"), number("MEDIA_VOLUME"), text("MEDIA_PECAS"), date("DATA_PRODUCAO"),
        number("CODIGO_PRODUTO"), text("DESCRICAO_PRODUTO"), text("CONSERVACAO"), text("HABILITACAO"),
        text("TIPO_PROCESSO"), text("PROCESSO"), text("NOME_USUARIO"), number("QUANTIDADE"), number("OP"),
        text("DESTINO"), text("ID_LOTE_SEPARACAO")};
    QList<QList<QVariant>> rows;
    for (const ExitRow &r : s.exits)
        rows.append({s.sif, r.rastreabilidade, 1.0, r.volume, r.peso, r.volume ? r.peso / r.volume : 0.0,
            QStringLiteral("0,00"), at(r.producao), double(r.produto), r.descricao, r.conservacao,
            r.habilitacao, QStringLiteral("D"), s.processo, s.usuario, r.quantidade, double(r.op), r.destino,
            r.lote});
    return std::make_unique<RowsCursor>(f, rows);
}

std::unique_ptr<db::DriverCursor> entriesCursor(
    const std::vector<EntryRow> &entries, bool byCertification, int op)
{
    QList<db::FieldDef> f{text("DESCRICAO")};
    if (!byCertification)
        f << number("OP");
    f << text("RASTREABILIDADE") << date("DATA_ABATE") << date("DATA_PRODUCAO")
      << text("CERTIFICADO_SANITARIO");
    if (byCertification)
        f << text("HABILITACAO");
    f << number("TOTAL") << number("PESO") << text("SIF");
    QList<QList<QVariant>> rows;
    for (const EntryRow &r : entries) {
        if (r.op != op)
            continue;
        QList<QVariant> row{r.descricao};
        if (!byCertification)
            row << double(r.op);
        row << r.rastreabilidade << at(r.abate) << at(r.producao) << r.certificado;
        if (byCertification)
            row << r.habilitacao;
        row << r.total << r.peso << r.sif;
        rows.append(row);
    }
    return std::make_unique<RowsCursor>(f, rows);
}

class ScriptedSession final : public db::DriverSession {
public:
    ScriptedSession(std::shared_ptr<ScriptedRows> rows, std::shared_ptr<ScriptedPlant::Counters> counters)
        : rows_(std::move(rows)), counters_(std::move(counters))
    {}

    std::unique_ptr<db::DriverCursor> openCursor(const QString &statement, const db::Params &params) override
    {
        if (statement.contains(QLatin1String("filtroOP"), Qt::CaseInsensitive)
            && statement.contains(QLatin1String("codigo_rastreabilidade"), Qt::CaseInsensitive))
            return exitsCursor(*rows_);
        if (statement.contains(QLatin1String(":ID_TABELA_PCP"), Qt::CaseInsensitive)) {
            const int op = int(params.value(QStringLiteral("ID_TABELA_PCP")).toDouble());
            ++counters_->entriesByOrder[op];
            const bool byCertification = statement.contains(QLatin1String(" MATURADO"), Qt::CaseInsensitive);
            return entriesCursor(
                byCertification ? rows_->entriesByCertification : rows_->entries, byCertification, op);
        }
        if (statement.contains(QLatin1String("data_emissao_relatorio"), Qt::CaseInsensitive))
            return std::make_unique<RowsCursor>(QList<db::FieldDef>{number("DATA_EMISSAO_RELATORIO")},
                QList<QList<QVariant>>{{double(rows_->dataEmissaoRelatorio)}});
        // Every destination code the test types is one of the plant's.
        if (statement.contains(QLatin1String("DESTINO_ABATE"), Qt::CaseInsensitive))
            return std::make_unique<RowsCursor>(QList<db::FieldDef>{text("SIGLA")},
                QList<QList<QVariant>>{{params.value(QStringLiteral("1")).toString()}});
        return std::make_unique<RowsCursor>(QList<db::FieldDef>{}, QList<QList<QVariant>>{});
    }
    qint64 execute(const QString &, const db::Params &) override { return 0; }
    QString nativeSql(const QString &statement) override { return statement; }

private:
    std::shared_ptr<ScriptedRows> rows_;
    std::shared_ptr<ScriptedPlant::Counters> counters_;
};

class ScriptedDriver final : public db::Driver {
public:
    ScriptedDriver(std::shared_ptr<ScriptedRows> rows, std::shared_ptr<ScriptedPlant::Counters> counters)
        : rows_(std::move(rows)), counters_(std::move(counters))
    {}
    QString driverId() const override { return QStringLiteral("ScriptedPlant"); }
    bool accepts(const db::ConnectionParams &) const override { return true; }
    std::unique_ptr<db::DriverSession> connect(const db::ConnectionParams &) override
    {
        return std::make_unique<ScriptedSession>(rows_, counters_);
    }

private:
    std::shared_ptr<ScriptedRows> rows_;
    std::shared_ptr<ScriptedPlant::Counters> counters_;
};

}  // namespace

ScriptedPlant::ScriptedPlant()
    : rows_(std::make_shared<ScriptedRows>()), counters_(std::make_shared<Counters>())
{
    // Each plant registers its own driver under its own name: a later
    // registration is asked first, so the newest plant answers.
    db::DriverRegistry::instance().add(
        QStringLiteral("scripted-plant"), std::make_shared<ScriptedDriver>(rows_, counters_));
    connection_.params().set(db::ConnectionParams::DriverID, QStringLiteral("ScriptedPlant"));
}

ScriptedPlant::~ScriptedPlant() = default;

int ScriptedPlant::entriesQueries(int op) const
{
    auto it = counters_->entriesByOrder.find(op);
    return it == counters_->entriesByOrder.end() ? 0 : it->second;
}

int ScriptedPlant::entriesQueries() const
{
    int n = 0;
    for (const auto &[op, count] : counters_->entriesByOrder)
        n += count;
    return n;
}

}  // namespace r20test
