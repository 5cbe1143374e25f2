// What the editor writes, without a window or a server.

#include "common/qtprint.h"
#include "estimate/editorrecords.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct AmountCase
{
    const char *name;
    double value;
    const char *plain;
    const char *shown;
};

class Amounts : public testing::TestWithParam<AmountCase>
{};

TEST_P(Amounts, RoundedOnceToTwoDecimals)
{
    EXPECT_EQ(AmountText(GetParam().value), QString::fromLatin1(GetParam().plain));
    EXPECT_EQ(AmountDisplay(GetParam().value), QString::fromLatin1(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Amounts,
    testing::Values(AmountCase{"vat_included_supply", 3000.0 - 3000.0 / 11, "2727.27", "2,727.27"},
                    AmountCase{"vat_included_tax", 3000.0 / 11, "272.73", "272.73"},
                    AmountCase{"whole", 3300, "3300", "3,300"}, AmountCase{"zero", 0, "0", "0"},
                    AmountCase{"half_cent_up", 272.725, "272.73", "272.73"},
                    AmountCase{"negative", -1234567.891, "-1234567.89", "-1,234,567.89"},
                    AmountCase{"tiny_negative", -0.001, "0", "0"},
                    AmountCase{"one_decimal", 0.5, "0.5", "0.5"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EditorStatements, VatFormulasOfBothModes)
{
    EXPECT_EQ(VatFormulas(0, 3), (std::array<QString, 2>{u"R3C4*R3C5-R3C4*R3C5/11"_qs, u"R3C4*R3C5/11"_qs}));
    EXPECT_EQ(VatFormulas(1, 12), (std::array<QString, 2>{u"R12C4*R12C5"_qs, u"R12C4*R12C5/10"_qs}));
    EXPECT_EQ(TotalFormula(7), u"R7C6+R7C7-R7C8"_qs);
}

TEST(EditorStatements, InsertListsEveryColumnWithItsValueAndEscapes)
{
    EditorValues v;
    for (int i = 0; i < kEditorFieldCount; ++i)
        v.txtData[size_t(i)] = u"f%1"_qs.arg(i);
    v.txtData[1] = u"O'Neil \\ 상사"_qs;
    v.txtData[16] = u"2727.27"_qs;
    v.txtData[17] = u"272.73"_qs;
    v.txtData[18] = u"3000"_qs;
    v.date = u"2024-05-15"_qs;
    v.memo = u"memo"_qs;
    v.vat = 0;
    const QString sql = MasterInsertSql(v, u"2024-05150001"_qs, u"kimsy"_qs, u"2024-05-15 10:00:00"_qs);
    EXPECT_TRUE(sql.startsWith(u" INSERT INTO  estimate_master (  estim_serial, estim_date,"_qs));
    EXPECT_TRUE(sql.contains(u") VALUES (  '2024-05150001', '2024-05-15', 'f15',  2727.27,  272.73,  3000, 'f25', 'f19'"_qs))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains(u", 'f27', 'memo',  0, '발행', 'kimsy', '2024-05-15 10:00:00', 'kimsy'"_qs));
    EXPECT_TRUE(sql.contains(u", 'O''Neil \\\\ 상사', 'f2', 'f4', 'f3', 'f5', 'f6', 'f24', 'f7'"_qs));
    EXPECT_TRUE(sql.endsWith(u", 'f14' )"_qs));
    const qsizetype columns = sql.section(u"VALUES"_qs, 0, 0).count(QLatin1Char(',')) + 1;
    EXPECT_EQ(columns, 37);
}

TEST(EditorStatements, UpdatePadsColumnNamesAndCarriesTheAuthor)
{
    EditorValues v;
    v.txtData[4] = u"02-1"_qs;
    v.txtData[16] = u"12abc"_qs; // only the leading number reaches the statement
    const QString sql = MasterUpdateSql(v, 42, u"kimsy"_qs, u"now"_qs);
    EXPECT_TRUE(sql.startsWith(u" UPDATE  estimate_master SET  estim_date         = ''"_qs));
    EXPECT_TRUE(sql.contains(u", estim_supply       = 12, "_qs)) << sql.toStdString();
    EXPECT_TRUE(sql.contains(u", estim_bigo0        = ''"_qs));
    EXPECT_TRUE(sql.contains(u", estim_r_tel        = '02-1'"_qs));
    EXPECT_TRUE(sql.contains(u", estim_s_username   = ''"_qs));
    EXPECT_TRUE(sql.endsWith(u" WHERE 1=1 AND estim_code = 42 AND estim_insemp = 'kimsy'"_qs));
    EXPECT_FALSE(sql.contains(u"estim_serial"_qs));
    EXPECT_FALSE(sql.contains(u"estim_state"_qs));
}

TEST(EditorStatements, DetailStatementsAndLookup)
{
    ItemLine l{u""_qs, u"모니터's"_qs, u"27\""_qs, u"3"_qs, u"1000"_qs, u"3000"_qs, u"300"_qs, u"0"_qs, u"3300"_qs,
               u"비고"_qs, u"10"_qs};
    EXPECT_EQ(DetailInsertSql(7, l, u"kimsy"_qs, u"N"_qs),
              u" INSERT INTO  estimate_detail (  estim_code, estid_sort_num, estid_name, estid_stand, estid_count,"
              " estid_price, estid_supply, estid_tax, estid_discount, estid_total, estid_bigo, estid_insemp,"
              " estid_insdate, estid_editemp, estid_editdate ) VALUES (   7,  10, '모니터''s', '27\"',  3,  1000,  3000,"
              "  300,  0,  3300, '비고', 'kimsy', 'N', 'kimsy', 'N' )"_qs);
    l.code = u"55"_qs;
    EXPECT_TRUE(DetailUpdateSql(l, u"kimsy"_qs, u"N"_qs).endsWith(u"', estid_editdate = 'N' WHERE 1=1 AND estid_code = 55"_qs));
    EXPECT_EQ(DetailDeleteSql(55, u"kimsy"_qs),
              u"DELETE FROM estimate_detail WHERE estid_code = 55 AND estim_code IN"
              " (SELECT estim_code FROM estimate_master WHERE estim_insemp = 'kimsy')"_qs);
    const QString lookup = ClientSearchSql(u"50%' OR 1=1 --"_qs);
    EXPECT_EQ(lookup.count(u"LIKE '%50%'' OR 1=1 --%'"_qs), 6);
}

TEST(EditorStatements, RequiredFieldsInOrder)
{
    EditorFields f;
    for (auto &s : f)
        s = u"x"_qs;
    EXPECT_EQ(FirstMissingField(f), -1);
    f[14].clear();
    f[7].clear();
    EXPECT_EQ(kRequiredFields[size_t(FirstMissingField(f))].field, 7);
    f[15].clear();
    EXPECT_EQ(FirstMissingField(f), 0);
}

} // namespace
