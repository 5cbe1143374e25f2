// Money as whole hundredths: parsing, rounding, products and the texts.

#include "text/amount.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// One row of the parse table. cents is the expected hundredths written as decimal digits, and
// shown is the expected DisplayText.
struct ParseCase
{
    const char *name;
    const char16_t *text;
    const char *cents; // "" for refused
    const char *shown;
};

class AmountParse : public testing::TestWithParam<ParseCase>
{};

TEST_P(AmountParse, WholeTextWithSeparatorsRoundedToHundredths)
{
    const ParseCase &c = GetParam();
    const std::optional<Amount> a = Amount::Parse(QString::fromUtf16(c.text));
    if (*c.cents == 0) {
        EXPECT_FALSE(a.has_value());
        return;
    }
    // ASSERT stops the test here when no value came back, so the dereference a-> below never runs
    // on an empty optional.
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->Cents(), std::stoll(c.cents));
    EXPECT_EQ(a->DisplayText(), QString::fromLatin1(c.shown));
}

// The lambda turns each case name into its test's suffix. Rounding is half away from zero, so
// -0.005 becomes -1 cent. 999999999999999999 cents is the largest amount accepted.
// "9999999999999999.995" rounds up to 10^18 cents, so it is refused rather than clipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmountParse,
    testing::Values(
        // Regression: a parse that stopped at the comma read "1,000" as 1.
        ParseCase{"thousands_separator", u"1,000", "100000", "1,000.00"},
        ParseCase{"two_separators", u"-1,234,567.891", "-123456789", "-1,234,567.89"},
        // Regression: the amount was computed from 12345.678 while the cell
        // showed 12,345.68.
        ParseCase{"third_decimal_rounds_up", u"12345.678", "1234568", "12,345.68"},
        ParseCase{"third_decimal_rounds_down", u"0.144", "14", "0.14"},
        ParseCase{"exact_half_away_from_zero", u"-0.005", "-1", "-0.01"},
        ParseCase{"blanks_around", u"  42 ", "4200", "42.00"},
        ParseCase{"leading_point", u".5", "50", "0.50"},
        ParseCase{"plus_sign", u"+7", "700", "7.00"},
        ParseCase{"letters_refused", u"12kg", "", ""}, ParseCase{"empty_refused", u"", "", ""},
        ParseCase{"lone_separator_refused", u"1,", "", ""}, ParseCase{"two_points_refused", u"1.2.3", "", ""},
        ParseCase{"too_large_refused", u"12345678901234567890", "", ""},
        // The whole range of the DECIMAL(18,2) columns.
        ParseCase{"columns_largest", u"9,999,999,999,999,999.99", "999999999999999999", "9,999,999,999,999,999.99"},
        ParseCase{"columns_smallest", u"-9999999999999999.99", "-999999999999999999", "-9,999,999,999,999,999.99"},
        ParseCase{"rounds_beyond_the_columns_refused", u"9999999999999999.995", "", ""},
        ParseCase{"seventeen_digits_refused", u"10000000000000000", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Only the leading number is read, and anything after it is ignored. Text with no leading number
// gives 0, not a refusal. A blank after the sign is allowed, so "- 5" gives -500.
TEST(AmountLeading, ReadsTheLeadingNumberLikeTheDatabaseValues)
{
    EXPECT_EQ(Amount::ParseLeading(u"3300.00")->Cents(), 330000);
    EXPECT_EQ(Amount::ParseLeading(u"12.5kg")->Cents(), 1250);
    EXPECT_EQ(Amount::ParseLeading(u"1,000원")->Cents(), 100000);
    EXPECT_EQ(Amount::ParseLeading(u"abc")->Cents(), 0);
    EXPECT_EQ(Amount::ParseLeading(u"")->Cents(), 0);
    EXPECT_EQ(Amount::ParseLeading(u"- 5")->Cents(), -500);
}

// Regression: stored values from 10^15 up read as 0, though the columns hold
// up to 9,999,999,999,999,999.99; a value beyond what the program holds is
// an error now, never a zero.
TEST(AmountLeading, ReadsTheColumnsWholeRangeAndRefusesWhatLiesBeyond)
{
    EXPECT_EQ(Amount::ParseLeading(u"1000000000000000.00")->Cents(), 100'000'000'000'000'000);
    EXPECT_EQ(Amount::ParseLeading(u"9876543210987654.32")->Cents(), 987'654'321'098'765'432);
    EXPECT_EQ(Amount::ParseLeading(u"9999999999999999.99")->Cents(), Amount::kMaxCents);
    EXPECT_EQ(Amount::ParseLeading(u"-9999999999999999.99")->Cents(), -Amount::kMaxCents);
    // Past kMaxCents the result is std::nullopt. In the cases above, text without a number gave 0.
    EXPECT_EQ(Amount::ParseLeading(u"10000000000000000.00"), std::nullopt);
    EXPECT_EQ(Amount::ParseLeading(u"99999999999999999999"), std::nullopt);
}

TEST(AmountArithmetic, ProductsRoundOnceFromTheExactValue)
{
    // Times multiplies two amounts as units and rounds once: 0.01 × 14.50 = 0.145, which gives 15
    // cents. TimesOver also divides before it rounds: 0.01 × 14.50 / 10 = 0.0145, which gives 1
    // cent. In the third case, 3 × 1000 / 11 = 272.7272..., which gives 27273 cents.
    const Amount cent = Amount::FromCents(1), price = Amount::FromCents(1450);
    EXPECT_EQ(cent.Times(price).Cents(), 15);        // 0.145 -> 0.15
    EXPECT_EQ(cent.TimesOver(price, 10).Cents(), 1); // 0.0145 -> 0.01
    EXPECT_EQ(Amount::FromUnits(3).TimesOver(Amount::FromUnits(1000), 11).Cents(), 27273);
    EXPECT_EQ(Amount::FromCents(-150).Times(Amount::FromCents(33)).Cents(), -50); // -0.495 -> -0.50
    // Sums stay out of range instead of wrapping round.
    const Amount huge = Amount::FromCents(INT64_MAX - 1);
    // The sum 2·(INT64_MAX−1) stops at INT64_MAX instead of wrapping to a negative value.
    EXPECT_EQ((huge + huge).Cents(), INT64_MAX);
}

TEST(AmountText, PlainSqlAndDisplay)
{
    // SqlText keeps two decimals and no separators. PlainText drops trailing zeros (3000, -0.5).
    // DisplayText adds thousands separators and always shows two decimals.
    EXPECT_EQ(Amount::FromCents(272727).SqlText(), u"2727.27");
    EXPECT_EQ(Amount::FromCents(300000).PlainText(), u"3000");
    EXPECT_EQ(Amount::FromCents(-50).PlainText(), u"-0.5");
    EXPECT_EQ(Amount::FromCents(-5).SqlText(), u"-0.05");
    EXPECT_EQ(Amount::FromCents(11111110).DisplayText(), u"111,111.10");
    EXPECT_EQ(Amount().DisplayText(), u"0.00");
}

TEST(DecimalText, RoundsOnTheDigits)
{
    // Rounding works on the digits themselves, so a carry can run through several of them: 9.995
    // gives 10.00. Separators are dropped. A negative that rounds to zero loses its sign. Text
    // that is not a number gives std::nullopt.
    EXPECT_EQ(RoundDecimalText(u"12345.678", 2), u"12345.68");
    EXPECT_EQ(RoundDecimalText(u"1,000", 2), u"1000.00");
    EXPECT_EQ(RoundDecimalText(u"9.995", 2), u"10.00");
    EXPECT_EQ(RoundDecimalText(u"-0.004", 2), u"0.00");
    EXPECT_EQ(RoundDecimalText(u"2.5", 0), u"3");
    EXPECT_EQ(RoundDecimalText(u"abc", 2), std::nullopt);
}

} // namespace
