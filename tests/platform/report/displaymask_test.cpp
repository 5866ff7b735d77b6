#include "report/displaymask.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using report::DisplayMask;
using report::formatValue;

namespace {

const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);

struct MaskCase {
    const char *name;
    const char *mask;
    double value;
    const char *expected;
};

class MaskTable : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTable, FormatsWithBrazilianSeparators)
{
    const MaskCase &c = GetParam();
    EXPECT_EQ(DisplayMask(QString::fromUtf8(c.mask)).format(c.value, ptBR).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskTable,
    ::testing::Values(MaskCase{"IntegerGrouped", "#,0;-#,0", 1234567, "1.234.567"},
        MaskCase{"IntegerNegative", "#,0;-#,0", -1234, "-1.234"}, MaskCase{"IntegerZero", "#,0;-#,0", 0, "0"},
        MaskCase{"IntegerRoundsHalfUp", "#,0;-#,0", 2.5, "3"},
        MaskCase{"IntegerNegativeRoundsAway", "#,0;-#,0", -2.5, "-3"},
        MaskCase{"IntegerSmall", "#,0;-#,0", 999, "999"},
        MaskCase{"ThreeDecimals", "#,0.000;-#,0.000", 12345.6789, "12.345,679"},
        MaskCase{"ThreeDecimalsNegative", "#,0.000;-#,0.000", -1234.5, "-1.234,500"},
        MaskCase{"ThreeDecimalsFraction", "#,0.000;-#,0.000", 0.001, "0,001"},
        MaskCase{"NegativeRoundingToZeroHasNoSign", "#,0.000;-#,0.000", -0.0001, "0,000"},
        MaskCase{"OptionalDecimals", "#,0.##", 1.5, "1,5"},
        MaskCase{"OptionalDecimalsDropped", "#,0.##", 2, "2"},
        MaskCase{"NoGrouping", "0.00", 1234.5, "1234,50"},
        MaskCase{"LiteralsAround", "'R$ '#,0.00", 1234.5, "R$ 1.234,50"},
        MaskCase{"SingleSectionNegative", "#,0", -5000, "-5.000"},
        MaskCase{"ParenthesisNegative", "#,0;(#,0)", -5000, "(5.000)"},
        MaskCase{"ZeroSection", "#,0;-#,0;'zero'", 0, "zero"}, MaskCase{"LeadingZeros", "000", 7, "007"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DisplayMask, RejectsMaskWithoutDigits)
{
    EXPECT_THROW(DisplayMask(QStringLiteral("abc")), std::invalid_argument);
}

TEST(FormatValue, PlainFormsWithoutMask)
{
    const QString date = QStringLiteral("dd/MM/yyyy");
    EXPECT_EQ(
        formatValue(QVariant(QStringLiteral("  texto  ")), {}, ptBR, date), QStringLiteral("  texto  "));
    EXPECT_EQ(formatValue(QVariant(1234567), {}, ptBR, date), QStringLiteral("1234567"));
    EXPECT_EQ(formatValue(QVariant(1234.50), {}, ptBR, date), QStringLiteral("1234,5"));
    EXPECT_EQ(formatValue(QVariant(12.0), {}, ptBR, date), QStringLiteral("12"));
    EXPECT_EQ(formatValue(QVariant(QDate(2026, 1, 5)), {}, ptBR, date), QStringLiteral("05/01/2026"));
    EXPECT_EQ(formatValue(QVariant(QDateTime(QDate(2026, 1, 5), QTime(0, 0))), {}, ptBR, date),
        QStringLiteral("05/01/2026"));
    EXPECT_EQ(formatValue(QVariant(), QStringLiteral("#,0"), ptBR, date), QString());
}

TEST(FormatValue, MaskAppliesToNumbersOnly)
{
    const QString date = QStringLiteral("dd/MM/yyyy");
    EXPECT_EQ(formatValue(QVariant(-1234567.891), QStringLiteral("#,0.000;-#,0.000"), ptBR, date),
        QStringLiteral("-1.234.567,891"));
    EXPECT_EQ(formatValue(QVariant(QStringLiteral("ABC")), QStringLiteral("#,0"), ptBR, date),
        QStringLiteral("ABC"));
}

}  // namespace
