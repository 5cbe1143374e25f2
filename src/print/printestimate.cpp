/*
 * Draws the estimate page in millimetres through the print engine. Draw resets the surface with
 * PrnInit, then paints the fixed frame, pictures and captions, then the header data when there is
 * an estimate, then the item rows with the end marker and the note. Item rows, note rows and
 * column ends all come from the same row height, so the rules and the text line up. The site's
 * pictures are cached for each site folder behind a mutex.
 */
#include "printestimate.h"

#include "app/programfolder.h"
#include "app/siteconfig.h"
#include "print/printengine.h"
#include "text/cp949.h"

#include <QDate>
#include <cmath>
#include <mutex>

namespace {

// The table under the header rule at 112 holds 12 rows of 86/12 ≈ 7.17 mm, so 112 + 12 × kRow
// reaches the table bottom at 198.
constexpr double kRow = 86.0 / 12; // height of one item row (mm)

// A line (Y first, as the engine takes it) with the frame width.
struct Rule
{
    // The values are stored X first; DrawFixedPart passes them as (y1, x1, y2, x2) to match the
    // engine's Y-first order.
    double x1, y1, x2, y2;
    bool box;
};

// The fixed frame, apart from the item rules and the title rule.
constexpr Rule kFrame[] = {
    {16, 30, 193, 208, true},     // page frame
    {100, 48, 193, 90, true},     // supplier box
    {107.5, 48, 107.5, 90, false}, // caption column edge
    {125.9, 48, 125.9, 90, false}, // label column edge
    {160, 55, 160, 62, false},    // trade-name row: before and after "성명"
    {169, 55, 169, 62, false},
    {143, 76, 143, 83, false},    // business row: before and after "종목"
    {152, 76, 152, 83, false},
    {160, 83, 160, 90, false},    // telephone row: before and after "담당"
    {169, 83, 169, 90, false},
    {107.5, 55, 193, 55, false},  // supplier row rules
    {107.5, 62, 193, 62, false},
    {107.5, 76, 193, 76, false},
    {107.5, 83, 193, 83, false},
    {16, 90, 193, 105, true},     // totals band
    {16, 105, 193, 198, true},    // item table
    {16, 112, 193, 112, false},   // item header rule
    {137, 198, 137, 208, false},  // total row column rules
    {165, 198, 165, 208, false},
    {16, 215, 193, 272, true},    // remarks box
    {16, 265, 193, 265, false},   // remarks bottom rule
};

// X positions of the vertical rules between item columns; they run from the table top at 105 down
// to ItemColumnEnd.
constexpr double kItemColumns[] = {68.5, 96.5, 113, 137, 165};

struct Caption
{
    const char *text;
    double y;
    int align;   // 0 left at x, 1 centre x..x2
    double x, x2;
    int size;
    bool bold;
};

constexpr Caption kCaptions[] = {
    {"견 적 서", 33, 1, 81, 125, 23, true},
    {"공", 60.5, 1, 99, 109, 10, false},
    {"급", 67.5, 1, 99, 109, 10, false},
    {"자", 74.5, 1, 99, 109, 10, false},
    {"등록번호", 50, 1, 97, 137, 10, false},
    {"상    호", 57, 1, 97, 137, 10, false},
    {"주    소", 67.5, 1, 97, 137, 10, false},
    {"업    태", 78, 1, 97, 137, 10, false},
    {"전화번호", 85, 1, 97, 137, 10, false},
    {"성명", 57, 1, 160, 169.5, 10, false},
    {"종목", 78, 1, 143, 152, 10, false},
    {"담당", 85, 1, 160, 169.5, 10, false},
    {"품 명", 107, 1, 16, 68.5, 10, true},
    {"규 격", 107, 1, 68.5, 96.5, 10, true},
    {"수 량", 107, 1, 96.5, 113, 10, true},
    {"단 가", 107, 1, 113, 137, 10, true},
    {"공급가액", 107, 1, 137, 165, 10, true},
    {"비 고", 107, 1, 165, 193, 10, true},
    {"공 급 가 합 계", 200.5, 1, 16, 137, 13, true},
};

void Text(double y, double x, const QString &text, int size, bool bold, int align = 0, double x2 = 0)
{
    PrintText_abs(y, x, text, size, bold, align, x2);
}

// The file name is read from the [Print] section; an unset key gives a null image without touching
// the disk.
QImage LoadPicture(const QString &key)
{
    const QString file = SiteValue(QStringLiteral("Print"), key);
    if (file.isEmpty())
        return QImage();
    return QImage(SitePath(file));
}

void DrawFixedPart(const Estimate *estimate, int lw, const QString &noteText)
{
    const EstimatePictures &pictures = SitePictures();
    // The alternate logo is used only when there is an estimate, the site names an alternate trade
    // name, and the supplier's name equals it exactly.
    const bool alternate = estimate && !pictures.alternateTradeName.isEmpty()
        && estimate->sName == pictures.alternateTradeName;
    // Rows are 1/6 and columns 1/15 of a scale unit, so the logo's corner lands at X = 2300/15 ≈
    // 153.3, Y = 117/6 = 19.5, and the seal's at X ≈ 183.3, Y = 52.
    PrintPicture_abs(alternate ? pictures.alternateLogo : pictures.logo, 117, 2300, 38, 38);
    PrintPicture_abs(pictures.seal, 312, 2750, 13, 13);

    for (const Rule &r : kFrame)
        PrintLine_abs(r.y1, r.x1, r.y2, r.x2, lw, 0, r.box);
    PrintLine_abs(43, 80, 43, 125, 3);
    PrintLine_abs(44, 80, 44, 125, 3);
    // Eleven rules split the table into 12 rows: k = 1 gives Y ≈ 119.2 and k = 11 gives ≈ 190.8.
    for (int k = 1; k <= 11; ++k)
        PrintLine_abs(112 + k * kRow, 16, 112 + k * kRow, 193, 1);
    const double end = ItemColumnEnd(noteText);
    for (double x : kItemColumns)
        PrintLine_abs(105, x, end, x, lw);

    for (const Caption &c : kCaptions)
        Text(c.y, c.x, QString::fromUtf8(c.text), c.size, c.bold, c.align, c.x2);
}

// Supplier values are centred between the label column edge at 125.9 and the next rule of their
// row.
void DrawHeader(const Estimate &e, int lw)
{
    Text(32, 16, QStringLiteral("NO. ") + e.serial, 10, true, 1, 57);
    PrintLine_abs(37, 16, 37, 57, lw);

    // Contact lines: one under the other, empty fields take no line.
    double y = 39;
    const std::pair<const char *, const QString *> contacts[] = {
        {"T : ", &e.rTel}, {"H : ", &e.rUserHp}, {"F : ", &e.rFax}, {"@ : ", &e.rEmail}};
    for (const auto &[label, value] : contacts) {
        if (value->isEmpty())
            continue;
        Text(y, 18, QString::fromUtf8(label) + *value, 10, false);
        y += 3.5;
    }

    Text(60, 20, FormatEstimateDate(e.date), 10, true, 1, 73);
    PrintLine_abs(65, 20, 65, 73, lw);
    Text(70.5, 71, QStringLiteral("귀하"), 13, true);
    // A name whose ByteLen is 21 or more drops from 13 to 9 pt in the span from X 20 to 71.
    Text(70.5, 20, e.rPrintName, ByteLen(e.rPrintName) >= 21 ? 9 : 13, true, 1, 71);
    PrintLine_abs(76.5, 20, 76.5, 80, lw);
    if (!e.rName.isEmpty())
        Text(78, 20, QStringLiteral("수신자 : ") + e.rName + QStringLiteral(" 님"), 10, false, 1, 71);
    Text(83, 20, QStringLiteral("아래와 같이 견적합니다."), 11, true);
    Text(84, 68, QStringLiteral("(유효기간:") + e.effectDate + QStringLiteral(" 이내)"), 8, false);

    Text(50, 125.9, e.sSerial, 10, true, 1, 193);
    Text(57, 125.9, e.sName, 10, true, 1, 161);
    Text(57, 171, e.sCaptain, 10, true);
    // Only the first double space splits the address, into lines at Y 65 and 70; without one it is
    // a single line at 67.5.
    const qsizetype pair = e.sAddr.indexOf(QLatin1String("  "));
    if (pair >= 0) {
        Text(65, 125.9, e.sAddr.left(pair), 9, false, 1, 193);
        Text(70, 125.9, e.sAddr.mid(pair + 2), 9, false, 1, 193);
    } else {
        Text(67.5, 125.9, e.sAddr, 9, false, 1, 193);
    }
    Text(78, 125.9, e.sUptae, 10, false, 1, 143);
    Text(78, 152, e.sJongmok, 10, false, 1, 193);
    Text(85, 125.9, e.sTel, 10, false, 1, 161);
    Text(85, 169, e.sUserName, 10, true, 1, 193);

    Text(96, 20, QStringLiteral("공급가액 : ") + FormatAmount(e.supply), 10, false);
    Text(96, 70, QStringLiteral("부가세 : ") + FormatAmount(e.tax), 10, false);
    Text(95, 115, QStringLiteral("합 계 : "), 15, true);
    // The Won sign; a Korean code-page font shows it for the backslash.
    Text(95, 115, QStringLiteral("₩ ") + FormatAmount(e.total) + QStringLiteral(" 원"), 15, true, 2, 183);
    Text(200.5, 137, FormatAmount(e.supply), 13, false, 2, 163);

    // Remarks 0 to 6 step down the remarks box. Remark 7 is larger at 260, and remark 8 is centred
    // at 267, below the rule at 265.
    constexpr double kBigoY[] = {210, 218, 225, 232, 239, 246, 253};
    for (int i = 0; i < 7; ++i)
        Text(kBigoY[i], 18, e.bigo[i], 10, true);
    Text(260, 18, e.bigo[7], 14, true);
    Text(267, 16, e.bigo[8], 10, true, 1, 193);
}

// Items take rows 0, 1, 2 and so on; the end marker goes in the row after the last item, which is
// row 0 when there are none.
void DrawItems(const std::vector<EstimateLine> &items, const QString &noteText)
{
    int r = 0;
    for (const EstimateLine &item : items) {
        const double y = ItemRowY(r++);
        Text(y, 18, item.name, 10, false);
        Text(y, 68.5, item.stand, 10, false, 1, 96.5);
        Text(y, 96.5, FormatAmount(item.count), 10, false, 1, 113);
        Text(y, 113, FormatAmount(item.price), 10, false, 2, 135);
        Text(y, 137, FormatAmount(item.supply), 10, false, 2, 163);
        Text(y, 166, item.bigo, 10, false);
    }
    Text(ItemRowY(r), 18, QStringLiteral("~ 이하여백 ~"), 10, false, 1, 68.5);

    if (noteText.isEmpty())
        return;
    const QStringList lines = NoteLines(noteText);
    const int n = int(lines.size());
    // With n lines, line i sits in row 12 - n + i. For example, n = 2 gives Y 185.7 and 192.9,
    // matching ItemRowY(10) and ItemRowY(11).
    for (int i = 0; i < n; ++i)
        Text((i - n + 12) * 7.17 + 114, 18, lines[i], 10, false);
}

void Draw(PrintSurface *target, const Estimate *estimate, long lineWidth, const QString &noteText)
{
    PrnInit(target, QString(), 0, 0, 1, ScaleModes::Millimeter, false);
    const int lw = int(std::lround(double(lineWidth)));
    DrawFixedPart(estimate, lw, noteText);
    if (estimate)
        DrawHeader(*estimate, lw);
    DrawItems(estimate ? estimate->lines : std::vector<EstimateLine>(), noteText);
}

} // namespace

// ---- layout rules ----------------------------------------------------------------

QString FormatAmount(Amount amount)
{
    // Whole units, half away from zero, on the cents themselves.
    const std::int64_t cents = amount.Cents();
    const std::uint64_t magnitude = cents < 0 ? std::uint64_t(0) - std::uint64_t(cents) : std::uint64_t(cents);
    // Adding 50 cents before dividing rounds the magnitude half up, so the result rounds half away
    // from zero: -150 cents becomes 2, printed as "-2".
    const std::uint64_t units = (magnitude + 50) / 100;
    QString digits = QString::number(units);
    // Commas are inserted from the right: "1234567" gets one at index 4 and then at index 1,
    // giving "1,234,567".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    // An amount that rounds to 0, such as -49 cents, prints as "0" with no minus sign.
    return cents < 0 && units != 0 ? QLatin1Char('-') + digits : digits;
}

QString FormatEstimateDate(const QString &isoDate)
{
    // Only the first 10 characters are parsed, so a trailing time part is ignored; unparsable text
    // is returned as it came.
    const QDate d = QDate::fromString(isoDate.left(10), Qt::ISODate);
    if (!d.isValid())
        return isoDate;
    return QStringLiteral("%1 년  %2 월  %3 일")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

double ItemRowY(int row)
{
    // The + 2 places text 2 mm below the row's top rule: row 0 gives 114 and row 1 gives ≈ 121.2.
    return 112 + row * kRow + 2;
}

QStringList NoteLines(const QString &noteText)
{
    return noteText.split(QStringLiteral("\r\n"));
}

double ItemColumnEnd(const QString &noteText)
{
    if (noteText.isEmpty())
        return 198;
    // With n lines this is the top of row 11 - n. For example, n = 2 gives ≈ 176.5, one row above
    // the note's first row (row 10).
    return 112 + (11 - NoteLines(noteText).size()) * kRow;
}

// ---- pictures and data -------------------------------------------------------------

const EstimatePictures &SitePictures()
{
    // Read once per site folder (tests switch folders).
    static std::mutex lock;
    static QString folder;
    static EstimatePictures pictures;
    std::lock_guard guard(lock);
    const QString current = SiteFolder();
    if (current != folder) {
        pictures.logo = LoadPicture(QStringLiteral("Logo"));
        pictures.alternateLogo = LoadPicture(QStringLiteral("AlternateLogo"));
        pictures.seal = LoadPicture(QStringLiteral("Seal"));
        pictures.alternateTradeName = SiteValue(QStringLiteral("Company"), QStringLiteral("AlternateTradeName"));
        folder = current;
    }
    return pictures;
}

void PrintEstimate(PrintSurface *target, const Estimate &estimate, long lineWidth, const QString &noteText)
{
    Draw(target, &estimate, lineWidth, noteText);
}

Result PrintEstimate(PrintSurface *target, long estimCode, long lineWidth, const QString &noteText)
{
    Estimate e;
    const Result r = EstimateStore::LoadEstimate(estimCode, &e);
    // NotFound still draws the empty form but returns the NotFound result, so callers that test
    // the result treat the page as not drawn.
    if (r.ok())
        Draw(target, &e, lineWidth, noteText);
    else if (r.status == StoreStatus::NotFound)
        Draw(target, nullptr, lineWidth, noteText);
    return r;
}
