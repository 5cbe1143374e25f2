// The transaction statement through a recording surface: the blue form in
// centimetres and inches, the black data in rows and columns, and the rules
// of its fields.

#include "common/testenv.h"
#include "print/printengine.h"
#include "print/printestimate.h"
#include "print/printstatement.h"
#include "app/globals.h"
#include "app/settings.h"
#include "text/cp949.h"

#include <QFile>

namespace {

EstimateLine Item(const QString &name, double count, double price)
{
    EstimateLine l;
    l.name = name;
    l.count = Amount::FromCents(std::llround(count * 100));
    l.price = Amount::FromCents(std::llround(price * 100));
    return l;
}

// The editor's estimate: supplier, recipient and lines 품목1.. with count i
// and price 1000, VAT on top.
Estimate Sheet(int lines = 3)
{
    Estimate s;
    s.date = QStringLiteral("2026-07-15");
    s.sSerial = QStringLiteral("214-86-55021");
    s.sName = QStringLiteral("오르빈소프트(주)");
    s.sCaptain = QStringLiteral("한도현");
    s.sAddr = QStringLiteral("서울특별시 금천구 가산디지털1로 145");
    s.sUptae = QStringLiteral("서비스");
    s.sJongmok = QStringLiteral("소프트웨어");
    s.sTel = QStringLiteral("02-2108-4400");
    s.rPrintName = QStringLiteral("한빛정밀(주)");
    s.rName = QStringLiteral("박지훈");
    // Counting from 1 gives the names 품목1, 품목2, … and amounts 1,000, 2,000, …; Sheet(0) leaves no
    // lines for tests that add their own.
    for (int i = 1; i <= lines; ++i)
        s.lines.push_back(Item(QStringLiteral("품목%1").arg(i), i, 1000));
    // Called after the lines so the totals cover them: Sheet(3) gives 6,000 plus 600 VAT, 6,600 in
    // all.
    s.Recompute();
    return s;
}

// Each test prints into its own RecordingSurface, inside the test home that home provides.
class StatementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Puts the seal image where the statement looks for it; the seal test counts exactly one
        // picture drawn from it.
        QFile::copy(testenv::SourceDir() + QStringLiteral("/config/seal.png"), home.File(QStringLiteral("seal.png")));
    }

    void Print(const Estimate &s, bool printer = false)
    {
        // A fresh surface on every call, so Find and TextsAtRow only ever see the last print;
        // printer is passed to the surface and changes the output, e.g. whether the title is bold.
        rec = std::make_unique<RecordingSurface>(printer);
        ASSERT_TRUE(PrintStatement(rec.get(), s));
    }

    const RecordingSurface::Op *Find(const QString &text) const { return rec->FindText(text); }

    // Rows map to y as row / 6 and columns to x as col / 15 (inches), so Row 17.8 is y 2.96667;
    // the tight tolerance only matches texts placed exactly on the row.
    std::vector<const RecordingSurface::Op *> TextsAtRow(double row) const
    {
        std::vector<const RecordingSurface::Op *> out;
        for (const auto *op : rec->Texts())
            if (std::abs(op->y - row / 6) < 1e-9)
                out.push_back(op);
        return out;
    }

    testenv::Home home;
    std::unique_ptr<RecordingSurface> rec;
};

// Lines sit two rows apart from Row 17.8; with three lines the fourth row, 23.8, must stay empty.
TEST_F(StatementTest, ThreeLinesAtRows178198218)
{
    Print(Sheet(3));
    const double rows[] = {17.8, 19.8, 21.8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto *name = Find(QStringLiteral("품목%1").arg(i + 1));
        ASSERT_TRUE(name);
        EXPECT_NEAR(name->y, (rows[i] - 0.1 + 0.2) / 6, 1e-9); // one line: Row - 0.1 + 0.2
        EXPECT_NEAR(name->x, 6.0 / 15, 1e-9);
        EXPECT_EQ(name->fontSize, 10);
        EXPECT_EQ(name->color, 0);
        // The four numbers in their fields at Cols 54, 71, 83.5 and 99.5.
        std::vector<double> cols;
        // The name sits 0.1 row below the row itself, so only the four numbers are collected; they
        // are compared in recording order, left to right.
        for (const auto *op : TextsAtRow(rows[i]))
            cols.push_back(op->x * 15);
        ASSERT_EQ(cols.size(), 4u);
        EXPECT_NEAR(cols[0], 54, 1e-9);
        EXPECT_NEAR(cols[1], 71, 1e-9);
        EXPECT_NEAR(cols[2], 83.5, 1e-9);
        EXPECT_NEAR(cols[3], 99.5, 1e-9);
    }
    EXPECT_TRUE(TextsAtRow(23.8).empty());
    // The surface is left in inch mode once the statement is done.
    EXPECT_EQ(rec->ScaleMode, ScaleModes::Inch);
}

// One font-size setting: the text saved under 거래명세표_상품명폰트크기, the size expected on the name, and
// the pieces the name is expected to break into.
struct NameSizeCase
{
    const char *name;
    QString setting; // empty: absent
    double size;
    QStringList printed;
};

// Lets gtest show the case by its name.
void PrintTo(const NameSizeCase &c, std::ostream *os) { *os << c.name; }

class NameSizeTest : public StatementTest, public testing::WithParamInterface<NameSizeCase>
{
};

TEST_P(NameSizeTest, SizeAndWrap)
{
    // An empty setting skips the save, which is the Absent case.
    if (!GetParam().setting.isEmpty())
        SaveSetting(g_sAppTitle, QStringLiteral("Config"), QStringLiteral("거래명세표_상품명폰트크기"),
                    GetParam().setting);
    Estimate s = Sheet(0);
    // 30 syllables: 60 bytes, two lines at every width.
    const QString name = QStringLiteral("가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노");
    s.lines.push_back(Item(name, 1, 1));
    Print(s);
    QStringList printed;
    for (const auto *op : rec->Texts())
        if (name.startsWith(op->text) || (!op->text.isEmpty() && name.contains(op->text) && op->x == 6.0 / 15)) {
            printed << op->text;
            EXPECT_EQ(op->fontSize, GetParam().size) << op->text.toStdString();
        }
    // At 10 pt the first piece is 21 syllables (42 bytes), at 8 pt 24 (48 bytes), at 12 pt 18 (36
    // bytes); text, zero and negative settings fall back to 10.
    EXPECT_EQ(printed, GetParam().printed);
    // The same setting read directly, so the rule holds outside printing as well.
    EXPECT_EQ(StatementNameSize(), int(GetParam().size));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, NameSizeTest,
    testing::Values(
        NameSizeCase{"Absent", QString(), 10,
                     {QStringLiteral("가나다라마바사아자차카타파하거너더러머버서"), QStringLiteral("어저처커터퍼허고노")}},
        NameSizeCase{"Eight", QStringLiteral("8"), 8,
                     {QStringLiteral("가나다라마바사아자차카타파하거너더러머버서어저처"), QStringLiteral("커터퍼허고노")}},
        NameSizeCase{"Twelve", QStringLiteral("12"), 12,
                     {QStringLiteral("가나다라마바사아자차카타파하거너더러"), QStringLiteral("머버서어저처커터퍼허고노")}},
        NameSizeCase{"NotANumber", QStringLiteral("abc"), 10,
                     {QStringLiteral("가나다라마바사아자차카타파하거너더러머버서"), QStringLiteral("어저처커터퍼허고노")}},
        NameSizeCase{"Zero", QStringLiteral("0"), 10,
                     {QStringLiteral("가나다라마바사아자차카타파하거너더러머버서"), QStringLiteral("어저처커터퍼허고노")}},
        NameSizeCase{"Negative", QStringLiteral("-3"), 10,
                     {QStringLiteral("가나다라마바사아자차카타파하거너더러머버서"), QStringLiteral("어저처커터퍼허고노")}}),
    [](const auto &info) { return std::string(info.param.name); });

// Of four 42-byte pieces only the first two are printed, and two lines start 0.3 row above the row
// where one line sits 0.2 below it.
TEST_F(StatementTest, ALongNameShowsItsFirstTwoLines)
{
    Estimate s = Sheet(0);
    const QString name = QString(QStringLiteral("가")).repeated(70); // 140 bytes: four lines at 42
    s.lines.push_back(Item(name, 1, 1));
    Print(s);
    int lines = 0;
    for (const auto *op : rec->Texts())
        if (!op->text.isEmpty() && op->text.count(QStringLiteral("가")) == op->text.size()) {
            ++lines;
            EXPECT_EQ(ByteLen(op->text), 42);
        }
    EXPECT_EQ(lines, 2);
    const auto *first = rec->FindText(QString(QStringLiteral("가")).repeated(21));
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->y, (17.8 - 0.1 - 0.3) / 6, 1e-9);
}

// Nine syllables (18 bytes) print at 13 pt; one more ASCII letter (19 bytes) drops the trade name
// to 10 pt, at the same place, Col 63, Row 10.
TEST_F(StatementTest, RecipientTradeNameSize)
{
    for (const auto &[name, size] : {std::pair{QStringLiteral("가나다라마바사아자"), 13.0},
                                     std::pair{QStringLiteral("가나다라마바사아자A"), 10.0}}) {
        Estimate s = Sheet(0);
        s.rPrintName = name;
        Print(s);
        const auto *op = Find(name);
        ASSERT_TRUE(op) << name.toStdString();
        EXPECT_EQ(op->fontSize, size) << name.toStdString();
        EXPECT_NEAR(op->x, 63.0 / 15, 1e-9);
        EXPECT_NEAR(op->y, 10.0 / 6, 1e-9);
    }
}

struct AddressCase
{
    const char *name;
    QString address;
    QStringList lines;
};

void PrintTo(const AddressCase &c, std::ostream *os) { *os << c.name; }

class AddressTest : public StatementTest, public testing::WithParamInterface<AddressCase>
{
};

TEST_P(AddressTest, OneOrTwoLinesAndNothingLost)
{
    // The split is checked on its own first, then its placement: line i at Row 11.5 + i, Col 13.
    EXPECT_EQ(StatementAddressLines(GetParam().address), GetParam().lines);
    Estimate s = Sheet(0);
    s.sAddr = GetParam().address;
    Print(s);
    for (int i = 0; i < GetParam().lines.size(); ++i) {
        const auto *op = Find(GetParam().lines[i]);
        ASSERT_TRUE(op) << i;
        EXPECT_NEAR(op->y, (11.5 + i) / 6, 1e-9);
        EXPECT_NEAR(op->x, 13.0 / 15, 1e-9);
    }
}

// In Longer the first line is 37 bytes ending in the blank after the comma: ten bytes for 서울특별시,
// six for 금천구, twelve for 가산디지털1로, five for "145, " and four blanks between words.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressTest,
    testing::Values(
        // 37 bytes exactly (trailing blanks removed first).
        AddressCase{"ThirtySevenBytes", QStringLiteral("서울특별시 금천구 가산디지털1로 14   "),
                    {QStringLiteral("서울특별시 금천구 가산디지털1로 14")}},
        AddressCase{"Longer", QStringLiteral("서울특별시 금천구 가산디지털1로 145, 8층 801호"),
                    {QStringLiteral("서울특별시 금천구 가산디지털1로 145, "), QStringLiteral("8층 801호")}},
        // Bytes 37 and 38 are 가: it moves to the second line whole (the
        // last B - 37 bytes would have begun inside it and dropped it).
        AddressCase{"SyllableAcrossByte37", QStringLiteral("서울특별시 금천구 가산디지털1로 145 가산동"),
                    {QStringLiteral("서울특별시 금천구 가산디지털1로 145 "), QStringLiteral("가산동")}}),
    [](const auto &info) { return std::string(info.param.name); });

// Groups are joined with commas, then padded on the left to the width; 1,250 cents (12.50) rounds
// to 13.
TEST(StatementRules, NumbersArePaddedToTheirFieldWidth)
{
    EXPECT_EQ(StatementNumber(Amount::FromUnits(1234567), 9), QStringLiteral("1,234,567"));
    EXPECT_EQ(StatementNumber(Amount::FromUnits(12), 9), QStringLiteral("       12"));
    EXPECT_EQ(StatementNumber(Amount::FromCents(1250), 9), QStringLiteral("       13"));
    EXPECT_EQ(StatementNumber(Amount::FromUnits(3300000), 16), QStringLiteral("       3,300,000"));
    // Wider than its field: cut to the field (LPad).
    EXPECT_EQ(StatementNumber(Amount::FromUnits(1234567890), 9), QStringLiteral("1,234,567"));
    EXPECT_EQ(StatementNameWrap(7), 58);
    EXPECT_EQ(StatementNameWrap(9), 48);
    EXPECT_EQ(StatementNameWrap(11), 36);
    EXPECT_EQ(StatementNameWrap(13), 42);
}

// The footer is placed in form units, 13.8 and 27.8, in the form colour at 9 pt; the setting 1
// removes it and 0 brings it back.
TEST_F(StatementTest, FooterOnAndOff)
{
    const QString footer = QStringLiteral("프로그램·양식지 문의 02-2108-4400");
    Print(Sheet());
    const auto *op = Find(footer);
    ASSERT_TRUE(op);
    EXPECT_DOUBLE_EQ(op->x, 13.8);
    EXPECT_DOUBLE_EQ(op->y, 27.8);
    EXPECT_EQ(op->color, kStatementFormColor);
    EXPECT_EQ(op->fontSize, 9);

    SaveSetting(QStringLiteral("Orvin공통"), QStringLiteral("양식인쇄"), QStringLiteral("명세표A4전체PR제거"),
                QStringLiteral("1"));
    Print(Sheet());
    EXPECT_FALSE(Find(footer));
    SaveSetting(QStringLiteral("Orvin공통"), QStringLiteral("양식인쇄"), QStringLiteral("명세표A4전체PR제거"),
                QStringLiteral("0"));
    Print(Sheet());
    EXPECT_TRUE(Find(footer));
}

TEST_F(StatementTest, BlueFormBlackDataAndTheSeal)
{
    // The printer surface: the title is bold here, unlike the page-picture print below.
    Print(Sheet(), true);
    const auto *title = Find(QStringLiteral("거 래 명 세 표"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->color, kStatementFormColor);
    EXPECT_TRUE(title->bold);
    EXPECT_DOUBLE_EQ(title->x, 7.8);
    EXPECT_DOUBLE_EQ(title->y, 2.3);
    EXPECT_EQ(title->fontName, QStringLiteral("돋움체"));
    // Every line the form draws is a box in the form colour.
    for (const auto *l : rec->Lines()) {
        EXPECT_EQ(l->color, kStatementFormColor);
        EXPECT_EQ(l->kind, RecordingSurface::OpKind::Box);
    }
    // Data: black, in 돋움체, the registration number bold at 14 pt.
    const auto *serial = Find(QStringLiteral("214-86-55021"));
    ASSERT_TRUE(serial);
    EXPECT_EQ(serial->color, 0);
    EXPECT_TRUE(serial->bold);
    EXPECT_EQ(serial->fontSize, 14);
    EXPECT_EQ(serial->fontName, QStringLiteral("돋움체"));
    EXPECT_NEAR(serial->y, 8.0 / 6, 1e-9);
    // The sheet's date 2026-07-15 is printed in year, month and day words.
    const auto *date = Find(QStringLiteral("2026년 07월 15일"));
    ASSERT_TRUE(date);
    EXPECT_NEAR(date->x, 14.0 / 15, 1e-9);
    // Totals: bold, 16-byte fields at Row 64.
    const auto *total = Find(QStringLiteral("           6,600"));
    ASSERT_TRUE(total);
    EXPECT_TRUE(total->bold);
    EXPECT_EQ(total->fontSize, 11);
    EXPECT_NEAR(total->x, 49.7 / 15, 1e-9);
    EXPECT_NEAR(total->y, 64.0 / 6, 1e-9);

    // The seal is the only picture: at Col 44.6, Row 8.2 and 0.7 in wide.
    int pictures = 0;
    for (const auto &op : rec->ops)
        if (op.kind == RecordingSurface::OpKind::Picture) {
            ++pictures;
            EXPECT_NEAR(op.x, 44.6 / 15, 1e-9);
            EXPECT_NEAR(op.y, 8.2 / 6, 1e-9);
            EXPECT_NEAR(op.x2 - op.x, 0.7, 1e-6);
        }
    EXPECT_EQ(pictures, 1);
}

TEST_F(StatementTest, FormWidthsAndRulesOnThePagePicture)
{
    Print(Sheet());
    // Looks up the width of the line with exactly these ends; -1 when none matches, so a moved
    // line fails the check.
    auto width = [this](double x1, double y1, double x2, double y2) {
        for (const auto *l : rec->Lines())
            if (std::abs(l->x - x1) < 1e-9 && std::abs(l->y - y1) < 1e-9 && std::abs(l->x2 - x2) < 1e-9
                && std::abs(l->y2 - y2) < 1e-9)
                return l->width;
        return -1;
    };
    EXPECT_EQ(width(0.8, 3.1, 19.3, 27.7), 2); // outer frame: 3 -> 2
    EXPECT_EQ(width(0.8, 2.2, 7.1, 3.1), 1);   // date box: 2 -> 1
    EXPECT_EQ(width(8.8, 6.5, 8.8, 24.95), 1); // item column rule
    // Twenty item-row rules in inches, 1/3 in apart.
    int rules = 0;
    // Item-row rules are told apart by their ends, 0.31 to 7.59 in; the first lies at 20/6 - 0.14
    // = 3.1933 in and each next one two rows lower.
    for (const auto *l : rec->Lines())
        if (l->x == 0.31 && l->x2 == 7.59) {
            EXPECT_NEAR(l->y, (20 + 2 * rules) / 6.0 - 0.14, 1e-9);
            ++rules;
        }
    EXPECT_EQ(rules, 20);
    EXPECT_FALSE(Find(QStringLiteral("거 래 명 세 표"))->bold);
}

TEST_F(StatementTest, TotalsFromTheAmountsAndAnEmptyRemarkLeavesItsBandEmpty)
{
    // The same sheet is printed twice, the second time with a remark added.
    Estimate s = Sheet(2); // 1,000 + 2,000, VAT 300
    Print(s);
    QStringList totals;
    for (const auto *op : TextsAtRow(64))
        totals << op->text;
    EXPECT_EQ(totals, QStringList({QStringLiteral("           3,000"), QStringLiteral("             300"),
                                   QStringLiteral("           3,300")}));
    // With bigo[7] empty nothing is printed on Row 61; once it is set, exactly one text appears
    // there at Col 14.
    EXPECT_TRUE(TextsAtRow(61).empty());
    s.bigo[7] = QStringLiteral("입금계좌: 한빛은행 301-22-118840");
    Print(s);
    ASSERT_EQ(TextsAtRow(61).size(), 1u);
    EXPECT_NEAR(TextsAtRow(61)[0]->x, 14.0 / 15, 1e-9);
}

} // namespace
