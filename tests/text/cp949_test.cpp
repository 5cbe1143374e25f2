#include "common/qtprint.h"
#include "text/cp949.h"

#include <gtest/gtest.h>

namespace {

QString hangulSyllables()
{
    QString all;
    for (char16_t c = 0xAC00; c <= 0xD7A3; ++c)
        all += QChar(c);
    return all;
}

TEST(Cp949Conversion, EveryHangulSyllableAsciiAndExtensionsRoundTrip)
{
    QString ascii;
    for (char16_t c = 1; c < 0x80; ++c)
        ascii += QChar(c);
    const QString text = hangulSyllables() + ascii + QStringLiteral("똠햏뷁");

    const QByteArray bytes = ToCP949(text);
    EXPECT_EQ(bytes.size(), 11172 * 2 + 127 + 6);
    EXPECT_EQ(FromCP949(bytes), text);
}

TEST(Cp949Conversion, ExtensionSyllablesHaveTheirCodes)
{
    // EUC-KR proper lacks these; decoding them as EUC-KR silently mangles them.
    EXPECT_EQ(ToCP949(u"똠").toHex(), "8c63");
    EXPECT_EQ(ToCP949(u"햏").toHex(), "c164");
    EXPECT_EQ(ToCP949(u"가").toHex(), "b0a1");
}

struct DecodeCase
{
    const char *name;
    QByteArray bytes;
    QString expected;
};

class Cp949Decode : public testing::TestWithParam<DecodeCase>
{};

TEST_P(Cp949Decode, InvalidBytesBecomeReplacementCharacters)
{
    EXPECT_EQ(FromCP949(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cp949Decode,
    testing::Values(DecodeCase{"empty", QByteArray(), QString()},
                    DecodeCase{"ascii", QByteArray("abc"), QStringLiteral("abc")},
                    DecodeCase{"lone_ff", QByteArray("a\xFF" "b"), QStringLiteral("a\uFFFDb")},
                    DecodeCase{"truncated_lead", QByteArray("a\xB0"), QStringLiteral("a\uFFFD")},
                    DecodeCase{"bad_trail", QByteArray("\xB0\x20x"), QStringLiteral("\uFFFD x")},
                    DecodeCase{"valid_after_invalid", QByteArray("\xFF\xB0\xA1"), QStringLiteral("\uFFFD가")}),
    [](const auto &info) { return std::string(info.param.name); });

// glibc consumes A2 E8 before it reports it as invalid; stepping one byte on
// from there ran past the end of both buffers and ate the next character.
TEST(Cp949Conversion, A2E8IsOneReplacementAndKeepsItsNeighbours)
{
    EXPECT_EQ(FromCP949(QByteArray("\xA2\xE8")), QStringLiteral("\uFFFD"));
    EXPECT_EQ(FromCP949(QByteArray("\xA2\xE8" "A")), QStringLiteral("\uFFFDA"));
    EXPECT_EQ(FromCP949(ToCP949(u"견적") + QByteArray("\xA2\xE8") + ToCP949(u"서")), QStringLiteral("견적\uFFFD서"));
    EXPECT_EQ(FromCP949(QByteArray("\xA2\xE8\xA2\xE8\xB0\xA1")), QStringLiteral("\uFFFD\uFFFD가"));
}

// Every two-byte sequence between two Hangul syllables: a valid one is one
// character that encodes back to the same bytes; an invalid one is one U+FFFD,
// followed by its trail byte when that is ASCII. Neither neighbour is lost.
TEST(Cp949Conversion, EveryTwoByteSequenceKeepsItsNeighbours)
{
    const QByteArray before = ToCP949(u"견"), after = ToCP949(u"서");
    int valid = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const QByteArray pair = QByteArray(1, char(lead)) + char(trail);
            const QString text = FromCP949(before + pair + after);
            const QString where = QString::asprintf("%02X %02X", lead, trail);
            ASSERT_TRUE(text.startsWith(u'견') && text.endsWith(u'서')) << where.toStdString();
            const QString middle = text.mid(1, text.size() - 2);
            if (middle.size() == 1 && middle[0] != QChar(0xFFFD)) {
                EXPECT_EQ(ToCP949(middle), pair) << where.toStdString();
                ++valid;
            } else {
                const QString expected = trail < 0x80 ? QString(QChar(0xFFFD)) + QChar(char16_t(trail))
                                                      : QString(QChar(0xFFFD));
                EXPECT_EQ(middle, expected) << where.toStdString();
            }
        }
    }
    EXPECT_EQ(valid, 17048);
}

// Decoding into the string of the value before (a result read row by row):
// each value comes out whole whatever the one before left in the buffer, and
// a copy of an earlier value is never written over.
TEST(Cp949Conversion, DecodingIntoAReusedStringGivesEachValueWhole)
{
    const QList<QByteArray> values{ToCP949(u"견적서 발행상사"), QByteArray("12345.00"), QByteArray(),
                                   ToCP949(u"가") + QByteArray("\xA2\xE8" "A\xFF"), QByteArray("a"),
                                   ToCP949(u"(주)오르빈 역삼지점 영업부"), QByteArray("\xB0")};
    QString reused;
    QStringList copies;
    for (const QByteArray &bytes : values) {
        FromCP949(bytes.constData(), bytes.size(), reused);
        EXPECT_EQ(reused, FromCP949(bytes)) << bytes.toHex().constData();
        copies << reused;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(copies[i], FromCP949(values[i])) << i;
}

TEST(Cp949Conversion, UnrepresentableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(ToCP949(u"a\U0001F600b"), QByteArray("a?b"));         // one '?' for a surrogate pair
    EXPECT_EQ(ToCP949(u"\u0E01가"), QByteArray("?\xB0\xA1"));       // Thai letter
    EXPECT_EQ(ToCP949(QString(QChar(0xD800))), QByteArray("?"));     // lone surrogate
}

struct WidthCase
{
    const char *name;
    QString text;
    int n;
    bool noPad;
    QString left;
    QString right;
};

class Cp949Widths : public testing::TestWithParam<WidthCase>
{};

TEST_P(Cp949Widths, LeftAndRightBytes)
{
    const WidthCase &c = GetParam();
    EXPECT_EQ(LeftBytes(c.text, c.n, c.noPad), c.left);
    EXPECT_EQ(RightBytes(c.text, c.n), c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cp949Widths,
    testing::Values(WidthCase{"broken_double_padded", u"가나"_qs, 3, false, u"가 "_qs, u"나"_qs},
                    WidthCase{"broken_double_nopad", u"가나"_qs, 3, true, u"가"_qs, u"나"_qs},
                    WidthCase{"exact", u"가나"_qs, 4, false, u"가나"_qs, u"가나"_qs},
                    WidthCase{"mixed", u"ab가c"_qs, 3, false, u"ab "_qs, u"가c"_qs},
                    WidthCase{"longer_than_text", u"abc"_qs, 10, false, u"abc"_qs, u"abc"_qs},
                    WidthCase{"zero", u"abc"_qs, 0, false, QString(), QString()},
                    WidthCase{"right_inside_double", u"abc가나다"_qs, 5, true, u"abc가"_qs, u"나다"_qs}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Cp949Widths, ByteLenCountsHangulTwice)
{
    EXPECT_EQ(ByteLen(u""), 0);
    EXPECT_EQ(ByteLen(u"abc"), 3);
    EXPECT_EQ(ByteLen(u"가나a"), 5);
    EXPECT_EQ(ByteLen(u"똠"), 2);
    EXPECT_EQ(ByteLen(u"\U0001F600"), 1); // encodes as '?'
    EXPECT_EQ(ByteLen(hangulSyllables()), 11172 * 2);
}

TEST(Cp949Widths, SplitByBytes)
{
    EXPECT_EQ(SplitByBytes(u"가나다라마바사", 10), (QStringList{u"가나다라마"_qs, u"바사"_qs}));
    EXPECT_EQ(SplitByBytes(u"가나", 3), (QStringList{u"가"_qs, u"나"_qs}));
    EXPECT_EQ(SplitByBytes(u"", 5), QStringList{QString()});
    EXPECT_EQ(SplitByBytes(u"abcdef", 4), (QStringList{u"abcd"_qs, u"ef"_qs}));
    // Narrower than a character: still one character per line, never a hang.
    EXPECT_EQ(SplitByBytes(u"가나", 1), (QStringList{u"가"_qs, u"나"_qs}));
}

TEST(Cp949Widths, LPad)
{
    EXPECT_EQ(LPad(u"12", 5, u" "), u"   12"_qs);
    EXPECT_EQ(LPad(u"1,000", 8, u"*#"), u"***1,000"_qs);
    EXPECT_EQ(LPad(u"가나", 4, u" "), u"가나"_qs);
    EXPECT_EQ(LPad(u"가나다", 5, u" "), u"가나 "_qs);
    EXPECT_EQ(LPad(u"12", 5, u""), QString());
}

} // namespace
