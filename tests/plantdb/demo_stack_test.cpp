// A new demo plant through the whole stack: the session's readers take
// connection.txt and r20.conf, the embedded driver logs in as the
// administrator, and the session set-up and the report's simplest statements
// answer from the demo data.
#include "plantdb/demo/plant_creator.h"
#include "plantdb/embedded_driver.h"
#include "session/ConnectionSettings.h"
#include "session/U_Global_Library.h"

#include "db/db.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class DemoThroughTheStack : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        plantdb::demo::CreateRequest request;
        request.directory = dir_->path();
        request.demo = plantdb::demo::DemoOptions{plantdb::demo::DemoSize::Tiny, 3, QDate(2026, 3, 2)};
        plantdb::demo::createPlant(request);
        plantdb::registerEmbeddedDriver();
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override
    {
        qputenv("R20_CONFIG", QFile::encodeName(dir_->filePath(QStringLiteral("r20.conf"))));
        session::ConnectionSettings::fromFile(dir_->filePath(QStringLiteral("connection.txt")))
            .applyTo(connection_.params());
        connection_.open();
    }

    QStringList column(const QString &sql, int index = 0)
    {
        db::Query q(connection_);
        q.setSql(sql);
        q.open();
        QStringList values;
        for (; !q.eof(); q.next())
            values << q.field(index).asString();
        return values;
    }

    static QTemporaryDir *dir_;
    TGlobal_Library library_;
    db::Connection &connection_ = library_.DBXConnection;
};
QTemporaryDir *DemoThroughTheStack::dir_ = nullptr;

TEST_F(DemoThroughTheStack, TheDefaultCompanyIsCurrentAndTheAdministratorSeesEveryCompany)
{
    EXPECT_EQ(
        column(QStringLiteral("select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual")), QStringList{"1"});
    EXPECT_EQ(column(QStringLiteral("select USER from dual")), QStringList{"ADMIN"});
    EXPECT_EQ(column(QStringLiteral("SELECT codigo_empresa FROM quelm.empresas_permitidas ORDER BY 1")),
        (QStringList{"1", "2", "3"}));
}

TEST_F(DemoThroughTheStack, TheLineListShowsTheActiveLines)
{
    const QString lines = QStringLiteral(
        "select /*PRG #7867*/ *\n"
        "  from(\n"
        "        select l.id_linha_producao,\n"
        "               (l.id_linha_producao||' - '||l.descricao) descricao\n"
        "          from quelm_pcp.linha_producao l\n"
        "         where l.ativa = 1\n"
        "           and l.codigo_empresa IN (SELECT codigo_empresa FROM quelm.empresas_permitidas)\n"
        "         union all\n"
        "         select 0 id_linha_producao,\n"
        "                '<Todas>' descricao\n"
        "           from dual\n"
        "      )order by id_linha_producao");
    EXPECT_EQ(column(lines, 1),
        (QStringList{"<Todas>", "1 - DESOSSA 1", "2 - DESOSSA 2 - EXPORTAÇÃO", "3 - ABATE BOVINOS",
            "5 - DESOSSA GOIÁS", "6 - ABATE GOIÁS"}));
}

TEST_F(DemoThroughTheStack, TheCurrentCompanysLogoIsABitmap)
{
    db::Query q(connection_);
    q.setSql(QStringLiteral(
        "SELECT LOGOTIPO FROM QUELM_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = QUELM.PKG_QUELM.GET_EMPRESA"));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_FALSE(QImage::fromData(q.field(0).asBytes(), "BMP").isNull());
}

TEST_F(DemoThroughTheStack, TheTraceabilityCodesOfStoredAndComputedItemsRead)
{
    const QStringList codes = column(QStringLiteral(
        "select distinct decode(i.rastreabilidade, '', "
        "QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(i.codigo_empresa, 1234, i.data_producao), "
        "QUELM_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(i.codigo_empresa, i.rastreabilidade)) codigo "
        "from quelm_pcp.item_tabela_pcp i"));
    ASSERT_FALSE(codes.isEmpty());
    for (const QString &code : codes)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{6}-\\d{2}-\\d$")).match(code).hasMatch())
            << code.toStdString();
}

}  // namespace

namespace {

// An empty plant has no company: its own files connect with none current.
TEST(EmptyPlantThroughTheStack, ItsOwnFilesConnect)
{
    QTemporaryDir dir;
    plantdb::demo::createPlant(plantdb::demo::CreateRequest{dir.path(), std::nullopt, false, {}});
    plantdb::registerEmbeddedDriver();
    qputenv("R20_CONFIG", QFile::encodeName(dir.filePath(QStringLiteral("r20.conf"))));
    TGlobal_Library library;
    session::ConnectionSettings::fromFile(dir.filePath(QStringLiteral("connection.txt")))
        .applyTo(library.DBXConnection.params());
    ASSERT_NO_THROW(library.DBXConnection.open());
    db::Query q(library.DBXConnection);
    q.setSql(QStringLiteral("select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual"));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field(0).asInt32(), 0);
}

}  // namespace
