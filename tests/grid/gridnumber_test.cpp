#include "grid/gridnumber.h"

#include <gtest/gtest.h>

namespace {

struct ValCase
{
    const char *name;
    const char16_t *text;
    double val;
    bool numeric;
};

class NumberTextTest : public ::testing::TestWithParam<ValCase>
{
};

TEST_P(NumberTextTest, LeadingNumberAndWholeNumber)
{
    const ValCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    EXPECT_DOUBLE_EQ(Val(text), c.val) << qPrintable(text);
    EXPECT_EQ(IsNumeric(text), c.numeric) << qPrintable(text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextTest,
    ::testing::Values(ValCase{"Plain", u"12", 12, true}, ValCase{"DigitsThenLetters", u"12px", 12, false},
                      ValCase{"NoDigits", u"abc", 0, false}, ValCase{"Empty", u"", 0, false},
                      ValCase{"Blanks", u"  15  ", 15, true}, ValCase{"Negative", u"-7", -7, true},
                      ValCase{"Fraction", u"12.5", 12.5, true}, ValCase{"Exponent", u"1e3", 1000, true},
                      ValCase{"Separators", u"1,234", 1, true}, ValCase{"Korean", u"８", 0, false},
                      ValCase{"InnerBlankValSkips", u"1 2", 12, false}, ValCase{"Zero", u"0", 0, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FormatValue, FifteenSignificantDigitsWithoutExponent)
{
    EXPECT_EQ(FormatValue(3000.0 / 11), QStringLiteral("272.727272727273"));
    EXPECT_EQ(FormatValue(3000 - 3000.0 / 11), QStringLiteral("2727.27272727273"));
    EXPECT_EQ(FormatValue(3300), QStringLiteral("3300"));
    EXPECT_EQ(FormatValue(-0.5), QStringLiteral("-0.5"));
    EXPECT_EQ(FormatValue(1e15), QStringLiteral("1000000000000000"));
    EXPECT_EQ(FormatValue(0.1 + 0.2), QStringLiteral("0.3"));
}

TEST(FormatNumberCell, RoundsAndSeparates)
{
    EXPECT_EQ(FormatNumberCell(1234567.891, 2, true), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(FormatNumberCell(-1234.5, 0, true), QStringLiteral("-1,235"));
    EXPECT_EQ(FormatNumberCell(999, 0, true), QStringLiteral("999"));
    EXPECT_EQ(FormatNumberCell(-0.001, 2, false), QStringLiteral("0.00"));
    EXPECT_EQ(FormatNumberCell(2727.2727, 0, false), QStringLiteral("2727"));
}

} // namespace
