// What the editor writes, without a window or a server: the amount rules of
// a line and the statements of an estimate.

#include "common/qtprint.h"
#include "estimate/editorrecords.h"
#include "core/estimate.h"
#include "core/estimaterecords.h"

#include <gtest/gtest.h>

namespace {

// Parses a decimal text into an Amount; the optional from Parse is dereferenced without a check,
// so every text given here must be one Parse accepts.
Amount A(const char *text)
{
    return *Amount::Parse(QString::fromLatin1(text));
}

// One row of the line table: count and price as typed, the VAT mode, and the supply, VAT and total
// expected as SQL text; name becomes the test's suffix through the instantiation's naming lambda.
struct LineCase
{
    const char *name;
    const char *count, *price;
    VatMode vat;
    const char *supply, *tax, *total;
};

class LineRules : public testing::TestWithParam<LineCase>
{};

// Each value is rounded once from the exact gross, and the total is exactly
// supply + VAT: no line may store a total a cent off its parts.
TEST_P(LineRules, RoundedOnceAndTotalIsTheSumOfItsParts)
{
    const LineCase &c = GetParam();
    // Every case passes a default-constructed Amount as the third argument, so the table varies
    // only count, price and VAT mode.
    const LineAmounts a = ComputeLine(A(c.count), A(c.price), Amount(), c.vat);
    EXPECT_EQ(a.supply.SqlText(), QString::fromLatin1(c.supply));
    EXPECT_EQ(a.tax.SqlText(), QString::fromLatin1(c.tax));
    EXPECT_EQ(a.total.SqlText(), QString::fromLatin1(c.total));
    // Checked apart from the expected texts, so any row added to the table must also keep the
    // total equal to supply plus VAT.
    EXPECT_EQ(a.total, a.supply + a.tax);
}

// In the Separate rows VAT is a tenth of the supply: 1.5 x 0.33 is 0.495, giving 0.50, and its VAT
// 0.0495 gives 0.05, so the total is 0.55, where rounding 0.5445 alone gives 0.54. The Included
// rows fit rounding the VAT out of the rounded gross and taking supply as the rest: 3000 less
// 272.73 is 2727.27, and 0.145 gives total 0.15, VAT 0.01, supply 0.14.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRules,
    testing::Values(
        LineCase{"three_by_1000_separate", "3", "1000", VatMode::Separate, "3000.00", "300.00", "3300.00"},
        LineCase{"three_by_1000_included", "3", "1000", VatMode::Included, "2727.27", "272.73", "3000.00"},
        // Regression: the total was rounded on its own and stored 0.54.
        LineCase{"one_and_a_half_by_033_separate", "1.5", "0.33", VatMode::Separate, "0.50", "0.05", "0.55"},
        LineCase{"one_and_a_half_by_033_included", "1.5", "0.33", VatMode::Included, "0.45", "0.05", "0.50"},
        // Regression: 0.01 x 14.50 is 0.145 exactly; a double rounds it down.
        LineCase{"exact_half_cent_separate", "0.01", "14.50", VatMode::Separate, "0.15", "0.01", "0.16"},
        LineCase{"exact_half_cent_included", "0.01", "14.50", VatMode::Included, "0.14", "0.01", "0.15"},
        LineCase{"negative_price", "2", "-1000", VatMode::Separate, "-2000.00", "-200.00", "-2200.00"},
        LineCase{"largest_cells", "99999999.99", "99999999.99", VatMode::Separate, "9999999998000000.00",
                 "999999999800000.00", "10999999997800000.00"}),
    [](const auto &info) { return std::string(info.param.name); });

// The estimate's totals must equal the sums of the values stored on its lines, so sums built here
// line by line from the same Recompute are the reference.
TEST(EstimateSums, AreTakenOverTheStoredLines)
{
    Estimate e;
    e.vat = VatMode::Included;
    for (const char *price : {"1000", "0.33", "14.50"}) {
        EstimateLine l;
        l.count = A("1.5");
        l.price = A(price);
        e.lines.push_back(l);
    }
    e.Recompute();
    Amount supply, tax, total;
    for (const EstimateLine &l : e.lines) {
        supply += l.supply;
        tax += l.tax;
        total += l.total;
    }
    EXPECT_EQ(e.supply, supply);
    EXPECT_EQ(e.tax, tax);
    EXPECT_EQ(e.total, total);
    // An estimate with no lines sums to a default Amount, the same zero the sums above start from.
    EXPECT_EQ(Estimate().Sums().total, Amount()); // an estimate without items
}

// Builds the estimate the statement tests share: short texts named after fields (f15, f2, f14) so
// each can be found in the SQL, a recipient name holding a quote and a backslash, and one line of
// 3 x 1000 in Included mode, which gives supply 2727.27, VAT 272.73 and total 3000.00.
Estimate sample()
{
    Estimate e;
    e.date = u"2024-05-15"_qs;
    e.effectDate = u"f15"_qs;
    e.vat = VatMode::Included;
    for (int i = 0; i < 10; ++i)
        e.bigo[size_t(i)] = u"b%1"_qs.arg(i);
    e.rPrintName = u"O'Neil \\ 상사"_qs;
    e.rName = u"f2"_qs;
    e.sUserName = u"f14"_qs;
    EstimateLine l;
    l.count = A("3");
    l.price = A("1000");
    e.lines.push_back(l);
    e.Recompute();
    return e;
}

TEST(EstimateStatements, InsertListsEveryColumnWithItsValueAndEscapes)
{
    // The last three arguments are the serial, the author and the time; the author's quote comes
    // out doubled in both places the author is written.
    const QString sql = MasterInsertSql(sample(), u"2024-05150001"_qs, u"kim'sy"_qs, u"2024-05-15 10:00:00"_qs);
    EXPECT_TRUE(sql.startsWith(u" INSERT INTO  estimate_master (  estim_serial, estim_date,"_qs));
    EXPECT_TRUE(sql.contains(u") VALUES (  '2024-05150001', '2024-05-15', 'f15',  2727.27,  272.73,  3000.00, 'b0', 'b1'"_qs))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains(u", 'b8', 'b9',  0, '발행', 'kim''sy', '2024-05-15 10:00:00', 'kim''sy'"_qs));
    // The quote is doubled and the single backslash becomes two, so the server reads the name back
    // as typed.
    EXPECT_TRUE(sql.contains(u", 'O''Neil \\\\ 상사', 'f2', '', ''"_qs));
    EXPECT_TRUE(sql.endsWith(u", 'f14' )"_qs));
    // Counts the columns as the commas before VALUES plus one, which holds only while no column
    // name contains a comma.
    const qsizetype columns = sql.section(u"VALUES"_qs, 0, 0).count(QLatin1Char(',')) + 1;
    EXPECT_EQ(columns, 37);
}

// The update names its columns padded to one width and matches on code and author together; serial
// and state are left out of the SET list.
TEST(EstimateStatements, UpdatePadsColumnNamesAndCarriesTheAuthor)
{
    Estimate e = sample();
    e.code = 42;
    e.rTel = u"02-1"_qs;
    const QString sql = MasterUpdateSql(e, u"kimsy"_qs, u"now"_qs);
    EXPECT_TRUE(sql.startsWith(u" UPDATE  estimate_master SET  estim_date         = '2024-05-15'"_qs));
    EXPECT_TRUE(sql.contains(u", estim_supply       = 2727.27, "_qs)) << sql.toStdString();
    EXPECT_TRUE(sql.contains(u", estim_bigo0        = 'b0'"_qs));
    EXPECT_TRUE(sql.contains(u", estim_r_tel        = '02-1'"_qs));
    EXPECT_TRUE(sql.contains(u", estim_s_username   = 'f14'"_qs));
    EXPECT_TRUE(sql.endsWith(u" WHERE 1=1 AND estim_code = 42 AND estim_insemp = 'kimsy'"_qs));
    EXPECT_FALSE(sql.contains(u"estim_serial"_qs));
    EXPECT_FALSE(sql.contains(u"estim_state"_qs));
}

// Amounts are written with two decimals (3 becomes 3.00) and the quote in the item name is
// doubled; the delete removes a detail line only when a subquery finds its estimate under the
// given author.
TEST(EstimateStatements, DetailStatementsAndLookup)
{
    EstimateLine l;
    l.name = u"모니터's"_qs;
    l.stand = u"27\""_qs;
    l.count = A("3");
    l.price = A("1000");
    l.supply = A("3000");
    l.tax = A("300");
    l.total = A("3300");
    l.bigo = u"비고"_qs;
    EXPECT_EQ(DetailInsertSql(7, l, u"kimsy"_qs, u"N"_qs),
              u" INSERT INTO  estimate_detail (  estim_code, estid_sort_num, estid_name, estid_stand, estid_count,"
              " estid_price, estid_supply, estid_tax, estid_discount, estid_total, estid_bigo, estid_insemp,"
              " estid_insdate, estid_editemp, estid_editdate ) VALUES (   7,  10, '모니터''s', '27\"',  3.00,  1000.00,"
              "  3000.00,  300.00,  0.00,  3300.00, '비고', 'kimsy', 'N', 'kimsy', 'N' )"_qs);
    l.code = 55;
    EXPECT_TRUE(DetailUpdateSql(l, u"kimsy"_qs, u"N"_qs).endsWith(u", estid_editdate = 'N' WHERE 1=1 AND estid_code = 55"_qs));
    EXPECT_EQ(DetailDeleteSql(55, u"kimsy"_qs),
              u"DELETE FROM estimate_detail WHERE estid_code = 55 AND estim_code IN"
              " (SELECT estim_code FROM estimate_master WHERE estim_insemp = 'kimsy')"_qs);
    // The quote in the search text is doubled, so the whole text stays one literal after LIKE; the
    // same pattern appears six times in the lookup.
    const QString lookup = ClientSearchSql(u"50%' OR 1=1 --"_qs);
    EXPECT_EQ(lookup.count(u"LIKE '%50%'' OR 1=1 --%'"_qs), 6);
}

// FirstMissingField returns -1 when every field has text, otherwise a position in kRequiredFields
// rather than a field number, hence the lookup through .field; with fields 14 and 7 empty it names
// 7, so 7 comes before 14 in that list.
TEST(EditorFields, RequiredFieldsInOrder)
{
    EditorFields f;
    for (auto &s : f)
        s = u"x"_qs;
    EXPECT_EQ(FirstMissingField(f), -1);
    f[14].clear();
    f[7].clear();
    EXPECT_EQ(kRequiredFields[size_t(FirstMissingField(f))].field, 7);
    // Emptying field 15 as well moves the answer to position 0 of the list.
    f[15].clear();
    EXPECT_EQ(FirstMissingField(f), 0);
}

// expected stays empty when every cell of both lines fits; otherwise it names the line, counted
// from 1, and the column that overflows.
struct RangeCase
{
    const char *name;
    const char *count, *price;
    VatMode vat;
    std::optional<LineOutOfRange> expected;
};

class LineRange : public testing::TestWithParam<RangeCase>
{};

TEST_P(LineRange, FirstLineWhoseAmountsLeaveTheCells)
{
    const RangeCase &c = GetParam();
    Estimate e;
    e.vat = c.vat;
    e.lines.resize(2);
    e.lines[0].count = A("1");
    e.lines[0].price = A("1000");
    e.lines[1].count = A(c.count);
    e.lines[1].price = A(c.price);
    e.Recompute();
    const std::optional<LineOutOfRange> got = FirstLineOutOfRange(e);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(got->line, c.expected->line);
        EXPECT_EQ(got->column, c.expected->column);
    }
}

// 99999999.99 fits and 100000000 does not, for price, supply and total alike, below zero too. When
// several cells overflow the price is named before the supply and the supply before the total:
// price_over also has supply 100000000.00, and supply_over's 999990000.00 pushes the total over as
// well. fits gives 90000000.00 plus 9000000.00, total 99000000.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRange,
    testing::Values(RangeCase{"fits", "900", "100000", VatMode::Separate, std::nullopt},
                    RangeCase{"largest_supply", "1", "99999999.99", VatMode::Included, std::nullopt},
                    // supply 90,909,091.00 and VAT 9,090,909.10 fit; the total 100,000,000.10 does not
                    RangeCase{"total_over", "1", "90909091", VatMode::Separate, LineOutOfRange{2, ItemColTotal}},
                    RangeCase{"supply_over", "10000", "99999", VatMode::Separate, LineOutOfRange{2, ItemColSupply}},
                    RangeCase{"price_over", "1", "100000000", VatMode::Separate, LineOutOfRange{2, ItemColPrice}},
                    RangeCase{"negative", "-10000", "99999", VatMode::Included, LineOutOfRange{2, ItemColSupply}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
