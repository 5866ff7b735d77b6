// The shared database routines on the plant database.
#include "session/RotinasBanco.h"
#include "session/U_Global_Library.h"

#include "PlantaTeste.h"

#include "db/db.h"
#include "db/wall_clock.h"
#include "plantdb/embedded_driver.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using db::TaggedValue;

// Each test gets its own module logged in with the shared plant's credentials and default company
// 1.
class Rotinas : public ::testing::Test {
protected:
    void SetUp() override
    {
        plantdb::registerEmbeddedDriver();
        PlantaTeste::compartilhada().usaConfiguracao();
        conecta(modulo_);
    }
    static void conecta(TGlobal_Library &m)
    {
        const PlantaTeste &p = PlantaTeste::compartilhada();
        auto &params = m.DBXConnection.params();
        params.set(db::ConnectionParams::Database, p.banco());
        params.set(db::ConnectionParams::UserName, p.usuario());
        params.set(db::ConnectionParams::Password, p.senha());
        params.set(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    }
    db::Connection &con() { return modulo_.DBXConnection; }

    struct Linha {
        QVariant numero, caracter, data;
    };
    // Returns raw QVariant columns, so NULL stays apart from 0 or empty text. Because staged rows
    // belong to their session, only this module's rows are seen.
    QList<Linha> linhas(int chave)
    {
        db::Query q(con());
        q.setSql(QStringLiteral("SELECT NUMERO, CARACTER, DATA FROM QUELM.CLAUSULA_IN WHERE CHAVE = :c ORDER "
                                "BY NUMERO, CARACTER"));
        q.params().setInt32(QStringLiteral("c"), chave);
        q.open();
        QList<Linha> r;
        for (; !q.eof(); q.next())
            r.append({q.field(0).value(), q.field(1).value(), q.field(2).value()});
        return r;
    }
    TGlobal_Library modulo_;
};

// Numbers go to NUMERO (column 0), text to CARACTER (1) and date-times to DATA (2); the other two
// columns stay NULL.
TEST_F(Rotinas, InsereClausulaInPutsEachAcceptedKindInItsColumn)
{
    const QDateTime quando = db::wallClock(QDate(2026, 3, 14), QTime(15, 9, 26));
    struct Caso {
        const char *nome;
        TaggedValue valor;
        int coluna;
        QVariant esperado;
    };
    const Caso casos[] = {
        {"Int16", TaggedValue::fromInt16(-7), 0, -7},
        {"Int32", TaggedValue::fromInt32(123456), 0, 123456},
        {"UInt8", TaggedValue::fromUInt8(3), 0, 3},
        {"Float32", TaggedValue::fromFloat32(1.5f), 0, 1.5},
        {"Float64", TaggedValue::fromFloat64(98765.25), 0, 98765.25},
        {"Currency", TaggedValue::fromCurrency(12.3456), 0, 12.3456},
        {"DateTime", TaggedValue::fromDateTime(quando), 2, quando},
        {"AnsiText", TaggedValue::fromAnsiText("AB"), 1, QStringLiteral("AB")},
        {"WideText", TaggedValue::fromText(QStringLiteral("Ação")), 1, QStringLiteral("Ação")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Key 9 is cleared first, so each case sees exactly the one row it inserted.
        LimpaClausulaIn(con(), 9);
        InsereClausulaIn(con(), 9, c.valor);
        const auto r = linhas(9);
        ASSERT_EQ(r.size(), 1);
        const QVariant colunas[] = {r[0].numero, r[0].caracter, r[0].data};
        for (int i = 0; i < 3; ++i) {
            if (i != c.coluna) {
                EXPECT_TRUE(colunas[i].isNull()) << i;
                continue;
            }
            // Numbers are compared within 1e-9, since Float32, Currency and Float64 all become
            // numeric values.
            if (c.coluna == 0)
                EXPECT_NEAR(colunas[i].toDouble(), c.esperado.toDouble(), 1e-9);
            else if (c.coluna == 2)
                EXPECT_EQ(colunas[i].toDateTime(), quando);
            else
                EXPECT_EQ(colunas[i].toString(), c.esperado.toString());
        }
    }
}

TEST_F(Rotinas, InsereClausulaInRejectsOtherKindsBeforeRunningAnything)
{
    LimpaClausulaIn(con(), 1);
    InsereClausulaIn(con(), 1, TaggedValue::fromInt32(42));
    // An empty value, SQL null, Bool, Int8, UInt16, UInt32 and Int64 are all refused.
    const TaggedValue rejeitados[]
        = {TaggedValue(), TaggedValue::null(), TaggedValue::fromBool(true), TaggedValue::fromInt8(1),
            TaggedValue::fromUInt16(1), TaggedValue::fromUInt32(1), TaggedValue::fromInt64(1)};
    for (const TaggedValue &v : rejeitados) {
        SCOPED_TRACE(TaggedValue::kindName(v.kind()).toStdString());
        try {
            InsereClausulaIn(con(), 1, v);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
        // The row with 42 is still the only one, so a refused value neither deleted nor inserted
        // anything.
        const auto r = linhas(1);  // nothing inserted, nothing deleted
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].numero.toInt(), 42);
    }
}

TEST_F(Rotinas, TextUnderKeyThreeIsOneRowWithOnlyCaracter)
{
    LimpaClausulaIn(con(), 3);
    InsereClausulaIn(con(), 3, TaggedValue::fromText(QStringLiteral("MI")));
    const auto r = linhas(3);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].caracter.toString(), QStringLiteral("MI"));
    EXPECT_TRUE(r[0].numero.isNull());
    EXPECT_TRUE(r[0].data.isNull());
    // Inserting the same text twice gives two rows; nothing enforces uniqueness.
    InsereClausulaIn(con(), 3, TaggedValue::fromText(QStringLiteral("MI")));
    EXPECT_EQ(linhas(3).size(), 2);  // no uniqueness
}

TEST_F(Rotinas, LimpaClausulaInClearsOnlyItsKey)
{
    for (int chave : {1, 2, 3, 4}) {
        LimpaClausulaIn(con(), chave);
        InsereClausulaIn(con(), chave, TaggedValue::fromInt32(chave * 10));
        InsereClausulaIn(con(), chave, TaggedValue::fromInt32(chave * 10 + 1));
    }
    LimpaClausulaIn(con(), 2);
    EXPECT_TRUE(linhas(2).isEmpty());
    for (int chave : {1, 3, 4})
        EXPECT_EQ(linhas(chave).size(), 2) << chave;
    // Clearing a key that has no rows, or a key never used such as 77, does not throw.
    LimpaClausulaIn(con(), 2);  // a key without rows is no error
    LimpaClausulaIn(con(), 77);
}

// Rows staged by one session are invisible to another, and clearing in the other session leaves
// this session's row.
TEST_F(Rotinas, StagingRowsBelongToTheirSessionAndSurviveEachCommit)
{
    TGlobal_Library outro;
    conecta(outro);
    LimpaClausulaIn(con(), 1);
    LimpaClausulaIn(outro.DBXConnection, 1);
    InsereClausulaIn(con(), 1, TaggedValue::fromInt32(111));
    InsereClausulaIn(outro.DBXConnection, 1, TaggedValue::fromInt32(222));
    InsereClausulaIn(outro.DBXConnection, 1, TaggedValue::fromInt32(333));
    const auto meus = linhas(1);
    ASSERT_EQ(meus.size(), 1);
    EXPECT_EQ(meus[0].numero.toInt(), 111);
    LimpaClausulaIn(outro.DBXConnection, 1);
    EXPECT_EQ(linhas(1).size(), 1);
    // A new session starts with no staged rows.
    con().close();
    EXPECT_TRUE(linhas(1).isEmpty());
}

TEST_F(Rotinas, BuscaCampoTellsEmptyTextFromNoRow)
{
    auto busca = [&](double codigo, const QString &extra = {}) {
        return BuscaCampo(con(), QStringLiteral("QUELM_VEN.PRODUTO"), QStringLiteral("DESCRICAO"),
            QStringLiteral("CODIGO_PRODUTO"), extra, TaggedValue::fromFloat64(codigo));
    };
    // A NULL DESCRICAO comes back as empty text, while a code with no row comes back as null.
    const TaggedValue vazio = busca(PlantaTeste::kProdutoSemDescricao);
    EXPECT_TRUE(vazio.isText());
    EXPECT_EQ(vazio.toString(), QString());
    EXPECT_TRUE(busca(-12345).isNull());

    db::Query q(con());
    q.setSql(QStringLiteral(
        "SELECT CODIGO_PRODUTO, DESCRICAO FROM QUELM_VEN.PRODUTO WHERE DESCRICAO IS NOT NULL"));
    q.open();
    ASSERT_FALSE(q.eof());
    const double codigo = q.field(0).asDouble();
    const QString descricao = q.field(1).asString();
    EXPECT_EQ(busca(codigo).toString(), descricao);
    // The extra condition restricts the lookup: "1 = 0" matches nothing, so the result is null.
    EXPECT_TRUE(busca(codigo, QStringLiteral("1 = 0")).isNull());
    EXPECT_EQ(busca(codigo, QStringLiteral("DESCRICAO IS NOT NULL")).toString(), descricao);

    // The key is bound, never written into the statement.
    const TaggedValue injecao
        = BuscaCampo(con(), QStringLiteral("QUELM_VEN.PRODUTO"), QStringLiteral("DESCRICAO"),
            QStringLiteral("DESCRICAO"), {}, TaggedValue::fromText(QStringLiteral("x' OR '1'='1")));
    EXPECT_TRUE(injecao.isNull());
}

TEST_F(Rotinas, DatabaseErrorsReachTheCaller)
{
    EXPECT_THROW(BuscaCampo(con(), QStringLiteral("QUELM_VEN.NAO_EXISTE"), QStringLiteral("X"),
                     QStringLiteral("Y"), {}, TaggedValue::fromInt32(1)),
        db::DbError);
}

TEST_F(Rotinas, LogoFollowsTheSessionsCurrentCompany)
{
    // Company 1's demo logo decodes to an image.
    const auto logo1 = LogotipoEmpresa(con());
    ASSERT_TRUE(logo1.has_value());
    EXPECT_FALSE(logo1->isNull());

    modulo_.SetEmpresa(2);
    const auto logo2 = LogotipoEmpresa(con());
    ASSERT_TRUE(logo2.has_value());
    // Company 2's logo differs from company 1's once both are in the same pixel format.
    EXPECT_NE(logo1->convertToFormat(QImage::Format_RGB32), logo2->convertToFormat(QImage::Format_RGB32));

    modulo_.SetEmpresa(PlantaTeste::kEmpresaCinco);
    const auto logo5 = LogotipoEmpresa(con());
    ASSERT_TRUE(logo5.has_value());
    QImage esperado;
    // Company 5's stored logo must decode to the same pixels as the bytes the fixture wrote.
    ASSERT_TRUE(esperado.loadFromData(PlantaTeste::compartilhada().logoCinco(), "BMP"));
    EXPECT_EQ(logo5->convertToFormat(QImage::Format_RGB32), esperado.convertToFormat(QImage::Format_RGB32));

    modulo_.SetEmpresa(3);  // no logo
    EXPECT_FALSE(LogotipoEmpresa(con()).has_value());
    modulo_.SetEmpresa(PlantaTeste::kEmpresaSemBitmap);  // bytes that are not a bitmap
    EXPECT_FALSE(LogotipoEmpresa(con()).has_value());
    // Company 999 is refused by the database, and the logo is still absent afterwards.
    EXPECT_THROW(modulo_.SetEmpresa(999), db::DbError);  // no such company: not a permitted one
    EXPECT_FALSE(LogotipoEmpresa(con()).has_value());
}

TEST_F(Rotinas, LogoSwallowsDatabaseErrors)
{
    TGlobal_Library semBanco;
    semBanco.DBXConnection.params().set(
        db::ConnectionParams::Database, QStringLiteral("/nonexistent/plant.db"));
    // A database that cannot be opened gives no logo instead of an exception.
    EXPECT_FALSE(LogotipoEmpresa(semBanco.DBXConnection).has_value());
}

TEST_F(Rotinas, ServerTimeIsNowInWholeSeconds)
{
    // The server time must fall within one second of the local clock on either side.
    const double antes = ParaDiaData(QDateTime::currentDateTime().addSecs(-1));
    const double servidor = DataHoraServidor(con());
    const double depois = ParaDiaData(QDateTime::currentDateTime().addSecs(1));
    EXPECT_LE(antes, servidor);
    EXPECT_GE(depois, servidor);
    // Whole seconds: no milliseconds, and the day number times 86400 is within 1e-3 of an integer.
    EXPECT_EQ(DeDiaData(servidor).time().msec(), 0);
    const double segundos = servidor * 86400.0;
    EXPECT_NEAR(segundos, std::round(segundos), 1e-3);
}

TEST(DiaData, DayNumbersCountFromTheEndOf1899)
{
    // Day 0 is 1899-12-30 at midnight, so 1900-01-01 18:00 is 2 days plus 18/24 = 2.75.
    EXPECT_EQ(ParaDiaData(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_EQ(ParaDiaData(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    const QDateTime t = db::wallClock(QDate(2026, 12, 16), QTime(10, 33, 2));
    // Converting to a day number and back gives the same wall-clock time.
    EXPECT_EQ(DeDiaData(ParaDiaData(t)), t);
}

}  // namespace
