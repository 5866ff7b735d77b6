// The pieces behind the exports that have rules of their own.
#include "ExibeRelatorio.h"

#include "session/ShortDateFormat.h"
#include "session/RotinasBanco.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

TEST(ExibeRelatorio, ClocksAgreeWithinThreeHoursEitherWay)
{
    const QDateTime server(QDate(2026, 12, 16), QTime(10, 0, 0));
    struct Caso {
        int segundos;
        bool conferem;
    };
    const Caso casos[] = {{-(2 * 3600 + 59 * 60), true}, {-3 * 3600, true}, {3 * 3600, true},
        {3 * 3600 + 60, false}, {-(3 * 3600 + 60), false}, {-(3 * 3600 + 1), false}, {0, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.segundos);
        EXPECT_EQ(clocksAgree(ParaDiaData(server), ParaDiaData(server.addSecs(c.segundos))), c.conferem);
    }
    // Across midnight.
    const QDateTime noite(QDate(2026, 12, 16), QTime(23, 30, 0));
    EXPECT_TRUE(clocksAgree(ParaDiaData(noite), ParaDiaData(noite.addSecs(3 * 3600))));
}

TEST(ShortDateFormat, DayMonthYearWithTheRegionalSeparator)
{
    session::setShortDateFormat(QStringLiteral("dd/mm/yyyy"), QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(session::shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(session::formatDate(QDate(2026, 1, 5)), QStringLiteral("05/01/2026"));
    EXPECT_EQ(session::parseDate(QStringLiteral("31/12/2026")), QDate(2026, 12, 31));
    EXPECT_FALSE(session::parseDate(QStringLiteral("12/31/2026")).isValid());
    // A month-first region keeps its separator, not its order.
    session::setShortDateFormat(QStringLiteral("dd/mm/yyyy"), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(session::shortDateFormat(), QStringLiteral("dd.MM.yyyy"));
    session::setShortDateFormat(
        QStringLiteral("dd/mm/yyyy"), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(session::shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
}

}  // namespace
