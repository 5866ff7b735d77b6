// The engine walking a client dataset of the data-access layer, through a
// tiny driver that serves fixed rows.

#include "report/client_dataset_source.h"
#include "report/report.h"

#include "db/client_dataset.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/driver.h"
#include "db/query.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace report;

namespace {

class RowsCursor final : public db::DriverCursor {
public:
    explicit RowsCursor(int rows) : m_rows(rows) {}
    QList<db::FieldDef> fields() const override
    {
        return {{"GRUPO", db::FieldType::String, "VARCHAR2(10)"},
            {"PESO", db::FieldType::Double, "NUMBER(10,3)"}};
    }
    bool fetch(QList<QVariant> &row) override
    {
        if (m_next >= m_rows)
            return false;
        row = {m_next < 2 ? QStringLiteral("A") : QStringLiteral("B"), 1000.5 * (m_next + 1)};
        ++m_next;
        return true;
    }

private:
    int m_rows;
    int m_next = 0;
};

class RowsSession final : public db::DriverSession {
public:
    std::unique_ptr<db::DriverCursor> openCursor(const QString &, const db::Params &params) override
    {
        return std::make_unique<RowsCursor>(static_cast<int>(params.value("N").toInt64()));
    }
    qint64 execute(const QString &, const db::Params &) override { return 0; }
    QString nativeSql(const QString &s) override { return s; }
};

class RowsDriver final : public db::Driver {
public:
    QString driverId() const override { return QStringLiteral("ReportRows"); }
    bool accepts(const db::ConnectionParams &) const override { return true; }
    std::unique_ptr<db::DriverSession> connect(const db::ConnectionParams &) override
    {
        return std::make_unique<RowsSession>();
    }
};

class DatasetReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::DriverRegistry::instance().add("report-rows", std::make_shared<RowsDriver>());
        conn.params().set(db::ConnectionParams::DriverID, "ReportRows");
        query = std::make_unique<db::Query>(conn);
        query->setSql("SELECT GRUPO, PESO FROM T WHERE ROWNUM <= :N");
        cds = std::make_unique<db::ClientDataset>(*query);
        ReportDefinition d;
        d.pipeline = "Dados";
        Group g;
        g.name = "gGrupo";
        g.breakField = "GRUPO";
        g.footer = Band{"rodGrupo", 5, true, true,
            {ReportObject::total(
                "totGrupo", "PESO", QRectF(50, 0, 30, 4), {}, Align::Right, "#,0.000;-#,0.000", "gGrupo")}};
        d.groups = {g};
        d.detail = Band{
            "detalhe", 5, true, true, {ReportObject::dataText("txtGrupo", "GRUPO", QRectF(0, 0, 20, 4))}};
        report = std::make_unique<Report>(std::move(d));
        report->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        source = std::make_unique<ClientDatasetSource>(*cds);
        report->setPipeline("Dados", source.get());
        report->setBandBeforePrint("detalhe", [this](Report &, Band &) { seenRecNo << cds->recNo(); });
    }
    db::Connection conn;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<db::ClientDataset> cds;
    std::unique_ptr<ClientDatasetSource> source;
    std::unique_ptr<Report> report;
    QList<int> seenRecNo;
};

TEST_F(DatasetReport, WalksTheDatasetStandingOnTheRowBeingGenerated)
{
    query->params().setInt32("N", 5);
    cds->open();
    report->generate();
    auto m = report->pages();
    ASSERT_EQ(m->pageCount(), 1);
    EXPECT_EQ(seenRecNo, (QList<int>{1, 2, 3, 4, 5}));
    QStringList totals;
    for (const auto &t : m->textsOf(0, "totGrupo"))
        totals << t.text;
    // A: 1000,5 + 2001; B: 3001,5 + 4002 + 5002,5.
    EXPECT_EQ(totals, (QStringList{"3.001,500", "12.006,000"}));
    EXPECT_EQ(source->recordCount(), 5);
}

TEST_F(DatasetReport, EmptyOrClosedDatasetGivesTheBlankPage)
{
    report->generate();  // closed
    EXPECT_TRUE(report->pages()->isBlank());
    query->params().setInt32("N", 0);
    cds->open();  // open, no rows
    report->generate();
    EXPECT_TRUE(report->pages()->isBlank());
    EXPECT_TRUE(seenRecNo.isEmpty());
}

TEST_F(DatasetReport, UnknownFieldCarriesTheDatasetError)
{
    query->params().setInt32("N", 2);
    cds->open();
    report->definition().object("txtGrupo").field = "NAO_HA";
    EXPECT_THROW(report->generate(), db::DbError);
}

}  // namespace
