// The run's statements and datasets on the tiny plant with a few orders of
// the test's own (PlantaRelatorio.h), through the plug-in's session.
#include "r20/ReportData.h"

#include "Linhas.h"
#include "PlantaRelatorio.h"
#include "PlantaTeste.h"
#include "SessaoTeste.h"

#include "db/db_error.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <functional>
#include <tuple>
#include <sqlite3.h>

namespace {

using PlantaRelatorio::kAbate;
using PlantaRelatorio::kDia;

const QString kSif = QStringLiteral("Serviço de Inspeção Federal - SIF 1234 - BARRETOS-SP");
const QString kCodigo = QStringLiteral("1234-140120-01-0");  // company 1, SIF 1234, 14/01/20, check digit 0
const QString kDesossa = QStringLiteral("Rastreabilidade - Síntese de Produção (Desossa)");

class Corrida : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlantaRelatorio::prepara();
        sessao_ = std::make_unique<SessaoTeste>();
        data_ = std::make_unique<r20::ReportData>(sessao_->con());
        p_.productionStart = p_.productionEnd = kDia;
        p_.slaughterStart = p_.slaughterEnd = kAbate;
    }
    void TearDown() override
    {
        data_.reset();
        sessao_.reset();
    }
    void roda() { filters_ = data_->prepare(p_); }
    db::ClientDataset &relatorio() { return data_->cds_Relatorio(); }
    // The entries of the row of cds_Relatorio whose order is op.
    void entradasDe(int op)
    {
        db::ClientDataset &r = relatorio();
        for (r.first(); !r.eof() && r.fieldByName(QStringLiteral("OP")).asInt32() != op; r.next()) {}
        ASSERT_EQ(r.fieldByName(QStringLiteral("OP")).asInt32(), op);
        data_->reopenEntries(p_, filters_);
    }

    std::unique_ptr<SessaoTeste> sessao_;
    std::unique_ptr<r20::ReportData> data_;
    r20::ReportParameters p_;
    r20::RunFilters filters_;
};

TEST_F(Corrida, MainAndEntriesRowsAreTheHandComputedOnes)
{
    p_.ordersText = QStringLiteral("9001\n9003");
    roda();
    EXPECT_EQ(colunasDe(relatorio()),
        QStringList({"SIF", "CODIGO_RASTREABILIDADE", "REFERENCIA_RASTREABILIDADE", "VOLUME", "PESO",
            "MEDIA_VOLUME", "MEDIA_PECAS", "DATA_PRODUCAO", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO",
            "CONSERVACAO", "HABILITACAO", "TIPO_PROCESSO", "PROCESSO", "NOME_USUARIO", "QUANTIDADE", "OP",
            "DESTINO", "ID_LOTE_SEPARACAO"}));
    const QString user
        = sessao_->modulo().DBXConnection.params().value(db::ConnectionParams::UserName).toUpper();
    // PICANHA: 2 lots, 2 + 3 pieces, 5.00 + 7.34 kg; 12.34 / 2 per lot, 12.34 / 5 = 2.468 per piece.
    // ALCATRA: 1 lot of 4 pieces, 10.20 kg, sales order to UE and ALEMANHA (priority 1, after MI).
    // SEBO has no quarter reference: left out while the three quarter types are ticked.
    // 9003 has weighings and no lot: one zero row for its item.
    const QList<QStringList> main = {
        {kSif, kCodigo, "1", "2", "12.34", "6.17", "2,47", "2020-01-15", "1001", "PICANHA BOVINA",
            "RESFRIADO", "MI", "D", kDesossa, user, "5", "9001", "MERCADO INTERNO", "-"},
        {kSif, kCodigo, "1", "1", "10.2", "10.2", "2,55", "2020-01-15", "1004", "ALCATRA BOVINA", "RESFRIADO",
            "UNIÃO EUROPÉIA", "D", kDesossa, user, "4", "9001", "ALEMANHA", "-"},
        {kSif, kCodigo, "3", "0", "0", "0", "0,00", "2020-01-15", "3001", "ACÉM BOVINO", "-", "MI", "null",
            kDesossa, user, "0", "9003", "MERCADO INTERNO", "-"},
    };
    EXPECT_EQ(linhasDe(relatorio()), main);

    EXPECT_EQ(colunasDe(data_->cds_RelEntradas()),
        QStringList({"DESCRICAO", "OP", "RASTREABILIDADE", "DATA_ABATE", "DATA_PRODUCAO",
            "CERTIFICADO_SANITARIO", "TOTAL", "PESO", "SIF"}));
    // Two weighings of quartered hindquarter lots (30.5 + 29.5) and one of a
    // trimmings lot that was not quartered (listed by product).
    const QList<QStringList> entries = {
        {"9010 - RECORTE BOVINO", "9001", kCodigo, "2020-01-14", "2020-01-15", "CSN 1/2020", "1", "12",
            "1234"},
        {"TRASEIRO", "9001", kCodigo, "2020-01-14", "2020-01-15", "CSN 1/2020", "2", "60", "1234"},
    };
    EXPECT_EQ(linhasDe(data_->cds_RelEntradas()), entries);
    EXPECT_EQ(colunasDe(data_->cds_RelEntrTotalPorHabilit()),
        QStringList({"DESCRICAO", "RASTREABILIDADE", "DATA_ABATE", "DATA_PRODUCAO", "CERTIFICADO_SANITARIO",
            "HABILITACAO", "TOTAL", "PESO", "SIF"}));
    EXPECT_TRUE(data_->cds_RelEntrTotalPorHabilit().isEmpty());  // only while grouping by certification
}

TEST_F(Corrida, EachOrderSectionGetsOnlyItsOwnEntries)
{
    p_.ordersText = QStringLiteral("9001\n9003");
    p_.totalByCertification = true;
    roda();
    // An order with output lists nothing of the orders without output...
    entradasDe(9001);
    EXPECT_TRUE(data_->cds_RelEntradas().isEmpty());
    EXPECT_TRUE(data_->cds_RelEntrTotalPorHabilit().isEmpty());
    // ...which list their own weighings in both datasets.
    entradasDe(9003);
    EXPECT_EQ(linhasDe(data_->cds_RelEntrTotalPorHabilit()),
        (QList<QStringList>{{"DIANTEIRO", "null", "null", "2020-01-15", "null", "MI", "1", "45", "1234"}}));
    EXPECT_EQ(colunaDe(data_->cds_RelEntradas(), QStringLiteral("DESCRICAO")),
        QStringList({"9003 - DIANTEIRO BOVINO COM OSSO"}));
    EXPECT_EQ(colunaDe(data_->cds_RelEntradas(), QStringLiteral("PESO")), QStringList({"45"}));
}

// One row of cds_Relatorio as OP/product/certification/separation lot/weight.
QStringList chaves(db::ClientDataset &ds)
{
    QStringList r;
    for (const QStringList &l : linhasDe(ds))
        r.append(QStringList({l[16], l[8], l[11], l[18], l[4]}).join('/'));
    return r;
}

struct FilterCase {
    const char *name;
    std::function<void(r20::ReportParameters &)> set;
    QStringList rows;
};

const QString kPicanha = QStringLiteral("9001/1001/MI/-/12.34");
const QString kAlcatra = QStringLiteral("9001/1004/UNIÃO EUROPÉIA/-/10.2");
const QString kZero = QStringLiteral("9003/3001/MI/-/0");

const FilterCase kFilterCases[] = {
    {"OrdersTyped", [](auto &) {}, {kPicanha, kAlcatra, kZero}},
    // An order without output that the box does not name is not listed.
    {"OrdersWithoutOutputOnlyFromTheTypedOrders", [](auto &p) { p.ordersText = QStringLiteral("9001"); },
        {kPicanha, kAlcatra}},
    {"AnOrderThatDoesNotExistListsNothing", [](auto &p) { p.ordersText = QStringLiteral("5"); }, {}},
    {"OrdersFoundByLineAndDates",
        [](auto &p) {
            p.ordersText = QStringLiteral(" 0 ");
            p.lineKey = PlantaRelatorio::kLinha;
        },
        {kPicanha, kAlcatra, "9002/1001/MI/-/3", kZero, "9004/1001/MI/-/150.5"}},
    {"OtherLine", [](auto &p) { p.lineKey = 1; }, {}},
    {"ProductionDatesOutside", [](auto &p) { p.productionStart = p.productionEnd = kDia.addDays(1); }, {}},
    {"ProductionSwitchOffStillBoundsTheZeroRows",
        [](auto &p) {
            p.productionDatesTicked = false;
            p.productionStart = p.productionEnd = kDia.addDays(1);
        },
        {kPicanha, kAlcatra}},
    {"ProductionSwitchOffZeroRowsInRange", [](auto &p) { p.productionDatesTicked = false; },
        {kPicanha, kAlcatra, kZero}},
    {"SlaughterDatesInside", [](auto &p) { p.slaughterDatesTicked = true; },
        {kPicanha, kAlcatra}},  // 9003's weighing has no slaughter record
    {"SlaughterDatesOutside",
        [](auto &p) {
            p.slaughterDatesTicked = true;
            p.slaughterStart = p.slaughterEnd = kAbate.addDays(-1);
        },
        {}},
    {"NoQuarterTypeTicked", [](auto &p) { p.hindquarter = p.shortPlate = p.forequarter = false; },
        {kPicanha, "9001/4001/MI/-/2", kAlcatra, kZero}},
    {"OnlyForequarter", [](auto &p) { p.hindquarter = p.shortPlate = false; }, {kZero}},
    {"DestinationMI", [](auto &p) { p.destinationsText = QStringLiteral("MI"); }, {kPicanha, kZero}},
    {"DestinationUE", [](auto &p) { p.destinationsText = QStringLiteral("\nUE\n"); }, {kAlcatra, kZero}},
    {"LotBreak", [](auto &p) { p.lotBreak = true; },
        {"9001/1001/MI/99001/7.34", "9001/1001/MI/-/5", kAlcatra, kZero}},  // no lot sorts last
    {"Product", [](auto &p) { p.product = 1004; }, {kAlcatra}},
};

class Filtros : public Corrida, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(Filtros, RowsFollowTheFilters)
{
    // 9003 has weighings but no output: its zero rows come because it is typed.
    p_.ordersText = QStringLiteral("9001\n9003");
    GetParam().set(p_);
    roda();
    EXPECT_EQ(chaves(relatorio()), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, Filtros, ::testing::ValuesIn(kFilterCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Corrida, OrdersFoundByFiltersAreStagedAndFlagged)
{
    p_.lineKey = PlantaRelatorio::kLinha;
    roda();
    EXPECT_EQ(sessao_->numeros(1), (QList<double>{9001, 9002, 9004}));
    EXPECT_EQ(sessao_->numeros(4), QList<double>{9003});
    EXPECT_EQ(filters_.filtrarOrdemProducao, 1);
}

// A user sees only the companies permitted to him: with "<Todas>" lines, and
// with orders typed, the orders of other companies never reach the staged
// lists (keys 1 and 4) nor the report. The administrator sees them all.
TEST(Permissoes, OrdersOfCompaniesTheUserMayNotSeeNeverReachTheReport)
{
    PlantaRelatorio::prepara();
    auto companiesOf = [](SessaoTeste &s, const QList<double> &orders) {
        QSet<int> companies;
        for (double op : orders) {
            db::Query q(s.con());
            q.setSql(
                QStringLiteral("SELECT CODIGO_EMPRESA FROM QUELM_PCP.TABELA_PCP WHERE ID_TABELA_PCP = :op"));
            q.params().set(QStringLiteral("op"), db::TaggedValue::fromFloat64(op));
            q.open();
            companies.insert(q.eof() ? -1 : q.field(0).asInt32());
        }
        return companies;
    };
    auto run = [&](SessaoTeste &s, const QString &ordersText) {
        r20::ReportData data(s.con());
        r20::ReportParameters p;  // "<Todas>" lines, no dates
        p.productionDatesTicked = false;
        p.ordersText = ordersText;
        data.prepare(p);
        QSet<int> reported;
        db::ClientDataset &rows = data.cds_Relatorio();
        for (rows.first(); !rows.eof(); rows.next())
            reported.insert(rows.fieldByName(QStringLiteral("OP")).asInt32());
        QList<double> orders;
        for (int op : reported)
            orders << op;
        return std::tuple{companiesOf(s, s.numeros(1)), companiesOf(s, s.numeros(4)), companiesOf(s, orders)};
    };
    SessaoTeste admin;
    const auto [allStaged, allWithout, allReported] = run(admin, {});
    ASSERT_TRUE(allStaged.contains(2)) << "the plant must have orders of a second company";
    EXPECT_TRUE(allReported.contains(2));

    SessaoTeste onlyOne({}, PlantaTeste::kUsuarioSoUm, PlantaTeste::kSenhaSoUm);
    const auto [staged, without, reported] = run(onlyOne, {});
    EXPECT_EQ(staged, QSet<int>{1});
    EXPECT_TRUE(without.isEmpty() || without == QSet<int>{1});
    EXPECT_EQ(reported, QSet<int>{1});

    // Orders typed by number: those of company 2 are taken out too.
    QStringList typed;
    for (double op : admin.numeros(1))
        typed << QString::number(qint64(op));
    const auto [stagedTyped, withoutTyped, reportedTyped] = run(onlyOne, typed.join(u'\n'));
    EXPECT_EQ(stagedTyped, QSet<int>{1});
    EXPECT_EQ(reportedTyped, QSet<int>{1});
}

TEST_F(Corrida, AGroupOfZeroPiecesGetsNoAverage)
{
    p_.ordersText = QStringLiteral("9002");
    roda();
    ASSERT_EQ(relatorio().recordCount(), 1);  // 9002 alone: 9003, without output, is not typed
    EXPECT_EQ(
        textoDe(relatorio().fieldByName(QStringLiteral("MEDIA_PECAS")).value()), QStringLiteral("null"));
    EXPECT_EQ(textoDe(relatorio().fieldByName(QStringLiteral("QUANTIDADE")).value()), QStringLiteral("0"));
    EXPECT_EQ(textoDe(relatorio().fieldByName(QStringLiteral("PESO")).value()), QStringLiteral("3"));
}

TEST_F(Corrida, AnAverageOfAHundredOrMoreGivesHashSigns)
{
    p_.ordersText = QStringLiteral("9004");
    roda();
    relatorio().last();  // after 9003's zero row
    ASSERT_EQ(relatorio().fieldByName(QStringLiteral("OP")).asInt32(), 9004);
    EXPECT_EQ(relatorio().fieldByName(QStringLiteral("MEDIA_PECAS")).asString(), QStringLiteral("######"));
}

TEST_F(Corrida, TwoRunsGiveTheSameRows)
{
    p_.ordersText = QStringLiteral("9001");
    p_.destinationsText = QStringLiteral("MI\nUE");
    roda();
    const auto main = linhasDe(relatorio());
    const auto entries = linhasDe(data_->cds_RelEntradas());
    roda();
    EXPECT_EQ(linhasDe(relatorio()), main);
    EXPECT_EQ(linhasDe(data_->cds_RelEntradas()), entries);
    EXPECT_EQ(sessao_->numeros(1), QList<double>{9001});
    EXPECT_EQ(sessao_->caracteres(3), QStringList({"MI", "UE"}));
    EXPECT_EQ(sessao_->numeros(2), (QList<double>{1, 2, 3}));
}

TEST_F(Corrida, EmissionDateFollowsTheCompanysParameter)
{
    struct Caso {
        double empresa;
        bool imprime;
    };
    // 1 prints it, 2 has 0, 3 has no parameter row.
    for (const Caso c : {Caso{1, true}, Caso{2, false}, Caso{3, false}}) {
        sessao_->modulo().SetEmpresa(c.empresa);
        roda();
        EXPECT_EQ(filters_.ImprimiDataEmissao, c.imprime) << c.empresa;
    }
}

TEST_F(Corrida, AnEmptyExitsListFindsNoEntries)
{
    p_.ordersText = QStringLiteral("9001");
    p_.lineKey = 1;
    roda();
    EXPECT_TRUE(relatorio().isEmpty());
    EXPECT_TRUE(data_->cds_RelEntradas().isOpen());
    EXPECT_TRUE(data_->cds_RelEntradas().isEmpty());
    EXPECT_TRUE(data_->cds_RelEntrTotalPorHabilit().isEmpty());
}

// Renames a table of the plant behind the session's back, and back again.
void renomeia(const char *de, const char *para)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(
        sqlite3_open(QFile::encodeName(PlantaTeste::compartilhada().banco()).constData(), &db), SQLITE_OK);
    // The session may still be finishing a read; wait for it like any other writer would.
    sqlite3_busy_timeout(db, 10000);
    const QByteArray sql = QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(de, para).toUtf8();
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(Corrida, ADatabaseErrorEndsTheRunAndTheNextRunWorks)
{
    p_.ordersText = QStringLiteral("9001\n9003");
    roda();  // the session knows the plant's tables from its start
    // The emission-date read (staging done before it) and the main query.
    for (const char *tabela : {"quelm_pec__parametros", "quelm_fis__pais"}) {
        SCOPED_TRACE(tabela);
        p_.ordersText = QStringLiteral("9001\n9003");
        renomeia(tabela, "r20_fora");
        EXPECT_THROW(roda(), db::DbError);
        renomeia("r20_fora", tabela);
        data_->closeMain();
        roda();
        EXPECT_EQ(chaves(relatorio()), QStringList({kPicanha, kAlcatra, kZero}));
        EXPECT_EQ(data_->cds_RelEntradas().recordCount(), 2);
    }
}

// Every order's entries in both datasets, one pass over cds_Relatorio as the pages make.
QStringList passaPelasOrdens(r20::ReportData &data, const r20::ReportParameters &p, const r20::RunFilters &f)
{
    QStringList linhas;
    db::ClientDataset &r = data.cds_Relatorio();
    const int op = r.fieldIndex(QStringLiteral("OP"));
    for (int row = 0; row < r.recordCount(); ++row) {
        if (row > 0 && r.valueAt(row, op) == r.valueAt(row - 1, op))
            continue;
        r.setRecNo(row + 1);
        data.reopenEntries(p, f);
        for (const db::ClientDataset *d : {&data.cds_RelEntradas(), &data.cds_RelEntrTotalPorHabilit()})
            for (int e = 0; e < d->recordCount(); ++e)
                for (int c = 0; c < d->fieldCount(); ++c)
                    linhas << d->valueAt(e, c).toString();
        linhas << QStringLiteral("--");
    }
    return linhas;
}

TEST_F(Corrida, KeptEntriesComeBackWithoutAQuery)
{
    p_.ordersText = QStringLiteral(" 0 ");  // every order of the line and dates
    p_.lineKey = PlantaRelatorio::kLinha;
    data_->keepEntries(true);
    roda();
    const QStringList primeira = passaPelasOrdens(*data_, p_, filters_);
    ASSERT_GE(data_->orderCount(), 3);
    // Any query of the entries fails now: the second pass reads none.
    renomeia("quelm_pcp__quarteio", "r20_fora");
    EXPECT_EQ(passaPelasOrdens(*data_, p_, filters_), primeira);
    // A run that ends forgets them: the next pass queries again.
    data_->closeMain();
    EXPECT_THROW(passaPelasOrdens(*data_, p_, filters_), db::DbError);
    renomeia("r20_fora", "quelm_pcp__quarteio");
    EXPECT_EQ(passaPelasOrdens(*data_, p_, filters_), primeira);
}

TEST_F(Corrida, LineListHasAllFirstThenTheActiveLines)
{
    data_->reloadLines();
    db::ClientDataset &l = data_->cds_LinhaProducao();
    EXPECT_EQ(colunasDe(l), QStringList({"ID_LINHA_PRODUCAO", "DESCRICAO"}));
    EXPECT_EQ(colunaDe(l, QStringLiteral("DESCRICAO")),
        QStringList({"<Todas>", "1 - DESOSSA 1", "2 - DESOSSA 2 - EXPORTAÇÃO", "3 - ABATE BOVINOS",
            "5 - DESOSSA GOIÁS", "6 - ABATE GOIÁS", "8 - DESOSSA TESTE"}));
}

}  // namespace

namespace {

TEST_F(Corrida, ObserverSeesBusyAroundTheRunAndEachOrderStart)
{
    QStringList seen;
    data_->setObserver({[&](bool busy) { seen.append(busy ? "busy" : "idle"); },
        [&](int done, int total) { seen.append(QStringLiteral("%1/%2").arg(done).arg(total)); }, {}});
    p_.ordersText = QStringLiteral("9001\n9003");
    roda();
    EXPECT_EQ(seen, QStringList({"busy", "0/2", "idle"}));
    // The band logic walks the orders: 9001's second row is no new order.
    seen.clear();
    entradasDe(9003);
    EXPECT_EQ(seen, QStringList({"1/2"}));
    // A failing run still ends busy.
    seen.clear();
    p_.ordersText = QStringLiteral("x");
    EXPECT_THROW(roda(), std::runtime_error);
    EXPECT_EQ(seen, QStringList({"busy", "idle"}));
}

TEST_F(Corrida, AnObserverThatThrowsStopsBeforeTheEntriesAreQueried)
{
    p_.ordersText = QStringLiteral("9001\n9003");
    roda();
    struct Cancelled {};
    data_->setObserver({{},
        [](int done, int) {
            if (done == 1)
                throw Cancelled();
        },
        {}});
    relatorio().last();
    EXPECT_THROW(data_->reopenEntries(p_, filters_), Cancelled);
    EXPECT_EQ(data_->cds_RelEntradas().recordCount(), 2);  // 9001's, untouched
    // The run stays usable.
    roda();
    EXPECT_EQ(relatorio().recordCount(), 3);
}

}  // namespace
