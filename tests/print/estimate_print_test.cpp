// The estimate page against the test server, read back through a recording
// surface: where each picture, rule, caption and data field lands.

#include "printdb.h"

#include "print/printengine.h"
#include "print/printestimate.h"
#include "text/cp949.h"

using namespace printtest;

namespace {

// Row pitch of the item table: 86 mm in 12 rows, about 7.1667 mm, so the table runs from y 112 to
// 112 + 12 × kRow = 198.
constexpr double kRow = 86.0 / 12;

// Rounds to whole cents before formatting, as the stored amounts are, so the expected text matches
// the printed one: 2.5 becomes 250 cents.
QString Formatted(double value)
{
    return FormatAmount(Amount::FromCents(std::llround(value * 100)));
}

class EstimatePrintTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The admin connection stores the fixtures and deletes them afterwards; without it the
        // test stops here.
        admin = testenv::AdminConnection(QStringLiteral("vorn_inhouse"));
        ASSERT_TRUE(admin) << "test server not reachable";
        ASSERT_TRUE(estimatetest::Connect(QStringLiteral("kimsy")));
    }
    void TearDown() override
    {
        // Removes every estimate whose serial starts with 1998-, the year the stored fixtures
        // carry (NO. 1998-07150001); skipped when no admin connection was made.
        if (admin)
            admin->query(QStringLiteral("DELETE FROM estimate_master WHERE estim_serial LIKE '1998-%'"), true);
        DBClose();
    }

    // Prints the stored estimate on a page-picture recording surface.
    void Print(const StoredEstimate &e, const QString &note = QString(), bool printer = false, long lw = 1)
    {
        // A fresh surface each call, so a second Print in one test sees only its own output.
        rec = std::make_unique<RecordingSurface>(printer);
        // Store writes the estimate through the admin connection and returns its code; lw is the
        // line width handed to the print.
        ASSERT_TRUE(PrintEstimate(rec.get(), Store(*admin, e), lw, note).ok());
    }

    const RecordingSurface::Op &Text(const QString &text)
    {
        const RecordingSurface::Op *op = rec->FindText(text);
        // A missing text is a non-fatal failure: the test goes on, and the static empty op gives
        // the caller's checks something to compare against.
        if (!op)
            ADD_FAILURE() << "not printed: " << text.toStdString();
        static const RecordingSurface::Op none;
        return op ? *op : none;
    }

    // Width of text at a size on the recording surface.
    double Width(const QString &text, double size)
    {
        // A fresh surface with its default font at the given size, the measure the layout centres
        // and right-aligns by.
        RecordingSurface m;
        m.FontSize = size;
        return m.TextWidth(text);
    }

    // The texts printed at y (several fields may show the same number).
    std::vector<const RecordingSurface::Op *> TextsAt(const QString &text, double y)
    {
        std::vector<const RecordingSurface::Op *> out;
        // Exact y within 1e-9; every match is returned, since a price and its supply can be the
        // same number.
        for (const auto *op : rec->Texts())
            if (op->text == text && std::abs(op->y - y) < 1e-9)
                out.push_back(op);
        return out;
    }

    // Vertical rules at x starting at y (the item columns start at 105,
    // the total row's at 198).
    std::vector<const RecordingSurface::Op *> RulesAt(double x, double y = 105)
    {
        std::vector<const RecordingSurface::Op *> out;
        // Only vertical Line ops starting exactly at y; boxes and horizontal rules are left out.
        for (const auto *op : rec->Lines())
            if (op->kind == RecordingSurface::OpKind::Line && op->x == x && op->x2 == x && op->y == y)
                out.push_back(op);
        return out;
    }

    PrintHome home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
    // The surface of the last Print call, read by Text, TextsAt and RulesAt.
    std::unique_ptr<RecordingSurface> rec;
};

TEST_F(EstimatePrintTest, WithoutLinesTheMarkerTakesTheFirstRow)
{
    Print(StoredEstimate());
    const auto &marker = Text(QStringLiteral("~ 이하여백 ~"));
    // The first row's text line: 112 + 2.
    EXPECT_DOUBLE_EQ(marker.y, 114);
    // Centred in the name column from x 18 to 68.5, a cell 50.5 mm wide.
    EXPECT_NEAR(marker.x, 18 + (50.5 - Width(QStringLiteral("~ 이하여백 ~"), 10)) / 2, 1e-6);
    EXPECT_EQ(marker.fontSize, 10);
    // No note: the item column rules reach the bottom of the table.
    for (double x : {68.5, 96.5, 113.0, 137.0, 165.0}) {
        ASSERT_EQ(RulesAt(x).size(), 1u) << x;
        // 198 is the table's bottom, 112 + 12 × kRow.
        EXPECT_DOUBLE_EQ(RulesAt(x)[0]->y2, 198);
    }
    // The total row's rule at x 137 runs on from 198 to 208.
    EXPECT_DOUBLE_EQ(RulesAt(137, 198).at(0)->y2, 208);
}

// Regression: stored amounts from 10^15 up read as 0 and printed as 0; the
// page shows the whole range of the DECIMAL(18,2) columns, in whole units.
TEST_F(EstimatePrintTest, StoredAmountsOfTheColumnsWholeRangePrintAsSuch)
{
    struct Case
    {
        const char *stored, *printed;
    };
    // The second value rounds up to whole units and gains a digit: 9,999,999,999,999,999.99
    // becomes 10,000,000,000,000,000.
    for (const Case c : {Case{"9876543210987654.32", "9,876,543,210,987,654"},
                         Case{"9999999999999999.99", "10,000,000,000,000,000"}}) {
        SCOPED_TRACE(c.stored);
        StoredEstimate e;
        e.lines = {Line{QStringLiteral("대형 설비"), QStringLiteral("1식"), 1, 1, QString()}};
        // Stored as usual, then the amounts are overwritten in both tables so the print reads
        // values no entry would produce.
        const long code = Store(*admin, e);
        const QString v = QString::fromLatin1(c.stored);
        estimatetest::Exec(*admin, QStringLiteral("UPDATE estimate_master SET estim_supply = %1, estim_tax = 0,"
                                                  " estim_total = %1 WHERE estim_code = %2")
                                       .arg(v)
                                       .arg(code));
        estimatetest::Exec(*admin, QStringLiteral("UPDATE estimate_detail SET estid_price = %1, estid_supply = %1,"
                                                  " estid_tax = 0, estid_total = %1 WHERE estim_code = %2")
                                       .arg(v)
                                       .arg(code));
        rec = std::make_unique<RecordingSurface>();
        ASSERT_TRUE(PrintEstimate(rec.get(), code, 1, QString()).ok());
        const QString printed = QString::fromLatin1(c.printed);
        // Text records a failure when the exact total or supply text is missing; its result is not
        // needed.
        Text(QStringLiteral("₩ ") + printed + QStringLiteral(" 원"));
        Text(QStringLiteral("공급가액 : ") + printed);
        // The line's price and supply, and the supply below the table.
        int shown = 0;
        for (const auto *op : rec->Texts())
            shown += op->text == printed;
        EXPECT_EQ(shown, 3);
    }
}

TEST_F(EstimatePrintTest, ElevenLinesFillTheRowsInSortOrder)
{
    StoredEstimate e;
    e.lines = Lines(11);
    Print(e);
    for (int r = 0; r < 11; ++r) {
        SCOPED_TRACE(r);
        const Line &l = e.lines[size_t(r)];
        // Row r's text sits 2 mm below its top, the rows stepping by kRow from 112.
        const double y = 112 + r * kRow + 2;
        const auto &name = Text(l.name);
        EXPECT_NEAR(name.y, y, 1e-9);
        EXPECT_DOUBLE_EQ(name.x, 18);
        EXPECT_FALSE(name.bold);
        const auto &stand = Text(l.stand);
        EXPECT_NEAR(stand.x, 68.5 + (28 - Width(l.stand, 10)) / 2, 1e-6);
        // The quantity centred in its column; price and supply right-aligned
        // to 135 and 163.
        const QString count = Formatted(l.count);
        const QString price = Formatted(l.price);
        const QString supply = Formatted(l.count * l.price);
        std::vector<double> rightEdges;
        for (const QString &number : {price, supply})
            for (const auto *op : TextsAt(number, y))
                rightEdges.push_back(op->x + Width(number, 10));
        std::sort(rightEdges.begin(), rightEdges.end());
        // When price equals supply, as with a count of 1, each number is found twice on the row
        // and four edges come back.
        ASSERT_EQ(rightEdges.size(), price == supply ? 4u : 2u);
        // After sorting, the smallest edge is the price's at 135 and the largest the supply's at
        // 163.
        EXPECT_NEAR(rightEdges.front(), 135, 1e-6);
        EXPECT_NEAR(rightEdges.back(), 163, 1e-6);
        bool centred = false;
        for (const auto *op : TextsAt(count, y))
            centred |= std::abs(op->x - (96.5 + (16.5 - Width(count, 10)) / 2)) < 1e-6;
        EXPECT_TRUE(centred) << count.toStdString();
    }
    // Eleven lines push the marker into the twelfth row: 112 + 11 × 86 / 12 + 2 = 192.833.
    EXPECT_NEAR(Text(QStringLiteral("~ 이하여백 ~")).y, 192.833, 1e-3);
    // Lands 1 mm right of the rule at 165.
    EXPECT_DOUBLE_EQ(Text(QStringLiteral("신제품")).x, 166);
}

TEST_F(EstimatePrintTest, AThreeLineNoteTakesTheLastRowsAndShortensTheColumnRules)
{
    StoredEstimate e;
    e.lines = Lines(2);
    const QString note = QStringLiteral("[ 장점 ]\r\n1. 빠릅니다\r\n2. 쉽습니다");
    Print(e, note);
    // Three lines take the last three rows, stepping by 7.17 mm: 112 + 9 × 7.17 + 2 = 178.53, then
    // 185.70 and 192.87.
    const double expected[] = {178.53, 185.70, 192.87};
    const QStringList lines = note.split(QStringLiteral("\r\n"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Text(lines[i]).y, expected[i], 1e-9);
        EXPECT_DOUBLE_EQ(Text(lines[i]).x, 18);
    }
    for (double x : {68.5, 96.5, 113.0, 137.0, 165.0}) {
        const auto rules = RulesAt(x);
        ASSERT_FALSE(rules.empty());
        // The column rules stop where the note begins, after eight rows: 112 + 8 × kRow = 169.333.
        EXPECT_NEAR(rules[0]->y2, 169.333, 1e-3) << x;
    }
    // The total row's rules below the table keep their length.
    EXPECT_DOUBLE_EQ(RulesAt(137, 198).at(0)->y2, 208);
    // A trailing CR LF is a last, empty line: the note moves up one row.
    Print(e, note + QStringLiteral("\r\n"));
    // Four lines start a row earlier: 112 + 8 × 7.17 + 2 = 171.36, and the rules stop at 112 + 7 ×
    // kRow.
    EXPECT_NEAR(Text(lines[0]).y, 171.36, 1e-9);
    EXPECT_NEAR(RulesAt(68.5)[0]->y2, 112 + 7 * kRow, 1e-9);
}

struct PrintNameCase
{
    const char *name;
    QString printName;
    double size;
};

void PrintTo(const PrintNameCase &c, std::ostream *os) { *os << c.name; }

class PrintNameSizeTest : public EstimatePrintTest, public testing::WithParamInterface<PrintNameCase>
{
};

TEST_P(PrintNameSizeTest, SizeByByteLength)
{
    StoredEstimate e;
    e.printname = GetParam().printName;
    Print(e);
    const auto &op = Text(GetParam().printName);
    // Up to 20 bytes the name prints at 13 points; one byte more drops it to 9.
    EXPECT_EQ(op.fontSize, GetParam().size);
    EXPECT_DOUBLE_EQ(op.y, 70.5);
    // Centred in the cell from x 20 to 71 at the size it was printed in.
    EXPECT_NEAR(op.x, 20 + (51 - Width(GetParam().printName, GetParam().size)) / 2, 1e-6);
}

// Ten syllables are 20 bytes; one Latin letter more makes 21.
INSTANTIATE_TEST_SUITE_P(
    Bytes, PrintNameSizeTest,
    testing::Values(PrintNameCase{"TwentyBytes", QStringLiteral("가나다라마바사아자차"), 13},
                    PrintNameCase{"TwentyOneBytes", QStringLiteral("가나다라마바사아자차A"), 9},
                    PrintNameCase{"Short", QStringLiteral("한빛"), 13}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EstimatePrintTest, ContactLinesCloseUpAndAnEmptyPersonLeavesItsLineOut)
{
    StoredEstimate e;
    e.rHp.clear();
    e.rFax.clear();
    e.rName.clear();
    Print(e);
    // Without the mobile and fax lines the email closes up to the next 3.5 mm step below the
    // phone.
    EXPECT_DOUBLE_EQ(Text(QStringLiteral("T : 031-555-0101")).y, 39);
    EXPECT_DOUBLE_EQ(Text(QStringLiteral("@ : jihoon@hanbit.example")).y, 42.5);
    EXPECT_DOUBLE_EQ(Text(QStringLiteral("@ : jihoon@hanbit.example")).x, 18);
    for (const auto *op : rec->Texts()) {
        EXPECT_FALSE(op->text.startsWith(QStringLiteral("H : ")));
        EXPECT_FALSE(op->text.startsWith(QStringLiteral("F : ")));
        // An empty person leaves out the recipient line and its honorific.
        EXPECT_FALSE(op->text.contains(QStringLiteral("수신자"))) << op->text.toStdString();
        EXPECT_FALSE(op->text.endsWith(QStringLiteral(" 님")));
    }

    Print(StoredEstimate());
    // With every contact present, mobile, fax and email follow at 3.5 mm steps.
    EXPECT_DOUBLE_EQ(Text(QStringLiteral("H : 010-2345-6789")).y, 42.5);
    EXPECT_DOUBLE_EQ(Text(QStringLiteral("F : 031-555-0102")).y, 46);
    EXPECT_DOUBLE_EQ(Text(QStringLiteral("@ : jihoon@hanbit.example")).y, 49.5);
    EXPECT_DOUBLE_EQ(Text(QStringLiteral("수신자 : 박지훈 님")).y, 78);
}

TEST_F(EstimatePrintTest, HeaderFieldsAndTotals)
{
    StoredEstimate e;
    // Two units at 1234567.5: supply 2,469,135, tax 246,913.5 shown as 246,914, total 2,716,048.5
    // shown as 2,716,049.
    e.lines = {{QStringLiteral("서버"), QStringLiteral("1U"), 2, 1234567.5, QString()}};
    // A printer surface with width 8, so bold texts are recorded as bold.
    Print(e, QString(), true, 8);

    struct Expect
    {
        QString text;
        double y;
        double size;
        bool bold;
    };
    const Expect fields[] = {
        {QStringLiteral("NO. 1998-07150001"), 32, 10, true},
        {QStringLiteral("1998 년  07 월  15 일"), 60, 10, true},
        {QStringLiteral("귀하"), 70.5, 13, true},
        {QStringLiteral("아래와 같이 견적합니다."), 83, 11, true},
        {QStringLiteral("(유효기간:30일 이내)"), 84, 8, false},
        {QStringLiteral("214-86-55021"), 50, 10, true},
        {QStringLiteral("한도현"), 57, 10, true},
        {QStringLiteral("서울특별시 금천구"), 65, 9, false},  // address split at the two blanks
        {QStringLiteral("가산디지털1로 145, 8층"), 70, 9, false},
        {QStringLiteral("소프트웨어개발"), 78, 10, false},
        {QStringLiteral("김선영"), 85, 10, true},
        {QStringLiteral("공급가액 : 2,469,135"), 96, 10, false},
        {QStringLiteral("부가세 : 246,914"), 96, 10, false},
        {QStringLiteral("합 계 : "), 95, 15, true},
        {QStringLiteral("₩ 2,716,049 원"), 95, 15, true},
        {QStringLiteral("2,469,135"), 200.5, 13, false},
        {QStringLiteral("1. 납기: 발주 후 2주"), 210, 10, true},
        {QStringLiteral("2. 결제: 납품 후 30일"), 218, 10, true},
        {QStringLiteral("견 적 서"), 33, 23, true},
        {QStringLiteral("공 급 가 합 계"), 200.5, 13, true},
    };
    for (const Expect &f : fields) {
        SCOPED_TRACE(f.text.toStdString());
        const auto &op = Text(f.text);
        EXPECT_DOUBLE_EQ(op.y, f.y);
        EXPECT_EQ(op.fontSize, f.size);
        EXPECT_EQ(op.bold, f.bold);
    }
    // Right-aligned to x 183 within 0.2 mm.
    EXPECT_NEAR(Text(QStringLiteral("₩ 2,716,049 원")).x + Width(QStringLiteral("₩ 2,716,049 원"), 15) , 183, 0.2);
    EXPECT_DOUBLE_EQ(Text(QStringLiteral("한도현")).x, 171);
    EXPECT_DOUBLE_EQ(Text(QStringLiteral("2. 결제: 납품 후 30일")).x, 18);
}

TEST_F(EstimatePrintTest, FrameWidthsOnPrinterAndPagePicture)
{
    struct Case
    {
        bool printer;
        long lw;
        int frame, title, rows;
    };
    // Printer with 8: frame 8, title rule 3; page picture with 1: frame 1, title 2; with 3: frame
    // 2, title 2; the row rules stay 1 throughout.
    for (const Case c : {Case{true, 8, 8, 3, 1}, Case{false, 1, 1, 2, 1}, Case{false, 3, 2, 2, 1}}) {
        SCOPED_TRACE(c.lw);
        Print(StoredEstimate(), QString(), c.printer, c.lw);
        const auto lines = rec->Lines();
        // Start points are compared exactly and end points within 1e-9, since row ends are
        // computed from kRow.
        auto find = [&lines](double x1, double y1, double x2, double y2) -> const RecordingSurface::Op * {
            for (const auto *op : lines)
                if (op->x == x1 && op->y == y1 && std::abs(op->x2 - x2) < 1e-9 && std::abs(op->y2 - y2) < 1e-9)
                    return op;
            return nullptr;
        };
        const auto *frame = find(16, 30, 193, 208);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->kind, RecordingSurface::OpKind::Box);
        EXPECT_EQ(frame->width, c.frame);
        // The title has two rules, at y 43 and 44; the lower one carries the title width.
        ASSERT_TRUE(find(80, 43, 125, 43));
        EXPECT_EQ(find(80, 44, 125, 44)->width, c.title);
        // Eleven rules divide the twelve item rows.
        for (int k = 1; k <= 11; ++k)
            ASSERT_TRUE(find(16, 112 + k * kRow, 193, 112 + k * kRow)) << k;
        EXPECT_EQ(find(16, 112 + 5 * kRow, 193, 112 + 5 * kRow)->width, c.rows);
        EXPECT_TRUE(find(16, 215, 193, 272));
        EXPECT_TRUE(find(16, 37, 57, 37)); // rule under the serial
    }
}

TEST_F(EstimatePrintTest, LogoAndSealAndTheAlternateLogo)
{
    const EstimatePictures &pictures = SitePictures();
    ASSERT_FALSE(pictures.logo.isNull());
    ASSERT_FALSE(pictures.alternateLogo.isNull());
    ASSERT_FALSE(pictures.seal.isNull());
    for (const QString &supplier : {QStringLiteral("오르빈소프트(주)"), pictures.alternateTradeName}) {
        StoredEstimate e;
        e.sName = supplier;
        Print(e);
        std::vector<const RecordingSurface::Op *> pics;
        // Pictures in drawing order: the logo first, then the seal.
        for (const auto &op : rec->ops)
            if (op.kind == RecordingSurface::OpKind::Picture)
                pics.push_back(&op);
        ASSERT_EQ(pics.size(), 2u);
        EXPECT_NEAR(pics[0]->x, 153.333, 1e-3);
        EXPECT_DOUBLE_EQ(pics[0]->y, 19.5);
        EXPECT_NEAR(pics[0]->x2 - pics[0]->x, 38, 1e-5);
        // The alternate trade name selects the alternate logo; cacheKey tells which image was
        // drawn.
        const QImage &expected = supplier == pictures.alternateTradeName ? pictures.alternateLogo : pictures.logo;
        EXPECT_EQ(pics[0]->pictureKey, expected.cacheKey());
        EXPECT_NEAR(pics[1]->x, 183.333, 1e-3);
        EXPECT_DOUBLE_EQ(pics[1]->y, 52);
        EXPECT_NEAR(pics[1]->y2 - pics[1]->y, 13, 1e-5);
        EXPECT_EQ(pics[1]->pictureKey, pictures.seal.cacheKey());
    }
}

TEST_F(EstimatePrintTest, AMissingEstimatePrintsTheFixedPartOnly)
{
    rec = std::make_unique<RecordingSurface>();
    // A missing code returns NotFound but still draws the fixed form.
    EXPECT_EQ(PrintEstimate(rec.get(), 99999999, 1, QString()).status, StoreStatus::NotFound);
    EXPECT_TRUE(rec->FindText(QStringLiteral("견 적 서")));
    EXPECT_TRUE(rec->FindText(QStringLiteral("~ 이하여백 ~")));
    // No serial line is printed for a missing estimate.
    for (const auto *op : rec->Texts())
        EXPECT_FALSE(op->text.startsWith(QStringLiteral("NO. ")));
}

TEST(EstimateLayoutRules, AmountsAndDates)
{
    struct Case
    {
        const char *text;
        const char *formatted;
    };
    // Rounding to whole units goes half away from zero: 999.50 gives 1,000 and −1234.5 gives
    // −1,235; −0.4 rounds to 0 and prints without a sign.
    for (const Case c : {Case{"1234567.00", "1,234,567"}, Case{"999.50", "1,000"}, Case{"999.49", "999"},
                         Case{"-1234.5", "-1,235"}, Case{"-0.4", "0"}, Case{"0", "0"}, Case{"12", "12"},
                         Case{"100000000000", "100,000,000,000"},
                         Case{"9876543210987654.32", "9,876,543,210,987,654"},
                         Case{"-9999999999999999.49", "-9,999,999,999,999,999"},
                         Case{"9999999999999999.99", "10,000,000,000,000,000"}})
        EXPECT_EQ(FormatAmount(Amount::ParseLeading(QString::fromLatin1(c.text)).value()), QLatin1String(c.formatted))
            << c.text;
    // The date gets 년, 월 and 일 with two blanks between the parts.
    EXPECT_EQ(FormatEstimateDate(QStringLiteral("2024-05-01")), QStringLiteral("2024 년  05 월  01 일"));
}

} // namespace
