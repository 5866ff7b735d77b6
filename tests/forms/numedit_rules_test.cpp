// The numeric box's rules on their own: parsing, formatting, range and the
// typing rules, driven without a widget.
#include "forms/NumEditRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using forms::EditState;
using forms::NumEditRules;

namespace {

NumEditRules ptBR(int decimals)
{
    NumEditRules rules(QLocale(QLocale::Portuguese, QLocale::Brazil));
    rules.setDecimals(decimals);
    return rules;
}

struct ParseCase {
    const char *name;
    const char *text;
    double value;
};

// The case as a failure message shows it.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << '"' << c.text << "\" -> " << c.value;
}

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, ReadsDigitsAndTheFirstSeparator)
{
    EXPECT_DOUBLE_EQ(ptBR(2).parse(QString::fromUtf8(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(NumEditRules, Parse,
    ::testing::Values(ParseCase{"GroupingSkipped", "1.234,56", 1234.56}, ParseCase{"Empty", "", 0},
        ParseCase{"Letters", "abc", 0}, ParseCase{"SeparatorAlone", ",", 0}, ParseCase{"MinusAlone", "-", 0},
        ParseCase{"Negative", "-12,5", -12.5}, ParseCase{"TrailingMinus", "12-", 12},
        ParseCase{"InnerBlanks", " 1 2 ", 12}, ParseCase{"OnlyTheFirstSeparatorCounts", "1,2,3", 1.23},
        ParseCase{"TwoGroupings", "1.234.567", 1234567}, ParseCase{"LeadingZeros", "007", 7}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NumEditRules, NegativeZeroIsZero)
{
    const NumEditRules rules = ptBR(2);
    EXPECT_FALSE(std::signbit(rules.parse("-0,00")));
    EXPECT_EQ(rules.formatFixed(rules.parse("-0,00")), "0,00");
}

struct FormatCase {
    const char *name;
    double value;
    int decimals;
    const char *fixed;
    const char *number;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.value << " with " << c.decimals << " decimals -> \"" << c.fixed << "\" / \"" << c.number << '"';
}

class Format : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Format, FixedHasNoGroupingNumberHasIt)
{
    const FormatCase &c = GetParam();
    const NumEditRules rules = ptBR(c.decimals);
    EXPECT_EQ(rules.formatFixed(c.value), QString::fromUtf8(c.fixed));
    EXPECT_EQ(rules.formatNumber(c.value), QString::fromUtf8(c.number));
}

INSTANTIATE_TEST_SUITE_P(NumEditRules, Format,
    ::testing::Values(FormatCase{"TwoDecimals", 1234.5, 2, "1234,50", "1.234,50"},
        FormatCase{"NoDecimals", 1234, 0, "1234", "1.234"},
        FormatCase{"NegativeThreeDecimals", -1234567.125, 3, "-1234567,125", "-1.234.567,125"},
        FormatCase{"Zero", 0, 2, "0,00", "0,00"}, FormatCase{"RoundedToWhole", 12.345, 0, "12", "12"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NumEditRules, RangeCheckIsOffWhenBothBoundsAreZero)
{
    EXPECT_TRUE(NumEditRules::inRange(1e9, 0, 0));
    EXPECT_TRUE(NumEditRules::inRange(-5, 0, 0));
    EXPECT_TRUE(NumEditRules::inRange(1, 1, 10));
    EXPECT_TRUE(NumEditRules::inRange(10, 1, 10));
    EXPECT_FALSE(NumEditRules::inRange(11, 1, 10));
    EXPECT_FALSE(NumEditRules::inRange(0, 1, 10));
}

TEST(NumEditRules, SeparatorFollowsTheLocale)
{
    EXPECT_EQ(ptBR(2).decimalSeparator(), QChar(u','));
    NumEditRules c(QLocale::c());
    EXPECT_EQ(c.decimalSeparator(), QChar(u'.'));
    EditState s{"", 0, 0};
    c.type(s, u',');
    EXPECT_EQ(s.text, ".");
}

}  // namespace

#include "typing_cases.h"

namespace {

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, TextCaretAndBeeps)
{
    const TypingCase &c = GetParam();
    const NumEditRules rules = ptBR(c.decimals);
    EditState s{QString::fromUtf8(c.text), c.selStart, c.selLength};
    int beeps = 0;
    for (const char *k = c.keys; *k; ++k)
        beeps += rules.type(s, QChar(static_cast<char16_t>(*k))).beep ? 1 : 0;
    EXPECT_EQ(s.text, QString::fromUtf8(c.expectText));
    EXPECT_EQ(s.selStart, c.expectCaret);
    EXPECT_EQ(s.selLength, 0);
    EXPECT_EQ(beeps, c.expectBeeps);
}

INSTANTIATE_TEST_SUITE_P(NumEditRules, Typing, ::testing::ValuesIn(kTypingCases),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
