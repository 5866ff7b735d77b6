// The staging of the orders box, the destinations box and the quarter types.
#include "r20/Staging.h"

#include "SessaoTeste.h"

#include "db/query.h"
#include "session/InputError.h"
#include "session/RotinasBanco.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

struct OrdersCase {
    const char *name;
    QString text;
    QList<double> staged;              // key 1 afterwards, in order
    std::optional<QString> errorLine;  // the line the conversion error names
};

// One session for every case: logging in is the slow part.
class OrdersBox : public ::testing::TestWithParam<OrdersCase> {
protected:
    static void SetUpTestSuite() { session_ = std::make_unique<SessaoTeste>(); }
    static void TearDownTestSuite() { session_.reset(); }
    static std::unique_ptr<SessaoTeste> session_;
};
std::unique_ptr<SessaoTeste> OrdersBox::session_;

TEST_P(OrdersBox, StagesEachLineOrStopsAtTheFirstThatIsNoNumber)
{
    const OrdersCase &c = GetParam();
    SessaoTeste &s = *session_;
    // The 777 row must be gone afterwards in every case, even FirstLineRefused, where the expected
    // list is empty. So InsereOrdemProducao empties key 1 before it reads the box.
    InsereClausulaIn(s.con(), 1, db::TaggedValue::fromInt32(777));  // left over from an earlier run
    if (c.errorLine) {
        try {
            r20::InsereOrdemProducao(s.con(), c.text);
            // FAIL returns from the test, so this line only fails when the box was accepted
            // although an error was expected.
            FAIL() << "no conversion error";
        } catch (const session::InputError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(*c.errorLine));
        }
    } else {
        r20::InsereOrdemProducao(s.con(), c.text);
    }
    // This is checked on both paths. A refused line keeps the lines staged before it:
    // LetterRefused keeps 1001 and 1003 and stops at "12a", never reaching 1002.
    EXPECT_EQ(s.numeros(1), c.staged);
}

// Rules traced by the cases: blank lines are skipped, and leading blanks pass while trailing ones
// do not ("123 "). A repeated number is staged once, at its first place. Values must fit a signed
// 32-bit integer, so 2147483647 is kept and 2147483648 is refused.
const OrdersCase kOrdersCases[] = {
    {"Empty", QString(), {}, {}},
    {"OnlyBlanks", QStringLiteral("  \n\t\n"), {}, {}},
    {"OneLine", QStringLiteral("1001"), {1001}, {}},
    {"LinesInOrder", QStringLiteral("1003\n1001\n1002"), {1003, 1001, 1002}, {}},
    {"LeadingBlanksAccepted", QStringLiteral(" 123\n\t45"), {123, 45}, {}},
    {"BlankLinesSkipped", QStringLiteral("\n1001\n   \n1002\n"), {1001, 1002}, {}},
    {"WindowsLineBreaks", QStringLiteral("1001\r\n1002\r\n"), {1001, 1002}, {}},
    {"SignedNumbers", QStringLiteral("-5\n+6"), {-5, 6}, {}},
    {"LargestWholeNumber", QStringLiteral("2147483647\n-2147483648"), {2147483647.0, -2147483648.0}, {}},
    {"DuplicateStagedOnce", QStringLiteral("1001\n1002\n1001\n 1002"), {1001, 1002}, {}},
    {"TrailingBlankRefused", QStringLiteral("1001\n123 \n1002"), {1001}, QStringLiteral("123 ")},
    {"LetterRefused", QStringLiteral("1001\n1003\n12a\n1002"), {1001, 1003}, QStringLiteral("12a")},
    {"FirstLineRefused", QStringLiteral("x"), {}, QStringLiteral("x")},
    {"DecimalRefused", QStringLiteral("10.5"), {}, QStringLiteral("10.5")},
    {"SignAloneRefused", QStringLiteral("-"), {}, QStringLiteral("-")},
    {"BeyondThirtyTwoBitsRefused", QStringLiteral("7\n2147483648"), {7}, QStringLiteral("2147483648")},
};

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, OrdersBox, ::testing::ValuesIn(kOrdersCases),
    [](const auto &info) { return std::string(info.param.name); });

// An order is staged only in NUMERO as the whole number 1001. CARACTER and DATA are left null.
TEST(Staging, OrdersRowsAreWholeNumbersInNumeroOnly)
{
    SessaoTeste s;
    r20::InsereOrdemProducao(s.con(), QStringLiteral("1001"));
    db::Query q(s.con());
    q.setSql(QStringLiteral("SELECT NUMERO, CARACTER, DATA FROM QUELM.CLAUSULA_IN WHERE CHAVE = 1"));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field(0).asInt32(), 1001);
    EXPECT_TRUE(q.field(1).isNull());
    EXPECT_TRUE(q.field(2).isNull());
}

// Each line is trimmed and uppercased, and blank lines are dropped. The result is true only when
// something was staged. A box of blanks returns false and also clears the earlier rows under key
// 3.
TEST(Staging, DestinationsAreStagedAsThePlantStoresThemAndSetTheFlag)
{
    SessaoTeste s;
    EXPECT_TRUE(r20::InsereDestinos(s.con(), QStringLiteral(" MI\n\nue \n   \nEua\r\nchn")));
    EXPECT_EQ(s.caracteres(3),
        (QStringList{
            QStringLiteral("MI"), QStringLiteral("UE"), QStringLiteral("EUA"), QStringLiteral("CHN")}));
    EXPECT_FALSE(r20::InsereDestinos(s.con(), QStringLiteral("  \n")));
    EXPECT_TRUE(s.caracteres(3).isEmpty());
}

// The refused text is the trimmed, uppercased line with its inner blank kept: " eu a" gives "EU
// A". Validation stops at the first unknown code, so "EUA" after "xyz" is never checked.
TEST(Staging, ADestinationCodeThatNamesNoDestinationStopsTheRunNamingIt)
{
    struct Case {
        QString box;
        QString refused;  // empty: accepted
    };
    const Case cases[] = {
        {QStringLiteral("eua\n ue "), {}},
        {QStringLiteral("mi"), {}},
        {QStringLiteral("UE\nxyz\nEUA"), QStringLiteral("XYZ")},
        {QStringLiteral(" eu a"), QStringLiteral("EU A")},
    };
    SessaoTeste s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        r20::ReportParameters p;
        p.productionDatesTicked = false;
        p.destinationsText = c.box;
        try {
            const r20::RunFilters filters = r20::InsereListas(s.con(), p);
            // This is reached only when InsereListas returned. The expectation fails if a box that
            // should be refused was accepted.
            EXPECT_TRUE(c.refused.isEmpty()) << "accepted";
            EXPECT_EQ(filters.filtrarDestino, 1);
        } catch (const session::InputError &e) {
            EXPECT_EQ(e.message(),
                QStringLiteral("ATENÇÃO! Destino não localizado: %1. Por favor verifique.").arg(c.refused));
        }
    }
}

// Key 2 takes 1, 2 and 3 for hindquarter, short plate and forequarter, in that order. The cases
// share one session, so each call must replace the rows left by the last: {2} follows {1, 2, 3}.
// All unticked returns false and leaves key 2 empty.
TEST(Staging, QuarterTypesFollowTheTicks)
{
    struct Case {
        bool h, p, d;
        QList<double> staged;
        bool any;
    };
    const Case cases[] = {
        {true, true, true, {1, 2, 3}, true},
        {false, true, false, {2}, true},
        {true, false, true, {1, 3}, true},
        {false, false, false, {}, false},
    };
    SessaoTeste s;
    for (const Case &c : cases) {
        r20::ReportParameters p;
        p.hindquarter = c.h;
        p.shortPlate = c.p;
        p.forequarter = c.d;
        EXPECT_EQ(r20::InsereTiposPeca(s.con(), p), c.any);
        EXPECT_EQ(s.numeros(2), c.staged);
    }
}

}  // namespace
