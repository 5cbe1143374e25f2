#pragma once

#include "grid/printcodes.h"

#include <QPageSize>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;
class QPrinter;
class SpreadGrid;

// What part of the grid a print covers.
enum class SpreadPrintType { All = 0, CellRange = 1, CurrentPage = 2, PageRange = 3 };

// The print settings a grid carries. Margins in twips (1440 per inch);
// orientation 1 portrait, 2 landscape; header and footer in the print-code
// language (printcodes.h). A scaling method other than 0 fits the grid's
// width to the page: margins and orientation are then the grid's own choice.
struct SpreadPrintSettings
{
    int marginLeft = 720, marginRight = 720, marginTop = 720, marginBottom = 720;
    int orientation = 1;
    // No orientation is stored for the window: the layout turns the paper
    // when the other orientation holds the columns on fewer pages across,
    // or as many pages but more columns on the first.
    bool orientationFits = false;
    QString header, footer;
    bool colHeaders = true;
    bool rowHeaders = true;
    bool gridLines = true;
    bool border = true;
    bool useDataMax = false; // print only the rows and columns that hold data
    bool color = true;
    bool shadows = true;
    int scalingMethod = 0;
    SpreadPrintType type = SpreadPrintType::All;
    int pageStart = 1, pageEnd = 1;                  // CurrentPage and PageRange, from 1
    int colStart = 1, rowStart = 1, colEnd = 1, rowEnd = 1; // CellRange
};

// Margins used when the grid is fitted to the page, in points.
inline constexpr double kFitMarginPoints = 28.8; // 0.4 inch
// Space between the header block and the grid, and the grid and the footer.
inline constexpr double kHeaderGapPoints = 4;

// How a grid falls onto pages. All positions in points (1/72 inch) from
// the paper's top-left corner. Pages run down the rows first, then across
// to the next band of columns; the column headers (and the row numbers)
// repeat on every page.
class SpreadPageLayout
{
public:
    // Lays the grid out with its present print settings on paper of this
    // size (portrait dimensions; the settings turn it, see orientationFits). A grid whose print
    // type is CellRange is laid out over that block alone.
    static SpreadPageLayout Compute(const SpreadGrid &grid, const QPageSize &paper = QPageSize(QPageSize::A4));

    int PageCount() const { return int(m_rowBands.size() * m_colBands.size()); }
    int RowBandCount() const { return int(m_rowBands.size()); }
    int ColBandCount() const { return int(m_colBands.size()); }

    // The grid rows and columns printed on a page (from 0), in order.
    std::vector<int> RowsOnPage(int page) const;
    std::vector<int> ColsOnPage(int page) const;
    // First grid row of each row band: the rows where pages break.
    std::vector<int> PageBreakRows() const;
    // The row band (counting from 0) on which a grid row prints; -1 when
    // it does not print.
    int RowBandOfRow(int row) const;

    // The pages a print of the grid's present print type covers (from 0),
    // each once, in order.
    std::vector<int> PagesToPrint() const;

    QSizeF PaperPoints() const { return m_paper; }
    bool Landscape() const { return m_landscape; }
    double Scale() const { return m_scale; }
    // The margins in force, in points.
    double MarginLeft() const { return m_left; }
    double MarginTop() const { return m_top; }
    double MarginRight() const { return m_right; }
    double MarginBottom() const { return m_bottom; }
    double HeaderHeight() const { return m_headerHeight; }
    double FooterHeight() const { return m_footerHeight; }
    double ColHeaderHeight() const { return m_colHeaderHeight; } // unscaled
    double RowHeaderWidth() const { return m_rowHeaderWidth; }   // unscaled
    // Where the grid's top-left corner prints on every page.
    QPointF GridOrigin() const;
    // The room for grid rows below the column headers, scaled back to grid points.
    double RowRoom() const { return m_rowRoom; }

    const PrintCodeText &Header() const { return m_header; }
    const PrintCodeText &Footer() const { return m_footer; }
    const std::vector<double> &HeaderLineHeights() const { return m_headerLines; }
    const std::vector<double> &FooterLineHeights() const { return m_footerLines; }

    // Width of a grid column in points (unscaled); column 0 the row numbers.
    double ColPoints(int col) const;
    // The column-header rows printed (their grid addresses: 0, SpreadHeader
    // + 1, ...) and their heights in points.
    const std::vector<int> &HeaderRows() const { return m_headerRowsPrinted; }
    const std::vector<double> &HeaderRowPoints() const { return m_headerRowPoints; }

private:
    static SpreadPageLayout Lay(const SpreadGrid &grid, const QPageSize &paper, bool landscape);

    QSizeF m_paper;
    bool m_landscape = false;
    double m_scale = 1;
    double m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    double m_headerHeight = 0, m_footerHeight = 0;
    double m_colHeaderHeight = 0, m_rowHeaderWidth = 0;
    double m_rowRoom = 0;
    PrintCodeText m_header, m_footer;
    std::vector<double> m_headerLines, m_footerLines;
    std::vector<int> m_rows;                       // printed rows in order
    std::vector<int> m_rowBands;                   // index into m_rows where each band starts
    std::vector<std::pair<int, int>> m_colBands;   // [first, last] index into m_cols
    std::vector<int> m_cols;                       // printed columns in order
    std::vector<double> m_colPoints;               // width of each grid column, index = column
    std::vector<int> m_headerRowsPrinted;          // header row addresses (0, SpreadHeader + 1, ...)
    std::vector<double> m_headerRowPoints;
    SpreadPrintType m_type = SpreadPrintType::All;
    int m_pageStart = 1, m_pageEnd = 1;
};

// Height of each line of a header or footer, in points.
std::vector<double> PrintLineHeights(const PrintCodeText &text);

// Paints one page (from 0) of the layout: the paper's top-left corner at
// origin, pointPixels device pixels per point.
void PaintSpreadPage(QPainter &painter, const SpreadGrid &grid, const SpreadPageLayout &layout, int page,
                     QPointF origin, double pointPixels);

// Prints the pages the grid's print type covers, copies times (all copies
// in one job), on the printer as set up; the page size and orientation come
// from the layout. False, with the reason, when the printer could not be
// opened or there is nothing to print.
bool PrintSpreadSheet(const SpreadGrid &grid, QPrinter &printer, int copies, QString *error = nullptr);

// The paper of a printer (its default page size), A4 for an unknown one.
QPageSize PrinterPaper(const QString &printerName);
