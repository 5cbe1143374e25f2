// Headers and footers: what a window's texts become in the print-code
// language, how the codes read back as printed lines, and the editor's table
// in both directions.

#include "common/qtprint.h"
#include "grid/modspreadprint.h"
#include "grid/printcodes.h"

#include <gtest/gtest.h>

namespace {

// The font table the composed header and footer start with, in five stored slots (`/fs1` to
// `/fs5`). Slot 1 is the title face at size 16 in bold, slots 2 and 4 are size 10 bold, slot 3 is
// size 10 regular and slot 5 is size 9 regular. The 16 is the title size passed to the composers.
const QString F16 = QStringLiteral("/fn\"굴림체\"/fz\"16\"/fb1/fu0/fs1/fn\"굴림체\"/fz\"10\"/fb1/fu0/fs2"
                                   "/fn\"굴림체\"/fz\"10\"/fb0/fu0/fs3/fn\"굴림체\"/fz\"10\"/fb1/fu0/fs4"
                                   "/fn\"굴림체\"/fz\"9\"/fb0/fu0/fs5");

// Each line as "left|centre|right", page 3 of 10.
QStringList Rendered(const PrintCodeText &t)
{
    // Page codes are resolved as page 3 of 10, so `/p` prints 3 and `/pc` prints 10. Parts are
    // joined with "|", so an empty line shows as "||".
    QStringList lines;
    for (const PrintLine &line : t.lines) {
        QStringList parts;
        for (const auto &part : line.parts) {
            QString s;
            for (const PrintRun &run : part)
                s += RunText(run, 3, 10);
            parts << s;
        }
        lines << parts.join(u'|');
    }
    return lines;
}

PrintFont Font(double size, bool bold)
{
    // Only size and bold differ between the table's slots, so the other fields come from the
    // default print font.
    PrintFont f = DefaultPrintFont();
    f.size = size;
    f.bold = bold;
    return f;
}

TEST(PrintCodes, FontTableOfComposedHeadersAndFooters)
{
    EXPECT_EQ(PrintFontTable(16), F16);
}

TEST(PrintCodes, TitleWithSlashPrintsTheSlashInTheTitleFont)
{
    // The slashes of the title are doubled so they print as slashes. The second text "A/S" is left
    // as it is and still prints as "A/S", because "/S" is no code.
    const QString header = SpreadHeaderText(QStringLiteral("견적/목록 2024/05"), QStringLiteral("A/S"),
                                            QStringLiteral("본사"), 16);
    // Only the title is escaped.
    EXPECT_EQ(header, F16 + QStringLiteral("/c/f1견적//목록 2024//05/n/n/f2/lA/S/f4/c본사/n"));
    const PrintCodeText t = ParsePrintCodes(header);
    EXPECT_EQ(Rendered(t), (QStringList{QStringLiteral("|견적/목록 2024/05|"), QStringLiteral("||"),
                                         QStringLiteral("A/S|본사|")}));
    EXPECT_EQ(t.lines[0].parts[1][0].font, Font(16, true));
    EXPECT_EQ(t.lines[2].parts[0][0].font, Font(10, true));
    EXPECT_TRUE(t.error.isEmpty());
}

struct FooterCase
{
    // `name` becomes the generated test's name.
    const char *name;
    const char *text;
    // The three footer flags, in the order the composer takes them.
    bool printFoot, pageView, pageFootView;
    // The footer must end with this, because the font table comes before it.
    std::string codesAfterTable; // "" when the footer is empty
    QStringList lines;
};

class FooterText : public testing::TestWithParam<FooterCase>
{
};

TEST_P(FooterText, ComposedAndPrinted)
{
    const FooterCase &c = GetParam();
    const QString footer = SpreadFooterText(QString::fromUtf8(c.text), c.printFoot, c.pageView, c.pageFootView, 16,
                                            QStringLiteral("2024-05-01"));
    const QString after = QString::fromStdString(c.codesAfterTable);
    // An empty expectation means the whole footer is the empty string, with no font table either.
    if (after.isEmpty())
        EXPECT_EQ(footer, QString());
    else
        EXPECT_TRUE(footer.endsWith(after)) << footer.toStdString();
    // Whatever the codes, the printed lines must match the expected lines.
    EXPECT_EQ(Rendered(ParsePrintCodes(footer)), c.lines);
}

// In the cases, `/p///pc` prints as "3/10": the page, a literal slash (`//`), then the page count.
// Footer text has its CR LF turned into `/n`. With `pageFootView` off, the date part is left
// empty, and the page line then comes after a second font table.
INSTANTIATE_TEST_SUITE_P(
    Cases, FooterText,
    testing::Values(
        // Without bPrintFoot and without a text there is no footer at all,
        // whatever the page and date flags say.
        FooterCase{"None", "", false, true, true, "", {}},
        FooterCase{"PageAndDate", "", true, true, true, "/n/f3/lPage: /p///pc/f5/c출력일:2024-05-01",
                   {QStringLiteral("||"), QStringLiteral("Page: 3/10|출력일:2024-05-01|")}},
        FooterCase{"DateOnly", "", true, false, true, "/n/f5/c출력일:2024-05-01",
                   {QStringLiteral("||"), QStringLiteral("|출력일:2024-05-01|")}},
        FooterCase{"TextOnly", "담당: 김\r\n연락처", false, true, true, "/n/n/f2/l담당: 김/n연락처",
                   {QStringLiteral("||"), QStringLiteral("||"), QStringLiteral("담당: 김||"), QStringLiteral("연락처||")}},
        FooterCase{"TextAndPage", "비고", true, true, false, "/n/n/f2/l비고" + F16.toStdString() + "/n/f3/lPage: /p///pc/f5/c",
                   {QStringLiteral("||"), QStringLiteral("||"), QStringLiteral("비고||"), QStringLiteral("Page: 3/10||")}}),
    [](const auto &info) { return std::string(info.param.name); });

// `error` is the text the parser leaves in `PrintCodeText::error`; it is empty when the codes
// parse.
struct ParseCase
{
    const char *name;
    const char *codes;
    QStringList lines;
    const char *error;
};

class ParseCodes : public testing::TestWithParam<ParseCase>
{
};

// Lines finished before an error are kept, and parsing stops at the error.
TEST_P(ParseCodes, Lines)
{
    const ParseCase &c = GetParam();
    const PrintCodeText t = ParsePrintCodes(QString::fromUtf8(c.codes));
    EXPECT_EQ(Rendered(t), c.lines);
    EXPECT_EQ(t.error, QString::fromUtf8(c.error));
}

// A slash not followed by a known code stays a slash, including one at the very end. A font size
// longer than 100 characters is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCodes,
    testing::Values(ParseCase{"ThreeParts", "/lA/cB/rC", {QStringLiteral("A|B|C")}, ""},
                    ParseCase{"LiteralSlash", "a//b///p", {QStringLiteral("a/b/3||")}, ""},
                    ParseCase{"EmptyLinesKeepTheirPlace", "/n/n/lX/n", {QStringLiteral("||"), QStringLiteral("||"), QStringLiteral("X||")}, ""},
                    ParseCase{"NoCodeKeepsTheSlash", "1/2 /x", {QStringLiteral("1/2 /x||")}, ""},
                    ParseCase{"TrailingSlash", "end/", {QStringLiteral("end/||")}, ""},
                    ParseCase{"UnclosedFontName", "/lok/n/fn\"굴림", {QStringLiteral("ok||")}, "Error parsing FONT NAME"},
                    ParseCase{"FontSizeTooLong",
                              "/lok/n/fz\"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
                              "0123456789012345678901\"/lno", // 101 characters
                              {QStringLiteral("ok||")},
                              "Error parsing FONT SIZE"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PrintCodes, StoredFontsAndFlags)
{
    // Fields not set again carry over from one stored slot to the next. Slot 2 keeps the face name
    // 돋움체 and changes only the size and the four flags.
    const PrintCodeText t = ParsePrintCodes(
        QStringLiteral("/fn\"돋움체\"/fz\"20\"/fb1/fi1/fs1/fz\"8\"/fb0/fi0/fu1/fk1/fs2/f1/lT/f2/rS"));
    ASSERT_EQ(t.lines.size(), 1u);
    // `PrintFont` fields in order: face, size, bold, italic, underline, and the `/fk` flag.
    PrintFont title{QStringLiteral("돋움체"), 20, true, true, false, false};
    PrintFont small{QStringLiteral("돋움체"), 8, false, false, true, true};
    EXPECT_EQ(t.lines[0].parts[0][0].font, title);
    EXPECT_EQ(t.lines[0].parts[2][0].font, small);
}

// The editor reads the composed header into its table, and what it composes
// prints the same lines in the same fonts.
TEST(HeaderEditorTable, ReadsTheComposedHeaderAndComposesItBack)
{
    const QString header = SpreadHeaderText(QStringLiteral("견적/목록"), QStringLiteral("OrvinSoft"), QString(), 16);
    // `cells` is indexed by line and then by part (0 left, 1 centre, 2 right).
    const HeaderDetail detail = GetHeaderDetail(header);
    ASSERT_TRUE(detail.error.isEmpty());
    const HeaderTable &t = detail.table;
    EXPECT_EQ(t.cells[0][1].text, QStringLiteral("견적/목록"));
    EXPECT_EQ(t.cells[0][1].font, Font(16, true));
    EXPECT_EQ(t.cells[2][0].text, QStringLiteral("OrvinSoft"));
    EXPECT_EQ(t.cells[2][0].font, Font(10, true));
    EXPECT_TRUE(t.cells[2][1].IsEmpty());
    EXPECT_TRUE(t.cells[1][0].IsEmpty());

    // Each filled cell is written with its full font (face, size and all four flags) just before
    // its part code. Lines with nothing in them become bare `/n`.
    const QString composed = ComposeHeader(t);
    EXPECT_EQ(composed, QStringLiteral("/fn\"굴림체\"/fz\"16\"/fb1/fi0/fu0/fk0/c견적//목록/n/n"
                                       "/fn\"굴림체\"/fz\"10\"/fb1/fi0/fu0/fk0/lOrvinSoft/n"));
    const PrintCodeText before = ParsePrintCodes(header), after = ParsePrintCodes(composed);
    EXPECT_EQ(Rendered(after), Rendered(before));
    // Beyond the joined text, every run of each of the three parts must match, fonts included.
    for (size_t l = 0; l < before.lines.size(); ++l)
        for (size_t p = 0; p < 3; ++p)
            EXPECT_EQ(after.lines[l].parts[p], before.lines[l].parts[p]) << l << "/" << p;
}

TEST(HeaderEditorTable, TableSurvivesComposeAndRead)
{
    HeaderTable t;
    t.cells[0][0] = HeaderCell{QStringLiteral("a/b"), Font(12, false), false};
    t.cells[0][2] = HeaderCell{QString(), Font(9, false), true};
    t.cells[3][1] = HeaderCell{QStringLiteral("가운데"), PrintFont{QStringLiteral("NanumGothic"), 11, false, true, true, false}, false};
    const QString codes = ComposeHeader(t);
    EXPECT_EQ(codes.count(QStringLiteral("/n")), 4);
    const HeaderDetail back = GetHeaderDetail(codes);
    EXPECT_TRUE(back.error.isEmpty());
    EXPECT_EQ(back.table, t);
    // An empty table composes to the empty string.
    EXPECT_EQ(ComposeHeader(HeaderTable{}), QString());
    // A page count reads as a page-number cell: the editor has no other kind.
    EXPECT_TRUE(GetHeaderDetail(QStringLiteral("/lPage: /p///pc")).table.cells[0][0].pageNumber);
}

} // namespace
