// The print engine: where primitives land on a page picture of known
// resolution, the byte-width wrapping, line mode, the page-picture rules
// (halved widths, regular bold) and the printer's opening lines.

#include "common/qtprint.h"
#include "print/printengine.h"
#include "text/cp949.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>
#include <functional>

namespace {

// 254 dpi: ten pixels per millimetre.
constexpr double kDpi = 254;
// A millimetre coordinate times kPx gives its pixel, so x 20 mm lands on pixel column 200.
constexpr double kPx = 10;

using PixelTest = std::function<bool(QRgb)>;
// Only the solid core of a stroke passes; the half-tone edge of a smoothed line stays above 128,
// so DarkRun measures a rule's real thickness.
bool Dark(QRgb c) { return qGray(c) < 128; }
// Any ink, the faint edge of smoothed text included.
bool Ink(QRgb c) { return qGray(c) < 230; }
// Matches only the pure red test picture; black ink and grey smoothing fail the green and blue
// limits.
bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }

// Bounding box of the pixels that pass the test inside area (pixels).
QRect InkBox(const QImage &image, const QRect &area, const PixelTest &test = Ink)
{
    // A null QRect united with a pixel gives that pixel, so the first hit starts the box; with no
    // hit it stays null, which the tests read as nothing drawn.
    QRect box;
    // Clipping first keeps pixel() inside the image when a search band runs past its edge.
    const QRect a = area.intersected(image.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (test(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Number of dark pixels in column x between y0 and y1.
int DarkRun(const QImage &image, int x, int y0, int y1)
{
    // Counts every dark pixel in the inclusive range, not only a connected run, so a result of 1
    // also proves nothing else dark lies in the window.
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        n += Dark(image.pixel(x, y));
    return n;
}

// The ink rectangle text would have with its cell's top-left corner at
// (xMm, yMm), from the font's own metrics on the same picture.
QRectF ExpectedInk(PagePicture &page, const QString &text, double xMm, double yMm)
{
    // Metrics taken on the page image use its 254 dpi; metrics without the device would give a box
    // at another scale.
    const QFontMetricsF fm(page.CurrentFont(), &page.Image());
    const QRectF ink = fm.tightBoundingRect(text);
    // The tight box is relative to the baseline, so the cell corner is moved to pixels and then
    // down by the ascent: a cell at y 33 mm puts the baseline at 330 px plus the ascent.
    return ink.translated(xMm * kPx, yMm * kPx + fm.ascent());
}

// QRect::right() is the last pixel inside, so one is added to compare with the exclusive edges of
// the QRectF; the default tolerance is one pixel, 0.1 mm.
void ExpectNear(const QRect &actual, const QRectF &expected, double tolerance = 1.0)
{
    ASSERT_FALSE(actual.isNull());
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.right() + 1, expected.right(), tolerance);
    EXPECT_NEAR(actual.bottom() + 1, expected.bottom(), tolerance);
}

class PagePictureTest : public ::testing::Test
{
protected:
    // The print calls take no surface, so PrnInit binds this page as their target before each
    // test.
    void SetUp() override { PrnInit(&page); }
    PagePicture page{kDpi};
};

TEST_F(PagePictureTest, PictureSizeIsTheTwipSizeAtItsResolution)
{
    // Both pictures cover the same twip area: 792 × 15 = 11880 twips = 8.25 in, 2095.5 pixels at
    // 254 dpi, rounded to 2096; 1152 × 15 = 17280 twips = 12 in = 3048 pixels.
    EXPECT_EQ(page.Image().size(), QSize(2096, 3048));
    EXPECT_EQ(PagePicture().Image().size(), QSize(792, 1152)); // 15 twips per pixel
}

TEST_F(PagePictureTest, LineAndBoxLandOnTheirMillimetres)
{
    // Coordinates come row first: y 20, x 10 to y 20, x 50; the last flag false draws a line, true
    // an outlined box from (y 30, x 10) to (y 60, x 40).
    PrintLine_abs(20, 10, 20, 50, 1, 0, false);
    PrintLine_abs(30, 10, 60, 40, 1, 0, true);
    const QImage &img = page.Image();

    // The horizontal line at Y 20 from X 10 to 50.
    const QRect line = InkBox(img, QRect(0, 150, 1000, 100));
    ExpectNear(line, QRectF(100, 200, 400, 0), 1.0);
    EXPECT_LE(line.height(), 2);

    // The box (10, 30)-(40, 60): its four edges, one pixel wide, and a white inside.
    const QRect box = InkBox(img, QRect(0, 260, 1000, 400));
    ExpectNear(box, QRectF(100, 300, 300, 300), 1.0);
    // Column 250 (x 25 mm) crosses the top edge at row 300 and the bottom edge at row 600; each
    // must be exactly one dark pixel.
    EXPECT_EQ(DarkRun(img, 250, 280, 320), 1);
    EXPECT_EQ(DarkRun(img, 250, 580, 620), 1);
    // Inset 10 pixels from every edge: the box is outlined, not filled.
    EXPECT_TRUE(InkBox(img, QRect(110, 310, 280, 280)).isNull());
}

TEST_F(PagePictureTest, CentredAndRightAlignedText)
{
    // Alignment 1 centres the text in the cell from x 81 to the last argument 125, 44 mm wide.
    PrintText_abs(33, 81, QStringLiteral("견 적 서"), 23, true, 1, 125);
    // Measured in millimetres with the font the print call left current, the same one ExpectedInk
    // reads from the page.
    const float w = PrnTextWidth(QStringLiteral("견 적 서"));
    const double x = 81 + (44 - w) / 2;
    ExpectNear(InkBox(page.Image(), QRect(0, 300, 2096, 150)), ExpectedInk(page, QStringLiteral("견 적 서"), x, 33));

    // Alignment 2 ends the text at x 60; the start x 10 plays no part in the expected place.
    PrintText_abs(100, 10, QStringLiteral("1,234,567"), 10, false, 2, 60);
    const double xr = 60 - PrnTextWidth(QStringLiteral("1,234,567"));
    ExpectNear(InkBox(page.Image(), QRect(0, 990, 2096, 80)), ExpectedInk(page, QStringLiteral("1,234,567"), xr, 100));
    EXPECT_NEAR(xr + PrnTextWidth(QStringLiteral("1,234,567")), 60, 1e-4);
}

TEST_F(PagePictureTest, WrappedTextPrintsTwoLinesAroundY)
{
    // 14 bytes at 10: two lines; 30 bytes at 10: still only the first two.
    for (const QString &text : {QStringLiteral("가나다라마바사"), QStringLiteral("가나다라마바사아자차카타파하가")}) {
        SCOPED_TRACE(text.toStdString());
        // Clear wipes the previous case's ink and PrnInit resets the engine, so each case starts
        // from an empty page.
        page.Clear();
        PrnInit(&page);
        SetPrintFont(10, 0);
        const double h = PrnTextHeight(text);
        PrintText_abs(120, 20, text, 0, false, 0, 0, 10);
        // Hangul syllables take two bytes: the 14-byte text splits into its first five syllables
        // (10 bytes) and the last two.
        const QStringList lines = SplitByBytes(text, 10);
        // The two lines sit 1.3 text heights apart, centred on y 120: with h = 4 mm the tops are
        // at 117.4 and 122.6.
        const double y1 = 120 - 0.65 * h;
        const double y2 = y1 + 1.3 * h;
        const QImage &img = page.Image();
        // Midway between the tops is y1 + 0.65h; the extra 0.4h puts the split at y1 + 1.05h,
        // below the first line's glyphs and above the second's.
        const int split = int((y2 * kPx + y1 * kPx) / 2 + h * kPx * 0.4);
        ExpectNear(InkBox(img, QRect(0, 1000, 2096, split - 1000)), ExpectedInk(page, lines[0], 20, y1));
        ExpectNear(InkBox(img, QRect(0, split, 2096, 300)), ExpectedInk(page, lines[1], 20, y2));
    }
}

TEST_F(PagePictureTest, PictureAtRow117Col2300)
{
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (bool lineMode : {false, true}) {
        SCOPED_TRACE(lineMode);
        page.Clear();
        // The third and fourth arguments are the across and down offsets, here zero; the picture's
        // place must not depend on line mode.
        PrnInit(&page, QString(), 0, 0, 1, ScaleModes::Millimeter, lineMode);
        PrintPicture_abs(red, 117, 2300, 38, 38);
        // Columns divide by 15 and rows by 6 in both modes: 2300 / 15 = 153.33 mm → 1533.3 px, 117
        // / 6 = 19.5 mm → 195 px; the 38 mm size is not divided and gives 380 px.
        ExpectNear(InkBox(page.Image(), page.Image().rect(), Red), QRectF(1533.33, 195, 380, 380));
    }
}

TEST_F(PagePictureTest, LineModeReadsRowsAndColumns)
{
    PrnInit(&page, QString(), 5, 2, 1, ScaleModes::Millimeter, true);
    // Row 60 = 10 units down, column 150 = 10 units across, plus the offsets.
    PrintText_abs(60, 150, QStringLiteral("가"), 12);
    // 150 / 15 + 5 = 15 mm across and 60 / 6 + 2 = 12 mm down.
    ExpectNear(InkBox(page.Image(), page.Image().rect()), ExpectedInk(page, QStringLiteral("가"), 15, 12));
    // Lines are not divided in line mode; only the offsets are added.
    page.Clear();
    PrintLine_abs(50, 20, 50, 40, 1);
    // x 20 + 5 = 25 mm → 250 px, y 50 + 2 = 52 mm → 520 px, and 40 − 20 = 20 mm long → 200 px.
    ExpectNear(InkBox(page.Image(), page.Image().rect()), QRectF(250, 520, 200, 0), 1.0);
}

struct WidthCase
{
    int width;
    int onPicture;
};

void PrintTo(const WidthCase &c, std::ostream *os) { *os << c.width; }

class HalvedWidthTest : public PagePictureTest, public ::testing::WithParamInterface<WidthCase>
{
};

TEST_P(HalvedWidthTest, BoxEdgeThickness)
{
    PrintLine_abs(30, 10, 60, 40, GetParam().width, 0, true);
    // The top edge, read in a column through its middle.
    EXPECT_EQ(DarkRun(page.Image(), 250, 280, 320), GetParam().onPicture);
}

// The picture draws rules at about half the requested width and never under one pixel: 1 and 2
// give 1, 3 and 5 both give 2, 8 gives 4.
INSTANTIATE_TEST_SUITE_P(Widths, HalvedWidthTest,
                         ::testing::Values(WidthCase{1, 1}, WidthCase{2, 1}, WidthCase{3, 2}, WidthCase{5, 2},
                                           WidthCase{8, 4}));

// ---- through the recording surface ----------------------------------------------

struct WrapCase
{
    const char *name;
    QString text;
    // Byte limit per line as SplitByBytes counts it; 0 prints the text on one line.
    int wrapBytes;
    QStringList printed;
};

void PrintTo(const WrapCase &c, std::ostream *os) { *os << c.name; }

class WrapTest : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(WrapTest, LinesPrinted)
{
    // Records each drawing call with its text, place and font instead of rendering, so places are
    // checked exactly in page units.
    RecordingSurface rec;
    PrnInit(&rec);
    PrintText_abs(100, 20, GetParam().text, 10, false, 0, 0, GetParam().wrapBytes);
    QStringList printed;
    for (const auto *op : rec.Texts())
        printed << op->text;
    EXPECT_EQ(printed, GetParam().printed);
}

// Hangul counts two bytes and Latin letters one: ABC가나 is 3 + 4 = 7 bytes and fits in 10; at 3
// bytes the second syllable would make 4, so it starts a new line; the 30-byte text still gives
// only two lines.
INSTANTIATE_TEST_SUITE_P(
    Cp949, WrapTest,
    ::testing::Values(
        WrapCase{"SevenSyllablesAt10", QStringLiteral("가나다라마바사"), 10,
                 {QStringLiteral("가나다라마"), QStringLiteral("바사")}},
        WrapCase{"TwoSyllablesAt3", QStringLiteral("가나"), 3, {QStringLiteral("가"), QStringLiteral("나")}},
        WrapCase{"ThirtyBytesAt10", QStringLiteral("가나다라마바사아자차카타파하가"), 10,
                 {QStringLiteral("가나다라마"), QStringLiteral("바사아자차")}},
        WrapCase{"FitsOneLine", QStringLiteral("ABC가나"), 10, {QStringLiteral("ABC가나")}},
        WrapCase{"NoWrap", QStringLiteral("가나다라마바사"), 0, {QStringLiteral("가나다라마바사")}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LeftBytesTest, PadsACutSyllableWithOneBlank)
{
    // Three bytes cut the second two-byte syllable; it is dropped and one blank fills its first
    // byte, unless the last argument is true.
    EXPECT_EQ(LeftBytes(QStringLiteral("가나"), 3, false), QStringLiteral("가 "));
    EXPECT_EQ(LeftBytes(QStringLiteral("가나"), 3, true), QStringLiteral("가"));
}

TEST(EngineTest, PositionsYThenXWithOffsetsAndZeroKeepsTheCoordinate)
{
    RecordingSurface rec;
    PrnInit(&rec, QString(), 3, 4);
    PrintText_abs(10, 20, QStringLiteral("A"));
    PrintText_abs(0, 50, QStringLiteral("B"));  // Y 0 keeps the current line (moved by A's line feed)
    PrintText_abs(0, 0, QStringLiteral("C"));   // at the current position, no alignment
    const auto texts = rec.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_DOUBLE_EQ(texts[0]->x, 23);
    EXPECT_DOUBLE_EQ(texts[0]->y, 14);
    const double h = rec.TextHeight(QStringLiteral("A"));
    // B keeps A's line, moved down one text height, and adds the offset 3 to its x 50.
    EXPECT_DOUBLE_EQ(texts[1]->x, 53);
    EXPECT_NEAR(texts[1]->y, 14 + h, 1e-9);
    // X 0 takes no offset: the recorded x is 0, not 3.
    EXPECT_DOUBLE_EQ(texts[2]->x, 0);
    EXPECT_NEAR(texts[2]->y, 14 + 2 * h, 1e-9);
}

TEST(EngineTest, LetterSpacingPlacesEveryCharacter)
{
    RecordingSurface rec;
    PrnInit(&rec);
    // The last argument 6.5 is the step from one character's x to the next: 견 at 30, 적 at 36.5,
    // each recorded as its own text on y 40.
    PrintText_abs(40, 30, QStringLiteral("견적"), 0, false, 0, 0, 0, 6.5);
    const auto texts = rec.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, QStringLiteral("견"));
    EXPECT_DOUBLE_EQ(texts[0]->x, 30);
    EXPECT_DOUBLE_EQ(texts[1]->x, 36.5);
    EXPECT_DOUBLE_EQ(texts[1]->y, 40);
}

TEST(EngineTest, PrintText2LinePlacesOneOrTwoLines)
{
    RecordingSurface rec;
    PrnInit(&rec, QString(), 0, 0, 1, ScaleModes::Millimeter, true);
    // With a 10-byte limit the 4-byte text stays one line, recorded at (9.8 + 0.2) / 6 across the
    // line-mode division.
    PrintText2Line(QStringLiteral("가나"), 10, 9.8, 13);
    // The 14-byte text splits into two lines one row apart, at (20 − 0.3) / 6 and (20 + 0.7) / 6,
    // the second holding the last two syllables.
    PrintText2Line(QStringLiteral("가나다라마바사"), 10, 20, 13);
    const auto t = rec.Texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[0]->y, 10.0 / 6, 1e-9);
    EXPECT_NEAR(t[0]->x, 13.0 / 15, 1e-9);
    EXPECT_NEAR(t[1]->y, 19.7 / 6, 1e-9);
    EXPECT_NEAR(t[2]->y, 20.7 / 6, 1e-9);
    EXPECT_EQ(t[2]->text, QStringLiteral("바사"));
}

TEST(EngineTest, BoldOnlyOnThePrinterAndTheDefaultsOfPrnInit)
{
    for (bool printer : {false, true}) {
        RecordingSurface rec(printer);
        // Set before PrnInit to show that it resets them: the texts come out in 굴림체 at 9 points in
        // colour 0.
        rec.FontSize = 30;
        rec.ForeColor = 255;
        PrnInit(&rec);
        PrintText_abs(10, 10, QStringLiteral("굵게"), 0, true);
        PrintTextColor(10, 20, QStringLiteral("파랑"), 16711680, 0, true);
        const auto t = rec.Texts();
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[0]->fontName, QStringLiteral("굴림체"));
        EXPECT_EQ(t[0]->fontSize, 9);
        EXPECT_EQ(t[0]->color, 0);
        // Bold is recorded only when the surface is a printer; the page picture keeps regular
        // weight.
        EXPECT_EQ(t[0]->bold, printer);
        EXPECT_EQ(t[1]->color, 16711680);
        EXPECT_EQ(t[1]->bold, printer);
        EXPECT_DOUBLE_EQ(t[1]->x, 10); // X first, no offset
    }
}

TEST(EngineTest, StyledLinesTakeCoordinatesUnchanged)
{
    RecordingSurface rec;
    PrnInit(&rec, QString(), 5, 5, 1, ScaleModes::Centimeter, true);
    // No offset, no line-mode division and no centimetre conversion are applied; width 8 is
    // recorded as 4 on this page-picture surface, as in the halved-width table.
    PrintLineStyled(1, 2, 3, 4, 8, 255, false, 2);
    const auto l = rec.Lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0]->kind, RecordingSurface::OpKind::Box);
    EXPECT_DOUBLE_EQ(l[0]->x, 1);
    EXPECT_DOUBLE_EQ(l[0]->y2, 4);
    EXPECT_EQ(l[0]->width, 4);
    EXPECT_EQ(l[0]->style, 2);
    EXPECT_EQ(rec.ScaleMode, ScaleModes::Centimeter);
}

TEST(EngineTest, SetPrintFontBoldModes)
{
    RecordingSurface rec(true);
    PrnInit(&rec);
    // Modes 1 and 7 both turn bold on and 0 turns it off; the size is taken each time.
    SetPrintFont(12, 1);
    EXPECT_TRUE(rec.FontBold);
    SetPrintFont(11, 7);
    EXPECT_TRUE(rec.FontBold);
    EXPECT_EQ(rec.FontSize, 11);
    SetPrintFont(10, 0);
    EXPECT_FALSE(rec.FontBold);
    EXPECT_EQ(PrnTextWidth(QString()), 0.0f);
    EXPECT_EQ(PrnTextHeight(QString()), 0.0f);
}

struct OpeningCase
{
    const char *name;
    bool printer;
    QString device;
    size_t emptyLines;
};

void PrintTo(const OpeningCase &c, std::ostream *os) { *os << c.name; }

class OpeningLineTest : public ::testing::TestWithParam<OpeningCase>
{
};

TEST_P(OpeningLineTest, EmptyLinesAtPrnInit)
{
    RecordingSurface rec(GetParam().printer, GetParam().device);
    PrnInit(&rec);
    EXPECT_EQ(rec.Texts().size(), GetParam().emptyLines);
    for (const auto *op : rec.Texts())
        EXPECT_TRUE(op->text.isEmpty());
}

// On a printer each of the upper-case words PDF and FAX in the device name adds one empty opening
// line; lower-case pdf, other names and a page picture add none.
INSTANTIATE_TEST_SUITE_P(Devices, OpeningLineTest,
                         ::testing::Values(OpeningCase{"Pdf", true, QStringLiteral("PDF"), 1},
                                           OpeningCase{"PdfAndFax", true, QStringLiteral("PDF-FAX"), 2},
                                           OpeningCase{"Fax", true, QStringLiteral("Office FAX"), 1},
                                           OpeningCase{"LowerCasePdf", true, QStringLiteral("pdf"), 0},
                                           OpeningCase{"Laser", true, QStringLiteral("Laser"), 0},
                                           OpeningCase{"PagePictureNamedPdf", false, QStringLiteral("PDF"), 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PrinterSelectionTest, AnUnknownNameKeepsTheCurrentPrinter)
{
    // Compared with the printer before the call, so the test holds on whichever printer the
    // machine has.
    const QString before = CurrentPrinterName();
    EXPECT_FALSE(SelectPrinterByName(QStringLiteral("no such printer")));
    EXPECT_EQ(CurrentPrinterName(), before);
}

} // namespace
