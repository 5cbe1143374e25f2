/*
 * Draws the transaction statement onto a print surface in four passes: the blue form (rules,
 * item-row lines, captions, seal and footer), then the header, the item rows and the totals. The
 * form is laid out from two tables of centimetre offsets added to a fixed origin, while the data
 * calls place text in line-mode rows and columns. DrawForm changes the surface's scale mode, font
 * and colour, so it must run first; it leaves the colour black and the scale in inches for the
 * data passes. The public helpers pick the item font size, its wrap width, the address split and
 * right-aligned number text.
 */
#include "printstatement.h"

#include "app/globals.h"
#include "app/settings.h"
#include "app/siteconfig.h"
#include "print/printengine.h"
#include "print/printestimate.h"
#include "text/cp949.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

namespace {

// Every rule and caption offset is added to this origin, so moving the whole form only needs these
// two values.
constexpr double kX0 = 0.8; // form origin (cm)
constexpr double kY0 = 2.2;
// ColorOf takes the low byte as red and the third byte as blue, so this value draws as pure blue.
constexpr long kBlue = kStatementFormColor;

// A box or rule of the form (cm from the origin); equal X or Y make a line.
struct FormRule
{
    double x1, y1, x2, y2;
    int width;
};

// The date box, title box and outer frame have no equal coordinate; every other entry is a
// vertical or horizontal rule. Widths run from 1 to 3 and go to PrintLineStyled unchanged.
constexpr FormRule kRules[] = {
    {0, 0, 6.3, 0.9, 2},        // date box
    {6.5, 0, 12, 0.8, 1},       // title box
    {0, 0.9, 18.5, 25.5, 3},    // outer frame
    {0.6, 0.9, 0.6, 4.3, 1},    // supplier vertical caption column edge
    {1.3, 0, 1.3, 4.3, 1},      // date label edge and supplier label column edge
    {4, 3.45, 4, 4.3, 1},       // supplier "종목" cell
    {4.5, 3.45, 4.5, 4.3, 1},
    {5.9, 1.8, 5.9, 2.6, 1},    // supplier "성명" cell
    {6.4, 1.8, 6.4, 2.6, 1},
    {8.5, 0.9, 8.5, 4.3, 1},    // supplier block right edge
    {9, 0.9, 9, 4.3, 1},        // recipient vertical caption column
    {9.7, 0.9, 9.7, 4.3, 1},
    {12.8, 3.45, 12.8, 4.3, 1}, // recipient "종목" cell
    {13.3, 3.45, 13.3, 4.3, 1},
    {14.3, 1.8, 14.3, 2.6, 1},  // recipient "성명" cell
    {14.8, 1.8, 14.8, 2.6, 1},
    {0.6, 1.8, 8.5, 1.8, 1},    // supplier row rules
    {0.6, 2.6, 8.5, 2.6, 1},
    {0.6, 3.45, 8.5, 3.45, 1},
    {9, 1.8, 18.5, 1.8, 1},     // recipient row rules
    {9, 2.6, 18.5, 2.6, 1},
    {9, 3.45, 18.5, 3.45, 1},
    {0, 4.3, 18.5, 4.3, 2},     // column-caption band
    {0, 5.05, 18.5, 5.05, 2},
    {8, 4.3, 8, 22.75, 1},      // item column rules
    {9, 4.3, 9, 22.75, 1},
    {11.2, 4.3, 11.2, 22.75, 1},
    {13.3, 4.3, 13.3, 22.75, 1},
    {16, 4.3, 16, 22.75, 1},
    {1.2, 22.75, 1.2, 25.5, 1}, // remarks caption column edge
    {4.3, 24.6, 4.3, 25.5, 1},  // totals row cell edges
    {4.8, 24.6, 4.8, 25.5, 1},
    {7.6, 24.6, 7.6, 25.5, 1},
    {8.1, 24.6, 8.1, 25.5, 1},
    {11.1, 24.6, 11.1, 25.5, 1},
    {12.1, 24.6, 12.1, 25.5, 1},
    {14.7, 24.6, 14.7, 25.5, 1},
    {15.75, 24.6, 15.75, 25.5, 1},
    {0, 22.75, 18.5, 22.75, 1}, // item table bottom
    {0, 24.6, 18.5, 24.6, 1},   // totals row top
};

struct FormCaption
{
    const char *text;
    double x, y;
    int size;
    bool bold;
};

// Texts are UTF-8 literals converted with QString::fromUtf8 at draw time; x and y are centimetre
// offsets from the origin, and size is the point size passed to PrintTextColor.
constexpr FormCaption kCaptions[] = {
    {"일자", 0.25, 0.3, 11, false},
    {"거 래 명 세 표", 7, 0.1, 18, true},
    {"공", 0.15, 1.4, 10, false},
    {"급", 0.15, 2.4, 10, false},
    {"자", 0.15, 3.4, 10, false},
    {"등록", 0.65, 1.0, 9, false},
    {"번호", 0.65, 1.4, 9, false},
    {"상호", 0.65, 2.05, 9, false},
    {"주소", 0.65, 2.9, 9, false},
    {"업태", 0.65, 3.7, 9, false},
    {"성", 6, 1.85, 9, false},
    {"명", 6, 2.25, 9, false},
    {"종", 4.1, 3.55, 9, false},
    {"목", 4.1, 3.95, 9, false},
    {"공", 8.6, 1.4, 10, false},
    {"급", 8.6, 1.9, 10, false},
    {"받", 8.6, 2.4, 10, false},
    {"는", 8.6, 2.9, 10, false},
    {"자", 8.6, 3.4, 10, false},
    {"등록", 9.05, 1.0, 9, false},
    {"번호", 9.05, 1.4, 9, false},
    {"상호", 9.05, 2.05, 9, false},
    {"주소", 9.05, 2.9, 9, false},
    {"성", 14.4, 1.85, 9, false},
    {"명", 14.4, 2.25, 9, false},
    {"업태", 9.05, 3.7, 9, false},
    {"종", 12.87, 3.55, 9, false},
    {"목", 12.87, 3.95, 9, false},
    {"일자      품  목  /  규  격", 0.9, 4.4, 11, false},
    {"단위", 8.1, 4.4, 11, false},
    {"수  량", 9.5, 4.4, 11, false},
    {"단  가", 11.6, 4.4, 11, false},
    {"금  액", 14.2, 4.4, 11, false},
    {"세  액", 16.7, 4.4, 11, false},
    {"비", 0.45, 23.2, 10, false},
    {"고", 0.45, 23.9, 10, false},
    {"공급", 0.25, 24.7, 10, false},
    {"가액", 0.25, 25.1, 10, false},
    {"세", 4.4, 24.7, 10, false},
    {"액", 4.4, 25.1, 10, false},
    {"합", 7.7, 24.7, 10, false},
    {"계", 7.7, 25.1, 10, false},
    {"미수금", 11.15, 24.9, 8, false},
    {"인수자", 14.75, 24.9, 9, false},
};

// The leading number of a text, as a numeric parse that stops at the first
// character that is not part of a number reads it ("8pt" -> 8, "abc" -> 0).
double LeadingNumber(const QString &text)
{
    // Static, so the pattern is compiled once. The anchor and the optional leading blanks mean
    // only a number at the start counts, and an exponent is taken too: " 1.5e1x" gives 15.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
}

void DrawForm(PrintSurface &t)
{
    // The seal is placed while the surface is still in inches, before the form switches to
    // centimetres.
    t.ScaleMode = ScaleModes::Inch;
    const QImage &seal = SitePictures().seal;
    // Without a seal image the form is drawn without it.
    if (!seal.isNull())
        PrintPicture_abs(seal, 8.2, 44.6, 0.7f, 0.7f);
    t.ForeColor = kBlue;
    t.ScaleMode = ScaleModes::Centimeter;
    t.FontName = QStringLiteral("돋움체");
    t.FontTransparent = true;
    // On a printer, SetTransparentBackground asks for the painter, which also starts the printer
    // document; the other surfaces shown keep the base no-op.
    if (t.IsPrinter())
        t.SetTransparentBackground();

    // Each rule is shifted by the origin: the outer frame runs from (0.8, 3.1) to (19.3, 27.7) cm.
    for (const FormRule &r : kRules)
        PrintLineStyled(kX0 + r.x1, kY0 + r.y1, kX0 + r.x2, kY0 + r.y2, r.width, kBlue, false, 0);
    t.ScaleMode = ScaleModes::Inch;
    // Twenty item-row rules in inches, one every 2/6 in. k = 0 gives y = 20/6 - 0.14 ≈ 3.19 in,
    // and k = 19 gives 58/6 - 0.14 ≈ 9.53 in. This matches the two-line-unit spacing of the rows
    // DrawLines places.
    for (int k = 0; k < 20; ++k) {
        const double y = (20 + 2 * k) / 6.0 - 0.14;
        PrintLineStyled(0.31, y, 7.59, y, 1, kBlue, false, 0);
    }
    t.ScaleMode = ScaleModes::Centimeter;
    for (const FormCaption &c : kCaptions)
        PrintTextColor(kX0 + c.x, kY0 + c.y, QString::fromUtf8(c.text), kBlue, c.size, c.bold);

    // The footer is skipped only when the stored value is exactly "1"; any other value prints it
    // 25.6 cm below the origin.
    const QString removed = GetSetting(QStringLiteral("Orvin공통"), QStringLiteral("양식인쇄"),
                                       QStringLiteral("명세표A4전체PR제거"));
    if (removed != QLatin1String("1"))
        PrintTextColor(kX0 + 13, kY0 + 25.6, SiteValue(QStringLiteral("Print"), QStringLiteral("StatementFooter")),
                       kBlue, 9, false);

    // Restores black and inches, so the data passes that follow start from that state.
    t.ForeColor = 0;
    t.ScaleMode = ScaleModes::Inch;
}

QString StatementDate(const QString &isoDate)
{
    // Only the first ten characters are parsed as an ISO date, so a trailing time part is ignored;
    // text that does not parse is printed as given.
    const QDate d = QDate::fromString(isoDate.left(10), Qt::ISODate);
    if (!d.isValid())
        return isoDate;
    return QStringLiteral("%1년 %2월 %3일")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

void DrawHeader(const Estimate &s)
{
    SetPrintFont(10, 0);
    PrintText_abs(6.2, 76, s.sTel);
    // The eighth remark is printed beside the date only when it is non-empty.
    if (!s.bigo[7].isEmpty())
        PrintText_abs(61, 14, s.bigo[7]);
    PrintText_abs(6, 14, StatementDate(s.date));
    SetPrintFont(14, 1);
    PrintText_abs(8, 24, s.sSerial, 0, true);
    SetPrintFont(10, 0);
    // Positions are (row, column) in line mode. The font returns to size 10 regular after each
    // field that needs another size.
    PrintText2Line(s.sName, 24, 9.8, 13);
    PrintText2Line(s.sCaptain, 10, 9.8, 43);
    // The recipient's print name drops from 13 to 10 pt when it is longer than 18 bytes. For
    // example, ten Hangul syllables take 20 CP949 bytes, so they print at 10.
    SetPrintFont(ByteLen(s.rPrintName) > 18 ? 10 : 13, 0);
    PrintText2Line(s.rPrintName, 24, 9.8, 63);
    SetPrintFont(10, 0);
    PrintText2Line(s.rName, 18, 9.8, 93.5);
    PrintText2Line(s.sUptae, 14, 13.8, 13);
    PrintText2Line(s.sJongmok, 22, 13.8, 32);
    // The supplier address takes row 11.5 and, when StatementAddressLines splits it, row 12.5 as
    // well.
    const QStringList address = StatementAddressLines(s.sAddr);
    PrintText_abs(11.5, 13, address.value(0));
    if (address.size() > 1)
        PrintText_abs(12.5, 13, address.value(1));
}

void DrawLines(const Estimate &s)
{
    // The size and wrap width are read once for all lines. Only a size other than 10 changes the
    // font, and only around each name.
    const int size = StatementNameSize();
    const int wrap = StatementNameWrap(size);
    int i = 0;
    for (const EstimateLine &line : s.lines) {
        // Rows are two line units apart: 17.8 for the first line (i = 1), 19.8 for the second, and
        // so on. The name sits 0.1 above the numbers.
        const double row = 2 * ++i + 15.8;
        if (size != 10)
            SetPrintFont(size, -1);
        PrintText2Line(line.name, wrap, row - 0.1, 6);
        if (size != 10)
            SetPrintFont(10, -1);
        // Count, price, supply and tax are right-aligned in fields of 9, 11, 14 and 13 bytes.
        PrintText_abs(row, 54, StatementNumber(line.count, 9), 10, false);
        PrintText_abs(row, 71, StatementNumber(line.price, 11), 10, false);
        PrintText_abs(row, 83.5, StatementNumber(line.supply, 14), 10, false);
        PrintText_abs(row, 99.5, StatementNumber(line.tax, 13), 10, false);
    }
}

void DrawTotals(const Estimate &s)
{
    // The sums are the estimate's own amounts, never display text read back.
    SetPrintFont(11, -1);
    // Supply, tax and total sit on row 64 at columns 9.8, 29.5 and 49.7, each padded to 16 bytes.
    const std::pair<Amount, double> totals[] = {{s.supply, 9.8}, {s.tax, 29.5}, {s.total, 49.7}};
    for (const auto &[amount, col] : totals)
        PrintText_abs(64, col, StatementNumber(amount, 16), 0, true);
}

} // namespace

int StatementNameSize()
{
    const QString text = GetSetting(g_sAppTitle, QStringLiteral("Config"), QStringLiteral("거래명세표_상품명폰트크기"),
                                    QStringLiteral("10"));
    // nearbyint rounds to the nearest integer, so "8.6" gives 9. "abc" parses to 0 and, like any
    // negative value, falls back to 10.
    const int size = int(std::nearbyint(LeadingNumber(text)));
    // A size the surface cannot use falls back to the default.
    return size > 0 ? size : 10;
}

int StatementNameWrap(int size)
{
    // Smaller sizes wrap later: 7 pt gets 58 bytes, while the default 10 and any unlisted size get
    // 42.
    switch (size) {
    case 7: return 58;
    case 8:
    case 9: return 48;
    case 11:
    case 12: return 36;
    default: return 42;
    }
}

QStringList StatementAddressLines(const QString &address)
{
    // Trailing blanks are dropped before measuring, so an address padded past 37 bytes with blanks
    // still fits on one line.
    QString a = address;
    while (a.endsWith(QLatin1Char(' ')))
        a.chop(1);
    if (ByteLen(a) <= 37)
        return {a};
    // LeftBytes cuts at 37 bytes. The second line starts after as many characters as the first
    // holds, and its leading blanks are dropped, so a split at a blank does not indent line two.
    const QString first = LeftBytes(a, 37, true);
    QString rest = a.mid(first.size());
    while (rest.startsWith(QLatin1Char(' ')))
        rest.remove(0, 1);
    return {first, rest};
}

QString StatementNumber(Amount amount, int width)
{
    // Pads on the left with blanks, so the column lines up on its right edge.
    return LPad(FormatAmount(amount), width, u" ");
}

Result PrintStatement(PrintSurface *target, const Estimate &sheet)
{
    // Initialises the engine in millimetres, on target or on the current printer when target is
    // null. PrnTarget is the surface actually drawn on.
    PrnInit(target, QString(), 0, 0, 1, ScaleModes::Millimeter, true);
    PrintSurface *surface = PrnCurrentState().PrnTarget;
    // Without a surface nothing is drawn and the call is refused.
    if (!surface)
        return Result::Refused(QStringLiteral("프린터를 찾을 수 없습니다."));
    DrawForm(*surface);
    DrawHeader(sheet);
    DrawLines(sheet);
    DrawTotals(sheet);
    Result ok;
    // The document is ended here only for the current printer; a caller-supplied target keeps its
    // document open for the caller.
    if (!target)
        ok = PrinterEndDoc();
    // Restores the engine's previous printer state whether or not the document was ended here.
    PrnRestorePrinter();
    return ok;
}
