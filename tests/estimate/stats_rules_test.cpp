// The staff statistics rules and the graph control's arithmetic, without a
// window or a database.

#include "common/qtprint.h"

#include "core/employeestats.h"
#include "graph/graphdata.h"

#include <gtest/gtest.h>

namespace {

TEST(EmployeeStatsSql, IsBuiltFromTheFixedFragments)
{
    // The whole query text is compared, so any change to the doubled spaces after SELECT, FROM,
    // GROUP BY and ORDER BY fails, as does any change to the fixed list of excluded user names;
    // Count orders by count_estimate and then by name.
    EXPECT_EQ(EmployeeStatsSql(QDate(2024, 4, 1), QDate(2024, 6, 30), StatsStates::IssuedAndContracted,
                               StatsMeasure::Count),
              u" SELECT  `user`.name, COUNT(em.estim_code) as count_estimate, SUM(em.estim_total) as sum_estimate"
              " FROM  `user` LEFT JOIN estimate_master as em ON `user`.id = em.estim_insemp"
              " WHERE 1=1 AND `user`.hidden = 0 AND `user`.name <> '임시1대구' AND `user`.name <> '서울영업'"
              " AND `user`.name <> '미지정' AND `user`.name <> '임시2서울'"
              " AND em.estim_date BETWEEN '2024-04-01' AND '2024-06-30'"
              " AND ( em.estim_state = '발행' OR em.estim_state = '계약' )"
              " GROUP BY  `user`.name ORDER BY  count_estimate DESC, `user`.name"_qs);
}

// One parameterised case; name becomes the test-name suffix through the lambda at the end of
// INSTANTIATE_TEST_SUITE_P, so it must be unique and a valid gtest identifier.
struct SqlTail
{
    const char *name;
    StatsStates states;
    StatsMeasure measure;
    const char *tail; // everything after the period
};

// An empty fixture that exists only so TEST_P can read SqlTail values through GetParam().
class EmployeeStatsSqlTail : public testing::TestWithParam<SqlTail>
{
};

TEST_P(EmployeeStatsSqlTail, StateFilterAndOrder)
{
    const SqlTail &c = GetParam();
    // These dates show the zero padding: QDate(1997, 1, 2) must appear as '1997-01-02'.
    const QString sql = EmployeeStatsSql(QDate(1997, 1, 2), QDate(1997, 3, 4), c.states, c.measure);
    const QString period = u" AND em.estim_date BETWEEN '1997-01-02' AND '1997-03-04'"_qs;
    ASSERT_TRUE(sql.contains(period));
    // Only the text after the period clause is compared, so these cases pin the state filter and
    // ordering without repeating the head of the query; the ASSERT above stops the test before
    // mid() runs on an indexOf of -1.
    EXPECT_EQ(sql.mid(sql.indexOf(period) + period.size()), QString::fromUtf8(c.tail));
}

// IssuedAndContracted joins both states with OR inside parentheses, and a single state is one
// comparison without parentheses; Amount orders by sum_estimate and Count by count_estimate.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmployeeStatsSqlTail,
    testing::Values(
        SqlTail{"AllByAmount", StatsStates::IssuedAndContracted, StatsMeasure::Amount,
                " AND ( em.estim_state = '발행' OR em.estim_state = '계약' ) GROUP BY  `user`.name ORDER BY  "
                "sum_estimate DESC, `user`.name"},
        SqlTail{"IssuedByCount", StatsStates::Issued, StatsMeasure::Count,
                " AND em.estim_state = '발행' GROUP BY  `user`.name ORDER BY  count_estimate DESC, `user`.name"},
        SqlTail{"ContractedByAmount", StatsStates::Contracted, StatsMeasure::Amount,
                " AND em.estim_state = '계약' GROUP BY  `user`.name ORDER BY  sum_estimate DESC, `user`.name"}),
    [](const testing::TestParamInfo<SqlTail> &info) { return std::string(info.param.name); });

TEST(EmployeeStatsSql, AnInvalidDateMatchesNothingAndAddsNoText)
{
    const QString sql = EmployeeStatsSql(QDate(), QDate(1997, 3, 4), StatsStates::Contracted, StatsMeasure::Count);
    // An invalid start date still leaves the BETWEEN clause in place, with an empty quoted lower
    // bound; the query is printed if the check fails.
    EXPECT_TRUE(sql.contains(u" em.estim_date BETWEEN '' AND '1997-03-04'"_qs)) << sql.toStdString();
}

TEST(StatsValue, RoundsHalvesToTheEvenNeighbour)
{
    // Exact halves go to the even neighbour: 2500.50 gives 2500 and 0.50 gives 0, while 3501.50
    // gives 3502, 1.50 gives 2 and -2.50 gives -2; 2.51 is past the half and gives 3; empty or
    // non-numeric text gives 0.
    const std::pair<const char *, double> cases[] = {
        {"2500.50", 2500}, {"3501.50", 3502}, {"2999.50", 3000}, {"0.50", 0},  {"1.50", 2},     {"2.51", 3},
        {"7", 7},          {"-2.50", -2},     {"", 0},           {"abc", 0}, {"12345678.49", 12345678}};
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(StatsValue(QString::fromUtf8(text)), expected) << text;
}

TEST(NavigatePages, ButtonsAndLabel)
{
    struct Case
    {
        int current, pages;
        int page;
        bool prev, next;
        const char *label;
    };
    // current is clamped into 1..pages, and pages below 1 count as one page; prev is on only above
    // page 1 and next only before the last page; for example {4, 3} clamps to 3, so prev is on,
    // next is off and the label is "3/3".
    const Case cases[] = {
        {1, 1, 1, false, false, "1/1"}, // one page: nowhere to go
        {1, 3, 1, false, true, "1/3"},
        {2, 3, 2, true, true, "2/3"},
        {3, 3, 3, true, false, "3/3"},
        {4, 3, 3, true, false, "3/3"},  // raised past the end
        {0, 3, 1, false, true, "1/3"},  // lowered before the start
        // A page kept from more data: a single page still disables both
        // buttons rather than offering a page that does not exist.
        {5, 1, 1, false, false, "1/1"},
        {1, 0, 1, false, false, "1/1"},
    };
    for (const Case &c : cases) {
        const PageButtons b = NavigatePages(c.current, c.pages);
        EXPECT_EQ(b.page, c.page) << c.current << "/" << c.pages;
        EXPECT_EQ(b.prevEnabled, c.prev) << c.current << "/" << c.pages;
        EXPECT_EQ(b.nextEnabled, c.next) << c.current << "/" << c.pages;
        EXPECT_EQ(b.label, QString::fromUtf8(c.label));
    }
}

TEST(GraphPaging, PagesAndSlices)
{
    struct Case
    {
        int count, maxCols, page;
        int pages, first, n;
    };
    // The page count is count divided by maxCols, rounded up, and never less than 1; the slice
    // starts at (page - 1) * maxCols once page is clamped to the last page. For {5, 2, 9} there
    // are 3 pages, page 3 starts at index 4 and holds 1 item; for {3, 0, 2}, maxCols acts as 1.
    const Case cases[] = {
        {0, 50, 1, 1, 0, 0},  {5, 2, 1, 3, 0, 2}, {5, 2, 3, 3, 4, 1}, {5, 2, 9, 3, 4, 1}, {6, 2, 3, 3, 4, 2},
        {50, 50, 1, 1, 0, 50}, {51, 50, 2, 2, 50, 1}, {3, 0, 2, 3, 1, 1}, // fewer than 1 column counts as 1
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GraphPageCount(c.count, c.maxCols), c.pages) << c.count << " " << c.maxCols;
        const PageSlice s = GraphPageSlice(c.page, c.count, c.maxCols);
        EXPECT_EQ(s.first, c.first) << c.count << " " << c.maxCols << " " << c.page;
        EXPECT_EQ(s.count, c.n) << c.count << " " << c.maxCols << " " << c.page;
    }
}

TEST(GraphValues, FormattingAxisAndLabels)
{
    // Commas group the thousands and at most two decimals remain, without trailing zeros: 1234.5
    // gives "1,234.5" and 12.345678 gives "12.35"; -0.001 gives a plain "0" with no sign.
    EXPECT_EQ(FormatGraphValue(12345678), u"12,345,678"_qs);
    EXPECT_EQ(FormatGraphValue(1234.5), u"1,234.5"_qs);
    EXPECT_EQ(FormatGraphValue(12.345678), u"12.35"_qs);
    EXPECT_EQ(FormatGraphValue(0), u"0"_qs);
    EXPECT_EQ(FormatGraphValue(-0.001), u"0"_qs);

    // For a counting axis over 1..19 the scale starts at 0 with step 5 and ends at 25.
    const AxisScale counts = NiceAxis(1, 19, true);
    EXPECT_EQ(counts.min, 0);
    EXPECT_EQ(counts.step, 5);
    EXPECT_EQ(counts.max, 25); // room above 19 for its label
    // A counting axis never takes a step below 1: over 1..3 the step is 1 and the top is 4.
    const AxisScale few = NiceAxis(1, 3, true);
    EXPECT_EQ(few.step, 1); // never half an estimate
    EXPECT_EQ(few.max, 4);
    // A non-counting axis may take a fractional step, 0.2 here, which needs 1 decimal place for
    // its labels.
    const AxisScale small = NiceAxis(0.2, 0.9, false);
    EXPECT_DOUBLE_EQ(small.step, 0.2);
    EXPECT_EQ(AxisDecimals(small.step), 1);
    // A maximum below the minimum falls back to a top of 10.
    const AxisScale empty = NiceAxis(1, 0, true);
    EXPECT_EQ(empty.max, 10);
    // A negative minimum pushes the axis start below it.
    const AxisScale negative = NiceAxis(-30, 100, true);
    EXPECT_LT(negative.min, -30);
    EXPECT_EQ(AxisDecimals(2.5), 1);
    EXPECT_EQ(AxisDecimals(50000), 0);

    // A category axis keeps one column per distinct text.
    const QStringList unique = UniqueLabels({u"김"_qs, u"이"_qs, u"김"_qs, u"김"_qs});
    // All four entries remain, so repeated names become distinct strings.
    EXPECT_EQ(QSet<QString>(unique.begin(), unique.end()).size(), 4);
    // The repeat differs from "김" only by U+200B zero-width spaces, which do not show when drawn.
    EXPECT_EQ(QString(unique[2]).remove(QChar(0x200B)), u"김"_qs);
}

} // namespace
