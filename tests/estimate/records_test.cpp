// The estimate records: value forms, states, amounts, serials and statements.

#include "common/qtprint.h"
#include "core/estimaterecords.h"

#include "db/recordset.h"

#include "core/estimate.h"

#include <gtest/gtest.h>
#include <set>

namespace {

const QString kSelect =
    u" SELECT  estim_code, estim_insemp, estim_serial, estim_s_name, estim_date, estim_effectdate, "
    "estim_r_printname, estim_r_name, estim_r_username, estim_s_username, estim_supply, estim_tax, estim_discount, "
    "estim_total, estim_vat, estim_state, estim_receipt_datetime FROM  estimate_master WHERE 1=1"_qs;

ListSearch periodOnly()
{
    ListSearch s;
    s.dateFrom = u"2024-05-01"_qs;
    s.dateTo = u"2024-05-31"_qs;
    return s;
}

// Each of the seven input boxes adds one condition in index order: 0 becomes a prefix LIKE on the
// serial, 1 to 5 become contains-LIKEs, and 6 becomes an exact total. The typed "1,000" arrives as
// 1000 because the comma is dropped before the number is read. With contracted off and issued left
// at its default, only the '발행' state is kept, and limitText "20" becomes LIMIT 0, 20.
TEST(QueryListSql, EveryConditionInItsOrder)
{
    ListSearch s = periodOnly();
    s.input = {u"2024-05"_qs, u"한빛"_qs, u"오세훈"_qs, u"윤지아"_qs, u"3452"_qs, u"김선영"_qs, u"1,000"_qs};
    s.office = u"오르빈소프트(주)"_qs;
    s.code = 17;
    s.contracted = false;
    s.limitText = u"20"_qs;
    EXPECT_EQ(QueryListSql(s),
              kSelect
                  + u" AND estim_date BETWEEN '2024-05-01' AND '2024-05-31' AND estim_serial LIKE '2024-05%'"
                    " AND estim_r_printname LIKE '%한빛%' AND estim_r_name LIKE '%오세훈%'"
                    " AND estim_r_username LIKE '%윤지아%' AND estim_r_tel LIKE '%3452%'"
                    " AND estim_s_username LIKE '%김선영%' AND estim_total = 1000"
                    " AND estim_s_name = '오르빈소프트(주)' AND estim_code = 17 AND estim_state = '발행'"
                    " ORDER BY  estim_serial DESC LIMIT 0, 20"_qs);
}

TEST(QueryListSql, NothingButThePeriodAndTheDefaultLimit)
{
    // With every input box empty, none of them adds a condition. Only the period and the default
    // LIMIT 0, 50 remain.
    EXPECT_EQ(QueryListSql(periodOnly()), kSelect
                                              + u" AND estim_date BETWEEN '2024-05-01' AND '2024-05-31'"
                                                " ORDER BY  estim_serial DESC LIMIT 0, 50"_qs);
    ListSearch s;
    // ignorePeriod drops the BETWEEN condition even though the dates are empty, and limit=false
    // drops LIMIT. What is left is the bare select and the ordering.
    s.ignorePeriod = true;
    s.limit = false;
    EXPECT_EQ(QueryListSql(s), kSelect + u" ORDER BY  estim_serial DESC"_qs);
}

TEST(QueryListSql, TypedTextCannotLeaveItsQuotes)
{
    ListSearch s = periodOnly();
    // input[1] is the client print name box. One typed backslash ends up as four in the statement,
    // and the quote is doubled. % and _ pass through unescaped, so they still act as LIKE
    // wildcards.
    s.input[1] = u"a'b\\c%_"_qs;
    // The office is compared with = rather than LIKE, so only quote doubling applies. Every single
    // quote becomes two, which keeps the whole text inside one literal.
    s.office = u"x' OR '1'='1"_qs;
    const QString sql = QueryListSql(s);
    // The backslash is escaped for the string and again for LIKE.
    EXPECT_TRUE(sql.contains(u" AND estim_r_printname LIKE '%a''b\\\\\\\\c%_%'"_qs)) << sql.toStdString();
    EXPECT_TRUE(sql.contains(u" AND estim_s_name = 'x'' OR ''1''=''1'"_qs)) << sql.toStdString();
}

// One row of the table-driven test below: the search switches and texts that vary, plus the two
// fragments the built statement is expected to contain.
struct TailCase
{
    const char *name;
    bool issued, contracted;
    QString amount;
    bool limit;
    QString limitText;
    QString condition; // expected between the period and ORDER BY
    QString tail;      // expected after ORDER BY
};
// gtest prints a failing parameter through this overload, so the case name is shown instead of the
// raw bytes of the struct.
void PrintTo(const TailCase &c, std::ostream *os)
{
    *os << c.name;
}

class QueryListTail : public testing::TestWithParam<TailCase>
{
};

TEST_P(QueryListTail, StateAmountAndLimit)
{
    const TailCase &c = GetParam();
    ListSearch s = periodOnly();
    s.issued = c.issued;
    s.contracted = c.contracted;
    s.input[6] = c.amount;
    s.limit = c.limit;
    s.limitText = c.limitText;
    // The expectation is spliced around the fixed period condition. An empty condition or tail
    // means that part must add nothing at all.
    EXPECT_EQ(QueryListSql(s), kSelect + u" AND estim_date BETWEEN '2024-05-01' AND '2024-05-31'"_qs + c.condition
                                   + u" ORDER BY  estim_serial DESC"_qs + c.tail);
}

// The fallback limit clause, used whenever the typed limit is not a positive whole number.
const QString kLimit50 = u" LIMIT 0, 50"_qs;

// The name generator turns each case's name into its test name, so the names must stay unique and
// be valid identifiers. The cases show the rules. Both states on adds no state condition, one
// state on compares with that state, and both off compares with ''. An amount of "0" or
// non-numeric text adds nothing, while "12.5; DELETE" keeps only 12.5. A typed limit is trimmed ("
// 200 " gives 200), and zero, negative, fractional, empty or trailing text fall back to 50.
INSTANTIATE_TEST_SUITE_P(
    Estimate, QueryListTail,
    testing::Values(
        TailCase{"BothStatesNoCondition", true, true, {}, true, u"50"_qs, {}, kLimit50},
        TailCase{"OnlyIssued", true, false, {}, true, u"50"_qs, u" AND estim_state = '발행'"_qs, kLimit50},
        TailCase{"OnlyContracted", false, true, {}, true, u"50"_qs, u" AND estim_state = '계약'"_qs, kLimit50},
        TailCase{"NeitherMeansEmptyState", false, false, {}, true, u"50"_qs, u" AND estim_state = ''"_qs, kLimit50},
        TailCase{"AmountZeroAddsNothing", true, true, u"0"_qs, true, u"50"_qs, {}, kLimit50},
        TailCase{"AmountNotANumberAddsNothing", true, true, u"abc"_qs, true, u"50"_qs, {}, kLimit50},
        TailCase{"AmountIsWrittenBare", true, true, u"1000"_qs, true, u"50"_qs, u" AND estim_total = 1000"_qs,
                 kLimit50},
        TailCase{"AmountKeepsOnlyItsNumber", true, true, u"12.5; DELETE"_qs, true, u"50"_qs,
                 u" AND estim_total = 12.5"_qs, kLimit50},
        TailCase{"LimitAsTyped", true, true, {}, true, u" 200 "_qs, {}, u" LIMIT 0, 200"_qs},
        TailCase{"LimitOffNoLimit", true, true, {}, false, u"50"_qs, {}, {}},
        // Guards against typed text reaching the statement after LIMIT.
        TailCase{"LimitWithStatementFallsBack", true, true, {}, true, u"5; DELETE FROM estimate_master"_qs, {},
                 kLimit50},
        TailCase{"LimitZeroFallsBack", true, true, {}, true, u"0"_qs, {}, kLimit50},
        TailCase{"LimitNegativeFallsBack", true, true, {}, true, u"-5"_qs, {}, kLimit50},
        TailCase{"LimitFractionFallsBack", true, true, {}, true, u"5.5"_qs, {}, kLimit50},
        TailCase{"LimitEmptyFallsBack", true, true, {}, true, QString(), {}, kLimit50}),
    [](const testing::TestParamInfo<TailCase> &i) { return std::string(i.param.name); });

TEST(EstimateStatements, StateChangeAndDeleteCarryTheAuthor)
{
    // The state change and the delete both match the author's estim_insemp as well as the code. A
    // row written by someone else is therefore left unchanged.
    EXPECT_EQ(UpdateStateSql(42, u"계약"_qs, u"kimsy"_qs),
              u" UPDATE estimate_master SET  estim_state = '계약' WHERE  estim_code = 42 AND estim_insemp = 'kimsy'"_qs);
    EXPECT_EQ(DeleteEstimateSql(42, u"kimsy"_qs),
              u"DELETE FROM estimate_master WHERE estim_code = 42 AND estim_insemp = 'kimsy'"_qs);
    // The same column list as kSelect minus estim_receipt_datetime, narrowed to one code.
    EXPECT_EQ(InsertDataSql(7),
              u" SELECT  estim_code, estim_insemp, estim_serial, estim_s_name, estim_date, estim_effectdate, "
              "estim_r_printname, estim_r_name, estim_r_username, estim_s_username, estim_supply, estim_tax, "
              "estim_discount, estim_total, estim_vat, estim_state FROM  estimate_master WHERE 1=1 AND estim_code = 7"_qs);
    // The serial prefix is matched with LIKE and sorted descending, so the first row returned is
    // the highest serial of that day. That is the form SerialAfter below takes as its "highest"
    // argument.
    EXPECT_EQ(NewSerialSql(u"2024-0501"_qs), u" SELECT  estim_serial FROM  estimate_master WHERE 1=1 AND estim_serial"
                                             " LIKE '2024-0501%' ORDER BY  estim_serial DESC"_qs);
}

// One row of a record set with the given columns.
RecordSet oneRow(const std::vector<std::pair<QString, QString>> &values)
{
    std::vector<RecordSet::Column> columns;
    std::vector<QString> row;
    for (const auto &[name, value] : values) {
        // The second member of each column is set to 0 as it stands. Only the names matter here,
        // since the builders read values by column name, not by position.
        columns.push_back({name, 0});
        row.push_back(value);
    }
    RecordSet rs;
    rs.Open(std::move(columns), 1);
    rs.AppendRow(std::move(row));
    // MoveFirst puts the set on its single appended row before the builders read the current row.
    rs.MoveFirst();
    return rs;
}

TEST(EstimateStatements, CopyMasterKeepsTheSourceAndRenewsSerialAuthorAndTimes)
{
    std::vector<std::pair<QString, QString>> v = {
        {u"estim_code"_qs, u"5"_qs}, {u"estim_serial"_qs, u"2024-05010001"_qs}, {u"estim_date"_qs, u"2024-05-01"_qs},
        {u"estim_effectdate"_qs, u"30일"_qs}, {u"estim_supply"_qs, u"2727.27"_qs}, {u"estim_tax"_qs, u"272.73"_qs},
        {u"estim_discount"_qs, u"0.00"_qs}, {u"estim_total"_qs, u"3000.00"_qs}, {u"estim_vat"_qs, u"0"_qs},
        {u"estim_state"_qs, u"계약"_qs}, {u"estim_insemp"_qs, u"leejh"_qs}};
    // Ten memo columns, estim_bigo0 to estim_bigo9, with only the last filled. That one carries a
    // quote and a backslash to exercise escaping.
    for (int i = 0; i <= 9; ++i)
        v.push_back({u"estim_bigo"_qs + QString::number(i), i == 9 ? u"it's\\memo"_qs : QString()});
    // mid(6) strips the "estim_" prefix, so each client and supplier value is its own column name
    // without the prefix. A value out of place in the output then shows which column moved.
    for (const char *c : {"estim_r_printname", "estim_r_name", "estim_r_tel", "estim_r_fax", "estim_r_username",
                          "estim_r_userhp", "estim_r_email", "estim_s_serial", "estim_s_name", "estim_s_captain",
                          "estim_s_addr", "estim_s_uptae", "estim_s_jongmok", "estim_s_tel", "estim_s_username"})
        v.push_back({QString::fromLatin1(c), QString::fromLatin1(c).mid(6)});
    const RecordSet rs = oneRow(v);
    // The copy takes the new serial in place of the source's, and stores the source code 5 in
    // estim_copycode. It writes the given author and time into both the insert and edit pairs.
    // estim_code itself is not inserted. Numbers go in bare, and in the memo one backslash becomes
    // two: it is escaped only for the string, not for LIKE.
    EXPECT_EQ(CopyMasterSql(rs, u"2026-12130003"_qs, 5, u"kimsy"_qs, u"2026-12-13 10:11:12"_qs),
              u" INSERT INTO  estimate_master (  estim_serial, estim_date, estim_effectdate, estim_supply, estim_tax,"
              " estim_discount, estim_total, estim_bigo0, estim_bigo1, estim_bigo2, estim_bigo3, estim_bigo4,"
              " estim_bigo5, estim_bigo6, estim_bigo7, estim_bigo8, estim_bigo9, estim_vat, estim_state,"
              " estim_copycode, estim_insemp, estim_insdate, estim_editemp, estim_editdate, estim_r_printname,"
              " estim_r_name, estim_r_tel, estim_r_fax, estim_r_username, estim_r_userhp, estim_r_email,"
              " estim_s_serial, estim_s_name, estim_s_captain, estim_s_addr, estim_s_uptae, estim_s_jongmok,"
              " estim_s_tel, estim_s_username ) VALUES (  '2026-12130003', '2024-05-01', '30일',  2727.27,  272.73,"
              "  0.00,  3000.00, '', '', '', '', '', '', '', '', '', 'it''s\\\\memo',  0, '계약',  5, 'kimsy',"
              " '2026-12-13 10:11:12', 'kimsy', '2026-12-13 10:11:12', 'r_printname', 'r_name', 'r_tel', 'r_fax',"
              " 'r_username', 'r_userhp', 'r_email', 's_serial', 's_name', 's_captain', 's_addr', 's_uptae',"
              " 's_jongmok', 's_tel', 's_username' )"_qs);

    // The detail row has an empty discount, a name with a double quote, and a memo with a single
    // quote.
    const RecordSet item = oneRow({{u"estid_sort_num"_qs, u"10"_qs}, {u"estid_name"_qs, u"27\" 모니터"_qs},
                                   {u"estid_stand"_qs, u"QHD"_qs}, {u"estid_count"_qs, u"3.00"_qs},
                                   {u"estid_price"_qs, u"1000.00"_qs}, {u"estid_supply"_qs, u"3000.00"_qs},
                                   {u"estid_tax"_qs, u"300.00"_qs}, {u"estid_discount"_qs, u""_qs},
                                   {u"estid_total"_qs, u"3300.00"_qs}, {u"estid_bigo"_qs, u"o'k"_qs}});
    // The new master code 9 replaces the source estim_code. The empty discount is written as 0,
    // the double quote passes unchanged, and the single quote is doubled. The count and prices
    // keep their two decimals as read.
    EXPECT_EQ(CopyDetailSql(item, 9, u"kimsy"_qs, u"2026-12-13 10:11:12"_qs),
              u" INSERT INTO  estimate_detail (  estim_code, estid_sort_num, estid_name, estid_stand, estid_count,"
              " estid_price, estid_supply, estid_tax, estid_discount, estid_total, estid_bigo, estid_insemp,"
              " estid_insdate, estid_editemp, estid_editdate ) VALUES (   9,  10, '27\" 모니터', 'QHD',  3.00,  1000.00,"
              "  3000.00,  300.00,  0,  3300.00, 'o''k', 'kimsy', '2026-12-13 10:11:12', 'kimsy',"
              " '2026-12-13 10:11:12' )"_qs);
}

// Every statement of the records, as the server logs and the peers compare
// them: the column tables build the texts, and the texts stay what they were
// byte for byte.
struct StatementCase
{
    const char *name;
    // The statement as built when the suite is registered, since the builders run inside the
    // Values list.
    QString sql;
    // The exact text it must equal, including its irregular double spaces and column padding.
    QString expected;
};
void PrintTo(const StatementCase &c, std::ostream *os)
{
    *os << c.name;
}
class StatementText : public testing::TestWithParam<StatementCase>
{
};
TEST_P(StatementText, StaysAsItWas)
{
    EXPECT_EQ(GetParam().sql, GetParam().expected);
}

Estimate smallEstimate()
{
    // Only a few fields are set. Amounts left unset appear as 0.00 and unset texts as '' in the
    // statements below. VatMode::Included is written as estim_vat 0, matching VatText("0").
    Estimate e;
    e.code = 42;
    e.date = u"2024-05-15"_qs;
    e.effectDate = u"30일"_qs;
    e.vat = VatMode::Included;
    e.bigo[9] = u"memo"_qs;
    e.rName = u"홍"_qs;
    e.sTel = u"02"_qs;
    return e;
}

EstimateLine smallLine()
{
    EstimateLine l;
    l.code = 55;
    l.name = u"n"_qs;
    l.stand = u"s"_qs;
    // Amount::Parse returns something that must be dereferenced. Its value is written with two
    // decimals, so "3" appears as 3.00.
    l.count = *Amount::Parse(u"3"_qs);
    l.price = *Amount::Parse(u"1000"_qs);
    l.supply = *Amount::Parse(u"3000"_qs);
    l.tax = *Amount::Parse(u"300"_qs);
    l.total = *Amount::Parse(u"3300"_qs);
    // The sort number is not set here, yet DetailUpdateSql writes estid_sort_num = 10. The
    // discount, also unset, is written as 0.00.
    l.bigo = u"b"_qs;
    return l;
}

// LoadDetails orders by estid_sort_num, while SelectDetails and DetailCodes order by estid_code.
// ReceiptTime only sets the time while it is still NULL, so a first receipt time is kept.
// ClientLookup searches all six client columns and groups them, giving one row per distinct
// client. MasterInsert writes state '발행' but no discount column. MasterUpdate writes neither state
// nor discount and matches the author as well as the code.
INSTANTIATE_TEST_SUITE_P(
    Estimate, StatementText,
    testing::Values(
        StatementCase{"LoadMaster", LoadMasterSql(5), u" SELECT  * FROM  estimate_master WHERE 1=1 AND estim_code = 5"_qs},
        StatementCase{"LoadDetails", LoadDetailsSql(5),
                      u" SELECT  * FROM  estimate_detail WHERE 1=1 AND estim_code = 5 ORDER BY  estid_sort_num"_qs},
        StatementCase{"CopiedDetails", SelectDetailsSql(5),
                      u" SELECT  * FROM  estimate_detail WHERE 1=1 AND estim_code = 5 ORDER BY  estid_code"_qs},
        StatementCase{"DetailCodes", DetailCodesSql(5),
                      u" SELECT  estid_code FROM  estimate_detail WHERE 1=1 AND estim_code = 5 ORDER BY  estid_code"_qs},
        StatementCase{"DetailExists", DetailExistsSql(9, 5),
                      u" SELECT  COUNT(*) FROM  estimate_detail WHERE 1=1 AND estid_code = 9 AND estim_code = 5"_qs},
        StatementCase{"MasterBySerial", MasterBySerialSql(u"2024-05010001"_qs),
                      u" SELECT  estim_code FROM  estimate_master WHERE 1=1 AND estim_serial = '2024-05010001'"_qs},
        StatementCase{"Options", OptionsSql(), u" SELECT  * FROM  options"_qs},
        StatementCase{"AttachmentLimit", AttachmentLimitSql(),
                      u"SELECT a.optvalue FROM options AS a WHERE a.optname = '메일전송첨부파일용량(MB)'"_qs},
        StatementCase{"ReceiptTime", ReceiptTimeSql(42),
                      u"UPDATE estimate_master SET estim_receipt_datetime = NOW() WHERE estim_code = 42"
                      " AND estim_receipt_datetime IS NULL"_qs},
        StatementCase{"ClientLookup", ClientSearchSql(u"x"_qs),
                      u" SELECT  estim_r_printname, estim_r_name, estim_r_tel, estim_r_fax, estim_r_username,"
                      " estim_r_userhp FROM  estimate_master WHERE 1=1 AND ( estim_r_printname   LIKE '%x%'"
                      " OR estim_r_name        LIKE '%x%' OR estim_r_tel         LIKE '%x%'"
                      " OR estim_r_fax         LIKE '%x%' OR estim_r_username    LIKE '%x%'"
                      " OR estim_r_userhp      LIKE '%x%' ) GROUP BY  estim_r_printname, estim_r_tel, estim_r_fax,"
                      " estim_r_name, estim_r_username, estim_r_userhp ORDER BY  estim_r_printname, estim_r_tel,"
                      " estim_r_fax, estim_r_name, estim_r_username, estim_r_userhp"_qs},
        StatementCase{"DetailUpdate", DetailUpdateSql(smallLine(), u"kimsy"_qs, u"N"_qs),
                      u" UPDATE  estimate_detail SET  estid_sort_num =  10, estid_name     = 'n',"
                      " estid_stand    = 's', estid_count    =  3.00, estid_price    =  1000.00,"
                      " estid_supply   =  3000.00, estid_tax      =  300.00, estid_discount =  0.00,"
                      " estid_total    =  3300.00, estid_bigo     = 'b', estid_editemp  = 'kimsy',"
                      " estid_editdate = 'N' WHERE 1=1 AND estid_code = 55"_qs},
        StatementCase{"MasterInsert", MasterInsertSql(smallEstimate(), u"S"_qs, u"kimsy"_qs, u"N"_qs),
                      u" INSERT INTO  estimate_master (  estim_serial, estim_date, estim_effectdate, estim_supply,"
                      " estim_tax, estim_total, estim_bigo0, estim_bigo1, estim_bigo2, estim_bigo3, estim_bigo4,"
                      " estim_bigo5, estim_bigo6, estim_bigo7, estim_bigo8, estim_bigo9, estim_vat, estim_state,"
                      " estim_insemp, estim_insdate, estim_editemp, estim_editdate, estim_r_printname, estim_r_name,"
                      " estim_r_tel, estim_r_fax, estim_r_username, estim_r_userhp, estim_r_email, estim_s_serial,"
                      " estim_s_name, estim_s_captain, estim_s_addr, estim_s_uptae, estim_s_jongmok, estim_s_tel,"
                      " estim_s_username ) VALUES (  'S', '2024-05-15', '30일',  0.00,  0.00,  0.00, '', '', '', '',"
                      " '', '', '', '', '', 'memo',  0, '발행', 'kimsy', 'N', 'kimsy', 'N', '', '홍', '', '', '',"
                      " '', '', '', '', '', '', '', '', '02', '' )"_qs},
        StatementCase{"MasterUpdate", MasterUpdateSql(smallEstimate(), u"kimsy"_qs, u"N"_qs),
                      u" UPDATE  estimate_master SET  estim_date         = '2024-05-15', estim_effectdate   = '30일',"
                      " estim_supply       = 0.00, estim_tax          = 0.00, estim_total        = 0.00,"
                      " estim_bigo0        = '', estim_bigo1        = '', estim_bigo2        = '',"
                      " estim_bigo3        = '', estim_bigo4        = '', estim_bigo5        = '',"
                      " estim_bigo6        = '', estim_bigo7        = '', estim_bigo8        = '',"
                      " estim_bigo9        = 'memo', estim_vat = 0, estim_editemp      = 'kimsy',"
                      " estim_editdate     = 'N', estim_r_printname  = '', estim_r_name       = '홍',"
                      " estim_r_tel        = '', estim_r_fax        = '', estim_r_username   = '',"
                      " estim_r_userhp     = '', estim_r_email      = '', estim_s_serial     = '',"
                      " estim_s_name       = '', estim_s_captain    = '', estim_s_addr       = '',"
                      " estim_s_uptae      = '', estim_s_jongmok    = '', estim_s_tel        = '02',"
                      " estim_s_username   = '' WHERE 1=1 AND estim_code = 42 AND estim_insemp = 'kimsy'"_qs}),
    [](const testing::TestParamInfo<StatementCase> &i) { return std::string(i.param.name); });

// The grids are filled by position from these tables: each names its grid
// column once, and the list's stands in grid order.
TEST(GridColumns, ListAndLookupNameEachGridColumnOnce)
{
    // Each list column must equal its index plus one. The list grid is therefore numbered from 1,
    // in order, with no gaps.
    for (size_t i = 0; i < kListGrid.size(); ++i)
        EXPECT_EQ(kListGrid[i].col, int(i) + 1) << kListGrid[i].sql;
    std::set<int> lookup;
    for (const GridColumn &c : kClientGrid)
        lookup.insert(c.col);
    // Distinct values whose count is kClientColumns, whose least is 1 and whose greatest is
    // kClientColumns can only be exactly 1 through kClientColumns. So every lookup grid column is
    // named.
    EXPECT_EQ(lookup.size(), size_t(kClientColumns));
    EXPECT_EQ(*lookup.begin(), 1);
    EXPECT_EQ(*lookup.rbegin(), kClientColumns);
}

// ---- value forms ------------------------------------------------------------

struct NumberCase
{
    const char *name;
    QString text;
    QString sql;
};
void PrintTo(const NumberCase &c, std::ostream *os)
{
    *os << c.name;
}
class SqlNumberForm : public testing::TestWithParam<NumberCase>
{
};
TEST_P(SqlNumberForm, LeadingNumberOnly)
{
    // SqlNumber reads the leading number of the text and writes that number back, not the text.
    // ".5" gives "0.5", "3." gives "3", and empty or non-numeric text gives "0".
    EXPECT_EQ(SqlNumber(GetParam().text), GetParam().sql);
}
// "12.5kg" and "1; DROP TABLE x" show that reading stops at the first character that cannot
// continue the number. The fraction case shows that all twelve decimals survive.
INSTANTIATE_TEST_SUITE_P(Estimate, SqlNumberForm,
                         testing::Values(NumberCase{"Whole", u"1000"_qs, u"1000"_qs},
                                         NumberCase{"Fraction", u"909.090909090909"_qs, u"909.090909090909"_qs},
                                         NumberCase{"EmptyIsZero", QString(), u"0"_qs},
                                         NumberCase{"TextIsZero", u"abc"_qs, u"0"_qs},
                                         NumberCase{"StopsAtUnit", u"12.5kg"_qs, u"12.5"_qs},
                                         NumberCase{"StopsAtStatement", u"1; DROP TABLE x"_qs, u"1"_qs},
                                         NumberCase{"Negative", u"-3"_qs, u"-3"_qs},
                                         NumberCase{"LeadingPoint", u".5"_qs, u"0.5"_qs},
                                         NumberCase{"TrailingPoint", u"3."_qs, u"3"_qs}),
                         [](const testing::TestParamInfo<NumberCase> &i) { return std::string(i.param.name); });

TEST(EstimateStates, DoubleClickCycleColoursAndVatText)
{
    // An empty state starts at '발행'. The two known states then alternate.
    EXPECT_EQ(NextState(QString()), u"발행"_qs);
    EXPECT_EQ(NextState(u"발행"_qs), u"계약"_qs);
    EXPECT_EQ(NextState(u"계약"_qs), u"발행"_qs);
    // Any state outside the two known ones is returned unchanged.
    EXPECT_EQ(NextState(u"보류"_qs), u"보류"_qs);
    // Each known state maps to its colour value, and an empty state gives no colour at all rather
    // than 0.
    EXPECT_EQ(StateColor(u"계약"_qs), std::optional<long>(255));
    EXPECT_EQ(StateColor(u"발행"_qs), std::optional<long>(0));
    EXPECT_EQ(StateColor(QString()), std::nullopt);
    // Only "0" and "1" have a text; any other code, including empty, gives an empty string.
    EXPECT_EQ(VatText(u"0"_qs), u"포함"_qs);
    EXPECT_EQ(VatText(u"1"_qs), u"별도"_qs);
    EXPECT_EQ(VatText(u"2"_qs), QString());
    EXPECT_EQ(VatText(QString()), QString());
}

struct SerialCase
{
    const char *name;
    // The highest serial already used for the day, or empty when there is none.
    QString highest;
    QString next;
};
void PrintTo(const SerialCase &c, std::ostream *os)
{
    *os << c.name;
}
class SerialNumbers : public testing::TestWithParam<SerialCase>
{
};
TEST_P(SerialNumbers, HighestOfTheDayPlusOne)
{
    // The prefix is the year, a dash, then month and day as four digits, so 1 May 2024 gives
    // "2024-0501".
    const QString prefix = SerialPrefix(QDate(2024, 5, 1));
    ASSERT_EQ(prefix, u"2024-0501"_qs);
    // The last four digits of the highest serial are increased by one and zero-padded after the
    // prefix, and an empty highest gives 0001. For 9999 the sum 10000 is cut to four digits,
    // giving 1000.
    EXPECT_EQ(SerialAfter(prefix, GetParam().highest), GetParam().next);
}
INSTANTIATE_TEST_SUITE_P(Estimate, SerialNumbers,
                         testing::Values(SerialCase{"FirstOfTheDay", QString(), u"2024-05010001"_qs},
                                         SerialCase{"Next", u"2024-05010001"_qs, u"2024-05010002"_qs},
                                         SerialCase{"CarriesIntoTens", u"2024-05010009"_qs, u"2024-05010010"_qs},
                                         SerialCase{"FourDigits", u"2024-05010999"_qs, u"2024-05011000"_qs},
                                         SerialCase{"FifthDigitIsCut", u"2024-05019999"_qs, u"2024-05011000"_qs}),
                         [](const testing::TestParamInfo<SerialCase> &i) { return std::string(i.param.name); });

} // namespace
