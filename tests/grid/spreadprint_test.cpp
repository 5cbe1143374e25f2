// Grid pages: how the estimate list falls onto A4 paper (pure layout, also
// for 50,000 rows), and what a print written as PDF holds.

#include "printfixture.h"

#include "grid/modspreadprint.h"
#include "grid/spreadprint.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>

using namespace printtest;

namespace {

// The list's print arguments: margins left 0.3, right 0.2, top and bottom
// 0.5 inch; no header or footer here unless a test sets one.
void ListMargins(SpreadGrid &grid, int orientation)
{
    SpreadPrintSettings &ps = grid.PrintSettings();
    ps.marginLeft = 432, ps.marginRight = 288, ps.marginTop = 720, ps.marginBottom = 720;
    ps.orientation = orientation;
    ps.header.clear();
    ps.footer.clear();
}

class ListLayout : public testing::Test
{
protected:
    void SetUp() override
    {
        UseProgramFonts();
        DesignList(&grid, 50000, false);
    }
    SpreadGrid grid;
};

struct PageCase
{
    const char *name;
    int orientation;
    int rowsPerPage; // (paper height - 72 pt margins - 17 pt column header) / 15 pt rows
    int rowBands;
    std::vector<std::vector<int>> colBands; // grid columns of each band
};

class ListPages : public ListLayout, public testing::WithParamInterface<PageCase>
{
};

// A4 is 595.3 x 841.9 points. The visible columns are 948 points wide
// (width units of 6 points), the row numbers 30: portrait leaves 529.3
// points for the columns, landscape 775.9.
TEST_P(ListPages, FiftyThousandRows)
{
    const PageCase &c = GetParam();
    ListMargins(grid, c.orientation);
    const SpreadPageLayout l = SpreadPageLayout::Compute(grid);
    EXPECT_EQ(l.Landscape(), c.orientation == 2);
    EXPECT_EQ(l.RowBandCount(), c.rowBands);
    ASSERT_EQ(l.ColBandCount(), int(c.colBands.size()));
    EXPECT_EQ(l.PageCount(), c.rowBands * int(c.colBands.size()));

    const std::vector<int> breaks = l.PageBreakRows();
    ASSERT_EQ(int(breaks.size()), c.rowBands);
    for (size_t i = 0; i < breaks.size(); ++i)
        ASSERT_EQ(breaks[i], 1 + int(i) * c.rowsPerPage) << i;
    // Down the rows first, then across: page rowBands + 1 starts the second
    // band of columns at row 1 again.
    for (size_t b = 0; b < c.colBands.size(); ++b)
        EXPECT_EQ(l.ColsOnPage(int(b) * c.rowBands), c.colBands[b]);
    EXPECT_EQ(l.RowsOnPage(c.rowBands).front(), 1);
    const std::vector<int> last = l.RowsOnPage(c.rowBands - 1);
    EXPECT_EQ(last.back(), 50000);
    EXPECT_EQ(int(last.size()), 50000 - (c.rowBands - 1) * c.rowsPerPage);
    EXPECT_EQ(l.RowBandOfRow(c.rowsPerPage), 0);
    EXPECT_EQ(l.RowBandOfRow(c.rowsPerPage + 1), 1);
    EXPECT_EQ(l.RowBandOfRow(1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    A4, ListPages,
    testing::Values(PageCase{"Portrait", 1, 50, 1000, {{3, 4, 5, 7, 8, 9}, {10, 11, 12, 14, 15, 16, 17}}},
                    PageCase{"Landscape", 2, 33, 1516, {{3, 4, 5, 7, 8, 9, 10, 11, 12, 14}, {15, 16, 17}}}),
    [](const auto &info) { return std::string(info.param.name); });

// With the list's real header (title and company) and a page footer, every
// page takes as many rows as fit between them, and one more would not.
TEST_F(ListLayout, HeaderAndFooterTakeTheirLinesFromTheRows)
{
    ListMargins(grid, 1);
    SpreadPrintSettings &ps = grid.PrintSettings();
    ps.header = SpreadHeaderText(QStringLiteral("사내견적서 Ver.1.0.0 (HOST: db) [김영업]"), QStringLiteral("OrvinSoft"),
                                 QString(), 16);
    ps.footer = SpreadFooterText(QString(), true, true, true, 16, QStringLiteral("2024-05-01"));
    const SpreadPageLayout l = SpreadPageLayout::Compute(grid);
    ASSERT_EQ(l.HeaderLineHeights().size(), 3u);
    ASSERT_EQ(l.FooterLineHeights().size(), 2u);
    EXPECT_GT(l.HeaderLineHeights()[0], 16.0); // the 16-point title line with its spacing
    EXPECT_LT(l.HeaderLineHeights()[0], 24.0);
    EXPECT_GT(l.HeaderLineHeights()[2], 10.0);

    const std::vector<int> rows = l.RowsOnPage(0);
    const double gridBottom = l.GridOrigin().y() + 17 + rows.size() * 15.0;
    const double footerTop = l.PaperPoints().height() - 36 - l.FooterHeight();
    EXPECT_LE(gridBottom + kHeaderGapPoints, footerTop + 1e-6);
    EXPECT_GT(gridBottom + 15 + kHeaderGapPoints, footerTop);
    EXPECT_GT(l.GridOrigin().y(), 36 + 16 + 10);
    EXPECT_EQ(l.PageCount(), int(std::ceil(50000.0 / rows.size())) * 2);
}

TEST_F(ListLayout, HiddenRowsAndOwnRowHeights)
{
    ListMargins(grid, 1);
    for (int r = 2; r <= 11; ++r) {
        grid.SetRow(r);
        grid.SetRowHidden(true);
    }
    grid.SetRowHeight(60, 30); // one row twice as high
    const SpreadPageLayout l = SpreadPageLayout::Compute(grid);
    const std::vector<int> first = l.RowsOnPage(0);
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(first[1], 12);
    // 50 rows of room: row 1, rows 12 to 59 (48 rows) and row 60 counting two.
    EXPECT_EQ(first.back(), 59);
    EXPECT_EQ(l.RowsOnPage(1).front(), 60);
    EXPECT_EQ(l.RowBandOfRow(5), -1);
}

TEST_F(ListLayout, FitToPageShrinksTheColumnsOntoLandscape)
{
    ListMargins(grid, 1);
    grid.PrintSettings().scalingMethod = 1;
    const SpreadPageLayout l = SpreadPageLayout::Compute(grid);
    EXPECT_TRUE(l.Landscape()); // portrait would need more shrinking
    EXPECT_EQ(l.ColBandCount(), 1);
    EXPECT_NEAR(l.Scale(), (841.89 - 2 * kFitMarginPoints) / 978.0, 0.001);
    EXPECT_DOUBLE_EQ(l.MarginLeft(), kFitMarginPoints);
    // Narrow grids are never enlarged.
    for (int c = 5; c <= 17; ++c)
        SetColHidden(&grid, c, true);
    EXPECT_DOUBLE_EQ(SpreadPageLayout::Compute(grid).Scale(), 1.0);
    EXPECT_FALSE(SpreadPageLayout::Compute(grid).Landscape());
}

struct RangeCase
{
    const char *name;
    SpreadPrintType type;
    int start, end;
    std::vector<int> pages;
};

class PrintRanges : public ListLayout, public testing::WithParamInterface<RangeCase>
{
};

TEST_P(PrintRanges, PagesToPrint)
{
    const RangeCase &c = GetParam();
    grid.SetMaxRows(120); // 3 row bands x 2 column bands in portrait
    ListMargins(grid, 1);
    SpreadPrintSettings &ps = grid.PrintSettings();
    ps.type = c.type;
    ps.pageStart = c.start;
    ps.pageEnd = c.end;
    EXPECT_EQ(SpreadPageLayout::Compute(grid).PagesToPrint(), c.pages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintRanges,
    testing::Values(RangeCase{"All", SpreadPrintType::All, 0, 0, {0, 1, 2, 3, 4, 5}},
                    RangeCase{"CurrentPage", SpreadPrintType::CurrentPage, 4, 4, {3}},
                    RangeCase{"Range", SpreadPrintType::PageRange, 2, 4, {1, 2, 3}},
                    RangeCase{"RangeBeyondTheEnd", SpreadPrintType::PageRange, 5, 99, {4, 5}},
                    RangeCase{"RangeBackwards", SpreadPrintType::PageRange, 4, 2, {}},
                    RangeCase{"PageZero", SpreadPrintType::CurrentPage, 0, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ListLayout, CellRangeLaysOutTheBlockAlone)
{
    ListMargins(grid, 1);
    SpreadPrintSettings &ps = grid.PrintSettings();
    ps.type = SpreadPrintType::CellRange;
    ps.colStart = 4, ps.colEnd = 2, ps.rowStart = 100, ps.rowEnd = 110; // either corner first
    const SpreadPageLayout l = SpreadPageLayout::Compute(grid);
    EXPECT_EQ(l.PageCount(), 1);
    EXPECT_EQ(l.ColsOnPage(0), (std::vector<int>{3, 4})); // column 2 is hidden
    EXPECT_EQ(l.RowsOnPage(0).front(), 100);
    EXPECT_EQ(l.RowsOnPage(0).size(), 11u);
}

// ---- printed as PDF -----------------------------------------------------

class ListPdf : public testing::Test
{
protected:
    void SetUp() override
    {
        UseProgramFonts();
        DesignList(&grid, 130, true);
        ListMargins(grid, 1);
        grid.PrintSettings().header = SpreadHeaderText(QStringLiteral("사내견적서 2024/05"), QStringLiteral("OrvinSoft"),
                                                       QString(), 16);
        pdf = dir.filePath(QStringLiteral("list.pdf"));
    }
    // Prints as the dialog does, into the PDF file; the number of pages.
    int Print(int copies = 1)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QString error;
        EXPECT_TRUE(PrintSpreadSheet(grid, printer, copies, &error)) << error.toStdString();
        return PdfPages(pdf);
    }
    SpreadGrid grid;
    QTemporaryDir dir;
    QString pdf;
};

TEST_F(ListPdf, TitleCompanyAndColumnHeadersOnEveryPageInKorean)
{
    const SpreadPageLayout l = SpreadPageLayout::Compute(grid);
    ASSERT_EQ(l.ColBandCount(), 2);
    const int bands = l.RowBandCount();
    ASSERT_GE(bands, 3);
    ASSERT_EQ(Print(), l.PageCount());
    for (int page = 1; page <= l.PageCount(); ++page) {
        const QString text = PdfPageText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("사내견적서2024/05"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("OrvinSoft"))) << page;
        const bool firstColumns = page <= bands;
        // The column headers repeat on every page of their band.
        for (const char *h : firstColumns ? std::vector<const char *>{"일련번호", "사업장", "수신자상호", "수신처담당"}
                                          : std::vector<const char *>{"Orvin담당", "공급가액", "합계", "결과"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(h))) << page << " " << h;
        EXPECT_FALSE(text.contains(QStringLiteral("Master"))); // hidden column
    }
    const QString first = PdfPageText(pdf, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("2024-05010001오르빈소프트2024-05-01수신상사1홍길동"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("수신상사%1").arg(l.RowsOnPage(1).front())));
    const QString right = PdfPageText(pdf, bands + 1);
    EXPECT_TRUE(right.contains(QStringLiteral("1,000.00"))) << right.toStdString(); // number cells as shown
    EXPECT_TRUE(right.contains(QStringLiteral("포함발행")));
}

// The list asks for no footer; a caller that does gets "Page: n/N" and the
// print date on every page.
TEST_F(ListPdf, FooterPageNumberAndDateOnEveryPage)
{
    grid.PrintSettings().footer = SpreadFooterText(QString(), true, true, true, 16, QStringLiteral("2024-05-02"));
    const int pages = SpreadPageLayout::Compute(grid).PageCount();
    ASSERT_EQ(Print(), pages);
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfPageText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Page:%1/%2").arg(page).arg(pages))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("출력일:2024-05-02"))) << page;
    }
}

TEST_F(ListPdf, RangeAndCopies)
{
    const int pages = SpreadPageLayout::Compute(grid).PageCount();
    grid.PrintSettings().footer = SpreadFooterText(QString(), true, true, false, 16, QString());
    grid.PrintSettings().type = SpreadPrintType::PageRange;
    grid.PrintSettings().pageStart = 2;
    grid.PrintSettings().pageEnd = 3;
    ASSERT_EQ(Print(), 2);
    EXPECT_TRUE(PdfPageText(pdf, 1).contains(QStringLiteral("Page:2/%1").arg(pages)));
    EXPECT_TRUE(PdfPageText(pdf, 2).contains(QStringLiteral("Page:3/%1").arg(pages)));

    // Two copies: the range twice, in order.
    ASSERT_EQ(Print(2), 4);
    EXPECT_TRUE(PdfPageText(pdf, 3).contains(QStringLiteral("Page:2/%1").arg(pages)));

    // A range without pages prints nothing and says so.
    grid.PrintSettings().pageStart = 9;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("none.pdf")));
    QString error;
    EXPECT_FALSE(PrintSpreadSheet(grid, printer, 1, &error));
    EXPECT_EQ(error, QStringLiteral("인쇄할 페이지가 없습니다."));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));
}

// Merged areas print their text once per page: a merged first column
// whose area runs over a page break shows it again on the next page.
// A text too wide for its cell prints smaller, or cut short with "…" where
// even the smallest size is too wide for it; it never runs into the next
// column, and it is never merely clipped.
TEST_F(ListPdf, ATextTooWideForItsCellStaysInIt)
{
    const QString somewhatLong = QStringLiteral("수신상사") + QString(10, QChar(u'뷁'));
    const QString farTooLong = QString(40, QChar(u'뷁'));
    grid.SetText(7, 1, somewhatLong);
    grid.SetText(7, 2, farTooLong);
    const SpreadPageLayout l = SpreadPageLayout::Compute(grid);
    ASSERT_EQ(l.ColsOnPage(0), (std::vector<int>{3, 4, 5, 7, 8, 9}));
    // Column 7 ("수신자상호") starts after the row numbers and columns 3, 4 and 5.
    const double left = l.GridOrigin().x() + l.RowHeaderWidth() + l.ColPoints(3) + l.ColPoints(4) + l.ColPoints(5);
    const double right = left + l.ColPoints(7);
    Print();

    const QString page = PdfPageText(pdf, 1);
    EXPECT_TRUE(page.contains(somewhatLong)) << "shrunk, not cut";
    EXPECT_TRUE(page.contains(QString(10, QChar(u'뷁')) + QStringLiteral("…"))) << page.toStdString();
    EXPECT_FALSE(page.contains(farTooLong));
    // Where pdftotext finds the words of both texts.
    const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                               QStringLiteral("1"), QStringLiteral("-l"),
                                                               QStringLiteral("1"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    int seen = 0;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(3).contains(QChar(u'뷁')))
            continue;
        ++seen;
        EXPECT_GE(m.captured(1).toDouble(), left - 0.01) << m.captured(3).toStdString();
        EXPECT_LE(m.captured(2).toDouble(), right + 0.01) << m.captured(3).toStdString();
    }
    EXPECT_GE(seen, 2); // pdftotext may split a run into words
}

TEST_F(ListPdf, MergedAreaRepeatsAfterThePageBreak)
{
    grid.SetCol(4);
    grid.SetColMerge(1);
    for (int r = 1; r <= grid.MaxRows(); ++r)
        grid.SetText(4, r, r <= 60 ? QStringLiteral("가나상사") : QStringLiteral("다라상사"));
    const SpreadPageLayout l = SpreadPageLayout::Compute(grid);
    ASSERT_LT(l.RowsOnPage(0).back(), 60);
    Print();
    EXPECT_EQ(PdfPageText(pdf, 1).count(QStringLiteral("가나상사")), 1);
    EXPECT_EQ(PdfPageText(pdf, 2).count(QStringLiteral("가나상사")), 1);
    EXPECT_EQ(PdfPageText(pdf, 2).count(QStringLiteral("다라상사")), 1);
}

} // namespace
