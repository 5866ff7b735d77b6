// The drill-down from a row of the report to its lots and weighings, on the
// hand-made orders of PlantaRelatorio.h: each row's lots are the ones it sums.
#include "r20/DrillStatements.h"
#include "r20/ReportData.h"

#include "Linhas.h"
#include "PlantaRelatorio.h"
#include "SessaoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One drill-down column as texts, row by row.
QStringList columnOf(const r20::DrillRows &rows, const QString &name)
{
    const int c = rows.column(name);
    QStringList out;
    for (const QList<QVariant> &row : rows.rows)
        out << (c < 0 ? QStringLiteral("?") : textoDe(row.at(c)));
    return out;
}

struct DrillCase {
    const char *name;
    std::function<void(r20::ReportParameters &)> set;
    // Which row: of cds_Relatorio (entries < 0), or of the entries dataset of
    // the order's section when entries >= 0.
    int exitsRow;
    int entriesRow;
    QStringList pieces;
    QStringList weights;
    QStringList separationLots;  // lots only
};

const DrillCase kDrillCases[] = {
    {"PicanhaHasTwoLots", [](auto &) {}, 0, -1, {"2", "3"}, {"5", "7.34"}, {"null", "99001"}},
    {"AlcatraHasOneLot", [](auto &) {}, 1, -1, {"4"}, {"10.2"}, {"null"}},
    {"ZeroRowHasNoLots", [](auto &) {}, 2, -1, {}, {}, {}},
    {"LotBreakSeparatesTheLots", [](auto &p) { p.lotBreak = true; }, 0, -1, {"3"}, {"7.34"}, {"99001"}},
    {"LotBreakRowWithoutSeparationLot", [](auto &p) { p.lotBreak = true; }, 1, -1, {"2"}, {"5"}, {"null"}},
    {"TrimmingsEntriesByProduct", [](auto &) {}, 0, 0, {"1"}, {"12"}, {}},
    {"HindquarterEntries", [](auto &) {}, 0, 1, {"1", "1"}, {"30.5", "29.5"}, {}},
    {"EntriesOfAnOrderWithoutOutput", [](auto &) {}, 2, 0, {"1"}, {"45"}, {}},
    {"EntriesByCertification", [](auto &p) { p.totalByCertification = true; }, 2, 0, {"1"}, {"45"}, {}},
};

class Drill : public ::testing::TestWithParam<DrillCase> {
protected:
    void SetUp() override
    {
        PlantaRelatorio::prepara();
        sessao_ = std::make_unique<SessaoTeste>();
        data_ = std::make_unique<r20::ReportData>(sessao_->con());
        p_.productionStart = p_.productionEnd = PlantaRelatorio::kDia;
        p_.slaughterStart = p_.slaughterEnd = PlantaRelatorio::kAbate;
        p_.ordersText = QStringLiteral("9001\n9003");
    }

    std::unique_ptr<SessaoTeste> sessao_;
    std::unique_ptr<r20::ReportData> data_;
    r20::ReportParameters p_;
};

TEST_P(Drill, RowLeadsToItsOwnLots)
{
    const DrillCase &c = GetParam();
    c.set(p_);
    const r20::RunFilters filters = data_->prepare(p_);
    db::ClientDataset &exits = data_->cds_Relatorio();
    ASSERT_LT(c.exitsRow, exits.recordCount());
    r20::DrillRows rows;
    if (c.entriesRow < 0) {
        rows = r20::lotsBehind(sessao_->con(), p_, filters, r20::ExitsRowKey::fromRow(exits, c.exitsRow));
        EXPECT_EQ(columnOf(rows, QStringLiteral("LOTE_SEPARACAO")), c.separationLots);
        EXPECT_EQ(
            columnOf(rows, QStringLiteral("VOLUME")), QStringList(c.pieces.size(), QStringLiteral("1")));
    } else {
        exits.setRecNo(c.exitsRow + 1);
        data_->reopenEntries(p_, filters);
        db::ClientDataset &entries
            = p_.totalByCertification ? data_->cds_RelEntrTotalPorHabilit() : data_->cds_RelEntradas();
        ASSERT_LT(c.entriesRow, entries.recordCount());
        const int op = exits.fieldIndex(QStringLiteral("OP"));
        const int date = exits.fieldIndex(QStringLiteral("DATA_PRODUCAO"));
        rows = r20::weighingsBehind(sessao_->con(), p_, filters,
            r20::EntriesRowKey::fromRow(entries, c.entriesRow, p_.totalByCertification,
                exits.valueAt(c.exitsRow, op), exits.valueAt(c.exitsRow, date)));
    }
    EXPECT_EQ(columnOf(rows, QStringLiteral("PECAS")), c.pieces);
    EXPECT_EQ(columnOf(rows, QStringLiteral("PESO")), c.weights);
}

// The lots of every row read at once are, row by row, those each row's own
// statement finds: with and without the lot break, on every row (one with no lots).
TEST_F(Drill, EveryRowsLotsReadAtOnceAreEachRowsOwn)
{
    for (const bool lotBreak : {false, true}) {
        SCOPED_TRACE(lotBreak ? "lot break" : "no lot break");
        p_.lotBreak = lotBreak;
        const r20::RunFilters filters = data_->prepare(p_);
        const db::ClientDataset &exits = data_->cds_Relatorio();
        ASSERT_GE(exits.recordCount(), 3);
        const r20::LotsOfRows all = r20::lotsBehindEveryRow(sessao_->con(), p_, filters, exits);
        ASSERT_EQ(all.rows.size(), std::size_t(exits.recordCount()));
        std::size_t lots = 0;
        for (int row = 0; row < exits.recordCount(); ++row) {
            const r20::DrillRows own
                = r20::lotsBehind(sessao_->con(), p_, filters, r20::ExitsRowKey::fromRow(exits, row));
            EXPECT_EQ(all.rows[std::size_t(row)], own.rows) << "row " << row;
            lots += own.rows.size();
        }
        EXPECT_GE(lots, 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Drill, ::testing::ValuesIn(kDrillCases),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
