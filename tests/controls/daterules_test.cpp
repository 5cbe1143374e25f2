/*
 * Checks, with no widgets, the date rules behind the controls: the period each quick-picker button
 * gives for a given today, how each shift button moves a period, which quarter and half buttons
 * count as current, the month and day carry of DateSerial, the parsing and formatting of date
 * text, the picker's placement and the replaceable today provider. Each kind of table row has its
 * own struct with a PrintTo, and rowName names each row, so gtest prints and names rows by their
 * name field.
 */
#include "controls/daterules.h"

#include <gtest/gtest.h>

namespace {

// gtest takes this as the test name suffix, so names within one instantiation must be unique and
// use only letters, digits and underscores.
template<typename T>
std::string rowName(const testing::TestParamInfo<T> &info)
{
    return info.param.name;
}

// Parses an ISO yyyy-MM-dd literal; a malformed literal gives an invalid QDate.
QDate D(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// One row: a picker button index, the day used as today, and the expected start and end as ISO
// text.
struct PeriodCase
{
    const char *name;
    const char *today;
    int index;
    const char *start;
    const char *end;
};

// Without this, gtest would print the struct as raw bytes in failure messages.
void PrintTo(const PeriodCase &c, std::ostream *os)
{
    *os << c.name;
}

// Weeks run Sunday to Saturday: for Wednesday 2024-05-15, last week is 05-05 to 05-11 and this
// week is 05-12 to 05-18. A Sunday begins its own week and a Saturday ends it. Buttons 0 to 3 give
// the single days 05-13 to 05-16, and buttons 22 to 26 each end today.
class EasyDatePeriods : public testing::TestWithParam<PeriodCase>
{};

// The whole PeriodText is compared as text. Quarter and half buttons give that part of the current
// year unless it has not begun yet, and then the same part of last year: in May, Q3 and Q4 fall in
// 2023; in November, Q4 is in 2024; in January, Q2 is in 2023. From 2024-02-29, the recent-year
// button starts 2023-03-01.
TEST_P(EasyDatePeriods, ButtonGivesPeriod)
{
    const PeriodCase &c = GetParam();
    EXPECT_EQ(EasyDatePeriod(c.index, D(c.today)),
              (PeriodText{QString::fromLatin1(c.start), QString::fromLatin1(c.end)}));
}

// Wednesday 2024-05-15: every button.
INSTANTIATE_TEST_SUITE_P(
    Wednesday20240515, EasyDatePeriods,
    testing::Values(PeriodCase{"b00_geuje", "2024-05-15", 0, "2024-05-13", "2024-05-13"},
                    PeriodCase{"b01_eoje", "2024-05-15", 1, "2024-05-14", "2024-05-14"},
                    PeriodCase{"b02_oneul", "2024-05-15", 2, "2024-05-15", "2024-05-15"},
                    PeriodCase{"b03_naeil", "2024-05-15", 3, "2024-05-16", "2024-05-16"},
                    PeriodCase{"b04_two_weeks_ago", "2024-05-15", 4, "2024-04-28", "2024-05-04"},
                    PeriodCase{"b05_last_week", "2024-05-15", 5, "2024-05-05", "2024-05-11"},
                    PeriodCase{"b06_this_week", "2024-05-15", 6, "2024-05-12", "2024-05-18"},
                    PeriodCase{"b07_next_week", "2024-05-15", 7, "2024-05-19", "2024-05-25"},
                    PeriodCase{"b08_two_months_ago", "2024-05-15", 8, "2024-03-01", "2024-03-31"},
                    PeriodCase{"b09_last_month", "2024-05-15", 9, "2024-04-01", "2024-04-30"},
                    PeriodCase{"b10_this_month", "2024-05-15", 10, "2024-05-01", "2024-05-31"},
                    PeriodCase{"b11_next_month", "2024-05-15", 11, "2024-06-01", "2024-06-30"},
                    PeriodCase{"b12_two_years_ago", "2024-05-15", 12, "2022-01-01", "2022-12-31"},
                    PeriodCase{"b13_last_year", "2024-05-15", 13, "2023-01-01", "2023-12-31"},
                    PeriodCase{"b14_this_year", "2024-05-15", 14, "2024-01-01", "2024-12-31"},
                    PeriodCase{"b15_next_year", "2024-05-15", 15, "2025-01-01", "2025-12-31"},
                    PeriodCase{"b16_q1", "2024-05-15", 16, "2024-01-01", "2024-03-31"},
                    PeriodCase{"b17_q2", "2024-05-15", 17, "2024-04-01", "2024-06-30"},
                    PeriodCase{"b18_q3_last_year", "2024-05-15", 18, "2023-07-01", "2023-09-30"},
                    PeriodCase{"b19_q4_last_year", "2024-05-15", 19, "2023-10-01", "2023-12-31"},
                    PeriodCase{"b20_first_half", "2024-05-15", 20, "2024-01-01", "2024-06-30"},
                    PeriodCase{"b21_second_half_last_year", "2024-05-15", 21, "2023-07-01", "2023-12-31"},
                    PeriodCase{"b22_recent_1_month", "2024-05-15", 22, "2024-04-15", "2024-05-15"},
                    PeriodCase{"b23_recent_2_months", "2024-05-15", 23, "2024-03-16", "2024-05-15"},
                    PeriodCase{"b24_recent_3_months", "2024-05-15", 24, "2024-02-15", "2024-05-15"},
                    PeriodCase{"b25_recent_6_months", "2024-05-15", 25, "2023-11-17", "2024-05-15"},
                    PeriodCase{"b26_recent_1_year", "2024-05-15", 26, "2023-05-16", "2024-05-15"}),
    rowName<PeriodCase>);

// Week edges, the turn of the year and the quarters of a later month.
INSTANTIATE_TEST_SUITE_P(
    OtherDays, EasyDatePeriods,
    testing::Values(PeriodCase{"sunday_this_week_starts_today", "2024-05-12", 6, "2024-05-12", "2024-05-18"},
                    PeriodCase{"sunday_last_week", "2024-05-12", 5, "2024-05-05", "2024-05-11"},
                    PeriodCase{"saturday_this_week_ends_today", "2024-05-18", 6, "2024-05-12", "2024-05-18"},
                    PeriodCase{"saturday_next_week", "2024-05-18", 7, "2024-05-19", "2024-05-25"},
                    PeriodCase{"january_last_month", "2024-01-10", 9, "2023-12-01", "2023-12-31"},
                    PeriodCase{"january_two_months_ago", "2024-01-10", 8, "2023-11-01", "2023-11-30"},
                    PeriodCase{"january_q2_last_year", "2024-01-10", 17, "2023-04-01", "2023-06-30"},
                    PeriodCase{"december_next_month", "2024-12-05", 11, "2025-01-01", "2025-01-31"},
                    PeriodCase{"november_q4_this_year", "2024-11-05", 19, "2024-10-01", "2024-12-31"},
                    PeriodCase{"august_second_half", "2024-08-05", 21, "2024-07-01", "2024-12-31"},
                    PeriodCase{"leap_day_recent_year", "2024-02-29", 26, "2023-03-01", "2024-02-29"}),
    rowName<PeriodCase>);

// A shift row: the button index, the period before the shift, and the period expected after it.
struct ShiftCase
{
    const char *name;
    int index;
    const char *start;
    const char *end;
    const char *newStart;
    const char *newEnd;
};

void PrintTo(const ShiftCase &c, std::ostream *os)
{
    *os << c.name;
}

// Shifts 0 to 3 move both ends by 1 or 7 days, and shifts 6 and 7 move both ends by a year,
// keeping month and day. Shifts 4 to 5, 8 to 9 and 10 to 11 move by 1, 3 or 6 months. A single day
// becomes the whole target month (05-15 with quarter back gives 02-01 to 02-29), while a whole
// quarter or half becomes the next whole quarter or half.
class EasyDateShifts : public testing::TestWithParam<ShiftCase>
{};

// Compared as text because a year shift keeps the day: 2024-02-29 becomes 2025-02-29, and the end
// 2024-02-29 shifted back becomes 2023-02-29. These exist only as text.
TEST_P(EasyDateShifts, ButtonMovesPeriod)
{
    const ShiftCase &c = GetParam();
    EXPECT_EQ(ShiftPeriod(c.index, D(c.start), D(c.end)),
              (PeriodText{QString::fromLatin1(c.newStart), QString::fromLatin1(c.newEnd)}));
}

INSTANTIATE_TEST_SUITE_P(
    Wednesday20240515, EasyDateShifts,
    testing::Values(ShiftCase{"s00_day_back", 0, "2024-05-15", "2024-05-15", "2024-05-14", "2024-05-14"},
                    ShiftCase{"s01_day_forward", 1, "2024-05-15", "2024-05-15", "2024-05-16", "2024-05-16"},
                    ShiftCase{"s02_week_back", 2, "2024-05-15", "2024-05-15", "2024-05-08", "2024-05-08"},
                    ShiftCase{"s03_week_forward", 3, "2024-05-15", "2024-05-15", "2024-05-22", "2024-05-22"},
                    ShiftCase{"s04_month_back", 4, "2024-05-15", "2024-05-15", "2024-04-01", "2024-04-30"},
                    ShiftCase{"s05_month_forward", 5, "2024-05-15", "2024-05-15", "2024-06-01", "2024-06-30"},
                    ShiftCase{"s06_year_back", 6, "2024-05-15", "2024-05-15", "2023-05-15", "2023-05-15"},
                    ShiftCase{"s07_year_forward", 7, "2024-05-15", "2024-05-15", "2025-05-15", "2025-05-15"},
                    ShiftCase{"s08_quarter_back", 8, "2024-05-15", "2024-05-15", "2024-02-01", "2024-02-29"},
                    ShiftCase{"s09_quarter_forward", 9, "2024-05-15", "2024-05-15", "2024-08-01", "2024-08-31"},
                    ShiftCase{"s10_half_back", 10, "2024-05-15", "2024-05-15", "2023-11-01", "2023-11-30"},
                    ShiftCase{"s11_half_forward", 11, "2024-05-15", "2024-05-15", "2024-11-01", "2024-11-30"}),
    rowName<ShiftCase>);

INSTANTIATE_TEST_SUITE_P(
    Edges, EasyDateShifts,
    testing::Values(ShiftCase{"month_forward_from_jan31", 5, "2024-01-31", "2024-01-31", "2024-02-01", "2024-02-29"},
                    ShiftCase{"month_back_over_new_year", 4, "2024-01-01", "2024-01-31", "2023-12-01", "2023-12-31"},
                    ShiftCase{"quarter_forward_q2", 9, "2024-04-01", "2024-06-30", "2024-07-01", "2024-09-30"},
                    ShiftCase{"half_forward_second_half", 11, "2024-07-01", "2024-12-31", "2025-01-01", "2025-06-30"},
                    // Day kept: the text names a day that does not exist, for validation to catch.
                    ShiftCase{"year_forward_from_feb29", 7, "2024-02-29", "2024-02-29", "2025-02-29", "2025-02-29"},
                    ShiftCase{"year_back_from_feb29", 6, "2024-02-01", "2024-02-29", "2023-02-01", "2023-02-29"}),
    rowName<ShiftCase>);

// The text from a leap-day year shift does not parse; this is the invalid date that the picker
// later refuses on OK.
TEST(EasyDateShifts, YearShiftFromLeapDayIsNotADate)
{
    const PeriodText p = ShiftPeriod(7, D("2024-02-29"), D("2024-02-29"));
    EXPECT_FALSE(ParseDateText(p.start).isValid());
}

// Buttons 16 to 19 are Q1 to Q4, and 20 and 21 are the halves; the boundaries fall between 09-30
// and 10-01, and between 06-30 and 07-01.
TEST(EasyDateBold, CurrentQuarterAndHalf)
{
    EXPECT_EQ(CurrentQuarterButton(D("2024-01-01")), 16);
    EXPECT_EQ(CurrentQuarterButton(D("2024-05-15")), 17);
    EXPECT_EQ(CurrentQuarterButton(D("2024-09-30")), 18);
    EXPECT_EQ(CurrentQuarterButton(D("2024-10-01")), 19);
    EXPECT_EQ(CurrentHalfButton(D("2024-06-30")), 20);
    EXPECT_EQ(CurrentHalfButton(D("2024-07-01")), 21);
}

// Out-of-range parts carry into the next unit. Month 13 is January of the next year and month 0 is
// December of the year before. Month -11 gives January 2023 and month -12 gives December 2022. Day
// 0 is the last day of the month before, so (2024, 3, 0) gives the leap day 02-29, and day 32 of
// January gives 02-01.
TEST(DateSerialCarry, MonthAndDayOverflowCarry)
{
    EXPECT_EQ(DateSerial(2024, 13, 1), D("2025-01-01"));
    EXPECT_EQ(DateSerial(2024, 0, 1), D("2023-12-01"));
    EXPECT_EQ(DateSerial(2024, -11, 1), D("2023-01-01"));
    EXPECT_EQ(DateSerial(2024, -12, 1), D("2022-12-01"));
    EXPECT_EQ(DateSerial(2024, 3, 0), D("2024-02-29"));
    EXPECT_EQ(DateSerial(2024, 1, 32), D("2024-02-01"));
    EXPECT_EQ(DateSerial(2024, 1, 0), D("2023-12-31"));
}

// ParseDateText takes dashes or slashes with unpadded parts but refuses a mix of the two,
// impossible days and mask placeholders. DateText turns an invalid date into an empty string.
TEST(DateTextForm, WrittenDatesAreNormalisedOrRefused)
{
    EXPECT_EQ(DateText(ParseDateText(u"2024-2-3"_qs)), u"2024-02-03"_qs);
    EXPECT_EQ(DateText(ParseDateText(u"2024/12/31"_qs)), u"2024-12-31"_qs);
    EXPECT_FALSE(ParseDateText(u"2024-02-30"_qs).isValid());
    EXPECT_FALSE(ParseDateText(u"2024-__-__"_qs).isValid());
    EXPECT_FALSE(ParseDateText(u"abc"_qs).isValid());
    EXPECT_FALSE(ParseDateText(u"2024-02/03"_qs).isValid());
    EXPECT_EQ(DateText(QDate()), QString());
}

// A placement row: the showPos mode and the picker's expected top-left corner.
struct PositionCase
{
    const char *name;
    int showPos;
    QPoint expected;
};

void PrintTo(const PositionCase &c, std::ostream *os)
{
    *os << c.name;
}

class EasyDatePlacement : public testing::TestWithParam<PositionCase>
{};

// The control spans x 400 to 650. Mode 0 aligns left edges at 400, mode 1 right edges at 650 - 330
// = 320, and mode 2 centres at 400 + (250 - 330) / 2 = 360. The y value is always the control's
// top, 300.
TEST_P(EasyDatePlacement, PickerLinesUpWithTheControl)
{
    // A control 250 wide at (400, 300); the picker is 330 wide.
    EXPECT_EQ(EasyDatePosition(GetParam().showPos, QRect(400, 300, 250, 24), 330), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EasyDatePlacement,
                         testing::Values(PositionCase{"left_edges", 0, QPoint(400, 300)},
                                         PositionCase{"right_edges", 1, QPoint(320, 300)},
                                         PositionCase{"centred", 2, QPoint(360, 300)}),
                         rowName<PositionCase>);

// The provider replaces the controls' clock for ControlsToday. Passing nullptr gives back a valid
// real date; a provider left set would carry the fixed day into later tests.
TEST(ControlsClock, ProviderStandsInForTheClock)
{
    SetControlsTodayProvider([] { return QDate(2024, 5, 15); });
    EXPECT_EQ(ControlsToday(), QDate(2024, 5, 15));
    SetControlsTodayProvider(nullptr);
    EXPECT_TRUE(ControlsToday().isValid());
}

} // namespace
