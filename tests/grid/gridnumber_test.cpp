/*
 * Pins down how cell text becomes a number and how a number becomes cell text. Parsing is checked
 * loosely (the leading number of a text) and strictly (whether the whole text is one number), down
 * to the exact nearest double. Formatting is checked for fifteen significant digits, for rounding
 * to fixed decimals with thousands separators, and for turning typed digits into a plain decimal
 * or separated text without passing through a double. Each check stands alone, with no shared
 * state.
 */
#include "grid/gridnumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// The text to read, the value Val must give, and whether IsNumeric accepts the whole text.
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

// Val reads only the leading number. It stops at a comma ("1,234" gives 1) while IsNumeric accepts
// the separators. It skips an inner blank ("1 2" gives 12) while IsNumeric refuses it. It reads a
// full-width digit as 0. An overflowing exponent gives HUGE_VAL and one too small gives 0, both
// still numeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextTest,
    ::testing::Values(ValCase{"Plain", u"12", 12, true}, ValCase{"DigitsThenLetters", u"12px", 12, false},
                      ValCase{"NoDigits", u"abc", 0, false}, ValCase{"Empty", u"", 0, false},
                      ValCase{"Blanks", u"  15  ", 15, true}, ValCase{"Negative", u"-7", -7, true},
                      ValCase{"Fraction", u"12.5", 12.5, true}, ValCase{"Exponent", u"1e3", 1000, true},
                      ValCase{"Separators", u"1,234", 1, true}, ValCase{"Korean", u"８", 0, false},
                      ValCase{"InnerBlankValSkips", u"1 2", 12, false}, ValCase{"Zero", u"0", 0, true},
                      ValCase{"PlusSign", u"+2.5", 2.5, true}, ValCase{"PointFirst", u"-.25", -0.25, true},
                      ValCase{"Overflow", u"1e999", HUGE_VAL, true}, ValCase{"Underflow", u"-1e-999", 0, true}),
    [](const auto &info) { return std::string(info.param.name); });

// The number read from a cell is the nearest double, to the last bit: an
// amount one bit off shows and compares as another amount. Halfway cases,
// long digit strings and the edges of a double's range.
TEST(NumberText, ReadsTheNearestDouble)
{
    for (const char *text : {"0.1", "3300.00", "99999999.99", "-99999999.99", "12345.675", "9007199254740993",
                             "1.00000000000000011102230246251565404236316680908203125",
                             "2.2250738585072011e-308", "4.9406564584124654e-324", "1.7976931348623157e308",
                             "123456789012345678901234567890.5", "0.000000000000000000000000000001"}) {
        // strtod's result is the reference; EXPECT_EQ compares both readers against it exactly,
        // with no tolerance.
        const double expected = std::strtod(text, nullptr);
        EXPECT_EQ(Val(QString::fromLatin1(text)), expected) << text;
        EXPECT_EQ(NumericValue(QString::fromLatin1(text)), expected) << text;
    }
}

TEST(FormatValue, FifteenSignificantDigitsWithoutExponent)
{
    // 3000/11 = 272.7272727272727… is cut to fifteen significant digits and rounded to
    // 272.727272727273. 0.1+0.2, stored as 0.30000000000000004, shows as 0.3, and 1e15 is written
    // out in digits.
    EXPECT_EQ(FormatValue(3000.0 / 11), QStringLiteral("272.727272727273"));
    EXPECT_EQ(FormatValue(3000 - 3000.0 / 11), QStringLiteral("2727.27272727273"));
    EXPECT_EQ(FormatValue(3300), QStringLiteral("3300"));
    EXPECT_EQ(FormatValue(-0.5), QStringLiteral("-0.5"));
    EXPECT_EQ(FormatValue(1e15), QStringLiteral("1000000000000000"));
    EXPECT_EQ(FormatValue(0.1 + 0.2), QStringLiteral("0.3"));
}

TEST(FormatNumberCell, RoundsAndSeparates)
{
    // Values are rounded to the given decimals, with commas every three digits when the flag is
    // set. -1234.5 rounds away from zero to -1,235, and -0.001 at two decimals shows 0.00 with no
    // sign.
    EXPECT_EQ(FormatNumberCell(1234567.891, 2, true), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(FormatNumberCell(-1234.5, 0, true), QStringLiteral("-1,235"));
    EXPECT_EQ(FormatNumberCell(999, 0, true), QStringLiteral("999"));
    EXPECT_EQ(FormatNumberCell(-0.001, 2, false), QStringLiteral("0.00"));
    EXPECT_EQ(FormatNumberCell(2727.2727, 0, false), QStringLiteral("2727"));
}

// The digits as typed, for rounding without a double in between: every text
// IsNumeric accepts has a plain decimal of the same value.
TEST(PlainNumberText, ResolvesExponentBlanksAndSeparatorsOnTheDigits)
{
    // Each text and the plain decimal it must become. Exponents shift the point on the digits:
    // 12.5E+2 gives 1250, and -1,005e-3 gives -1.005 once the comma goes. Blanks, including
    // no-break and ideographic spaces, are dropped, as are leading plus signs and zeros.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"1.005e0", u"1.005"},         {u"- 1.005", u"-1.005"},     {u"1.005\u00a0", u"1.005"},
        {u"\u30001.005", u"1.005"},     {u"43,,1.705", u"431.705"},  {u"-1,005e-3", u"-1.005"},
        {u"12.5E+2", u"1250"},          {u".5", u"0.5"},             {u"+007", u"7"},
        {u"9999999999999999.995", u"9999999999999999.995"},          {u"1e-3", u"0.001"},
    };
    for (const auto &[text, plain] : cases) {
        const QString t = QString::fromUtf16(text);
        EXPECT_EQ(PlainNumberText(t), std::optional(QString::fromUtf16(plain))) << qPrintable(t);
        EXPECT_TRUE(IsNumeric(t)) << qPrintable(t);
    }
    // An empty text, letters, trailing letters, an inner blank and an exponent too large all give
    // no plain number.
    for (const char16_t *refused : {u"", u"abc", u"12px", u"1 2", u"1e99999"})
        EXPECT_EQ(PlainNumberText(QString::fromUtf16(refused)), std::nullopt) << qPrintable(QString::fromUtf16(refused));
}

// Regression: amounts beyond a double's digits were shown through one
// (9,876,543,210,987,654.32 as ...654.00).
TEST(FormatDecimalText, SeparatesTheDigitsAsHeld)
{
    // Nineteen significant digits are kept as held, more than a double carries.
    EXPECT_EQ(FormatDecimalText(u"9876543210987654.32", true), QStringLiteral("9,876,543,210,987,654.32"));
    EXPECT_EQ(FormatDecimalText(u"-9999999999999999.99", true), QStringLiteral("-9,999,999,999,999,999.99"));
    EXPECT_EQ(FormatDecimalText(u"1234.50", false), QStringLiteral("1234.50"));
    // Leading zeros are trimmed and a negative zero loses its sign; with the flag off the text
    // stays unseparated and keeps its trailing zeros.
    EXPECT_EQ(FormatDecimalText(u"007.00", true), QStringLiteral("7.00"));
    EXPECT_EQ(FormatDecimalText(u"-0.00", true), QStringLiteral("0.00"));
    EXPECT_EQ(FormatDecimalText(u"123", true), QStringLiteral("123"));
    EXPECT_EQ(FormatDecimalText(u"-100", true), QStringLiteral("-100"));
}

} // namespace
