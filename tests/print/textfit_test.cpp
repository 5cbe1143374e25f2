// The fitting rule every printed page uses for a text too large for its box,
// measured with a fixed-width measure (each character 0.1 x size wide, lines
// 0.1 x size tall) so that the expected sizes and breaks can be worked out.

#include "textfit/textfit.h"

#include <QFont>
#include <QImage>
#include <gtest/gtest.h>

namespace {

TextMeasure FixedMeasure()
{
    TextMeasure m;
    m.width = [](const QString &text, double size) { return text.size() * size * 0.1; };
    m.height = [](double size) { return size * 0.1; };
    return m;
}

struct FitCase
{
    const char *name;
    QString text;
    double boxWidth, boxHeight, size;
    double expectSize;
    QStringList expectLines;
};

void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.name;
}

class FitTextTest : public testing::TestWithParam<FitCase>
{
};

TEST_P(FitTextTest, TakesTheFirstWayThatFitsAndNeverLeavesTheBox)
{
    const FitCase &c = GetParam();
    const TextMeasure m = FixedMeasure();
    const FittedText f = FitText(c.text, c.boxWidth, c.boxHeight, c.size, m);
    EXPECT_DOUBLE_EQ(f.size, c.expectSize);
    EXPECT_EQ(f.lines, c.expectLines);
    EXPECT_GE(f.size, c.size * kFitFloor - 1e-9);
    EXPECT_LE(f.lines.size() * m.height(f.size), c.boxHeight + 1e-9);
    for (const QString &line : f.lines)
        EXPECT_LE(m.width(line, f.size), c.boxWidth + 1e-9) << line.toStdString();
}

// Ten characters at size 10 are 10 wide and 1 tall.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitTextTest,
    testing::Values(
        FitCase{"FitsAsItIs", QStringLiteral("가나다라마바사아자차"), 10, 1, 10, 10, {QStringLiteral("가나다라마바사아자차")}},
        // 12 characters into 10: 8 wide at 8 points.
        FitCase{"SmallerFirst", QStringLiteral("가나다라마바사아자차카타"), 10, 1, 10, 8,
                {QStringLiteral("가나다라마바사아자차카타")}},
        // Too wide even at the floor (7): two lines at the full size where
        // the box is two lines tall, broken at the blank.
        FitCase{"ThenTwoLinesAtABlank", QStringLiteral("서울특별시 금천구 가산디지털1로"), 10, 2, 10, 10,
                {QStringLiteral("서울특별시 금천구"), QStringLiteral("가산디지털1로")}},
        // A number breaks after a digit group, never inside one.
        FitCase{"TwoLinesAfterAComma", QStringLiteral("99,999,999.99"), 8, 2, 10, 10,
                {QStringLiteral("99,999,"), QStringLiteral("999.99")}},
        FitCase{"TwoLinesWithoutBlanks", QStringLiteral("가나다라마바사아자차카타파하거"), 10, 2, 10, 10,
                {QStringLiteral("가나다라마바사아자차"), QStringLiteral("카타파하거")}},
        // Two lines need a smaller size: at 7.5 points 13 characters fill
        // the first line and the other 12 fit the second.
        FitCase{"TwoLinesSmaller", QString(25, QChar(u'가')), 10, 2, 10, 7.5,
                {QString(13, QChar(u'가')), QString(12, QChar(u'가'))}},
        // One line tall and far too wide: cut at the floor size.
        FitCase{"CutLast", QString(30, QChar(u'가')), 10, 1, 10, 7,
                {QString(13, QChar(u'가')) + QStringLiteral("…")}},
        FitCase{"CutOnTheSecondLine", QString(40, QChar(u'가')), 10, 2, 10, 7,
                {QString(14, QChar(u'가')), QString(13, QChar(u'가')) + QStringLiteral("…")}},
        // A character outside the basic plane is never split.
        FitCase{"KeepsSurrogatePairs", QStringLiteral("가나다라마바사아\U0001F600자차카타"), 7, 1, 10, 7,
                {QStringLiteral("가나다라마바사아…")}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FitText, FittingTextIsReportedUnchanged)
{
    const FittedText f = FitText(QStringLiteral("견적서"), 10, 1, 10, FixedMeasure());
    EXPECT_TRUE(f.Fits());
    const FittedText g = FitText(QString(30, QChar(u'가')), 10, 1, 10, FixedMeasure());
    EXPECT_TRUE(g.shrunk && g.cut);
}

TEST(PlaceFitted, KeepsTheBlockInsideTheBoxAndAlignsEachLine)
{
    const TextMeasure m = FixedMeasure();
    const FittedText f = FitText(QStringLiteral("가나다라마바사아자차카타파하거"), 10, 2, 10, m);
    const QRectF box(100, 50, 10, 2);
    // Centred on the box's top edge: moved down into it.
    const auto placed = PlaceFitted(f, box, FitAlign::Right, 50, m);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_DOUBLE_EQ(placed[0].y, 50);
    EXPECT_DOUBLE_EQ(placed[1].y, 51);
    EXPECT_DOUBLE_EQ(placed[0].x + placed[0].width, 110);
    EXPECT_DOUBLE_EQ(placed[1].x + placed[1].width, 110);
    const auto centred = PlaceFitted(f, box, FitAlign::Centre, 51, m);
    EXPECT_DOUBLE_EQ(centred[1].x, 100 + (10 - 5) / 2.0);
}

TEST(FontMeasure, MeasuresTheFontOnTheDevice)
{
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(23622); // 600 dpi
    device.setDotsPerMeterY(23622);
    QFont font;
    font.setFamilies({QStringLiteral("NanumGothicCoding")});
    const TextMeasure m = FontMeasure(font, &device, 600 / 25.4); // millimetres
    // The fixed-width Korean face: a syllable is one em wide, 10 pt = 3.53 mm.
    EXPECT_NEAR(m.width(QStringLiteral("가나"), 10), 2 * 10 * 25.4 / 72, 0.05);
    EXPECT_NEAR(m.width(QStringLiteral("가나"), 5), 10 * 25.4 / 72, 0.05);
    EXPECT_NEAR(m.height(10), 10 * 25.4 / 72, 0.1);
}

} // namespace
