/*
 * Lays a spread grid out on printed pages and paints those pages, for the preview and for the
 * printer alike. Compute calls Lay once, or twice to compare orientations; Lay gathers the printed
 * rows and columns, margins, scale, and header and footer heights, then cuts the columns and the
 * rows into bands. A page number combines the two: page = column band × row band count + row band,
 * so pages run down the rows before moving across. PaintSpreadPage builds a short-lived
 * PagePainter for one page. PrintSpreadSheet computes the layout from the printer's page size and
 * paints the chosen pages once per copy at resolution / 72 pixels per point.
 */
#include "spreadprint.h"

#include "app/sspanel.h"
#include "grid/spreadgrid.h"
#include "textfit/textfit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace {

// Grid width units are 8 pixels at 96 dpi: 6 points.
constexpr double kColUnitPoints = SpreadGrid::ColWidthUnitPixels * 72.0 / 96.0;
// Settings margins are in twips, so dividing by this gives points: 720 twips become 36 points.
constexpr double kTwipsPerPoint = 20;
// Tolerance for summed widths and heights, so a band that fills its room exactly is not pushed
// onto a further page by rounding.
constexpr double kEpsilon = 1e-6;
constexpr long kHeaderShade = 15000804; // RGB(228, 228, 228)

// The size is clamped to 0.1 points so that a zero or negative size still gives a usable font.
QFont MakeFont(const QString &family, double points, bool bold, bool italic = false, bool underline = false,
               bool strike = false)
{
    QFont f(family);
    f.setPointSizeF(std::max(0.1, points));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strike);
    return f;
}

QFont FontOf(const PrintFont &pf, double points)
{
    return MakeFont(pf.name, points, pf.bold, pf.italic, pf.underline, pf.strike);
}

// Metrics in points, measured on a 720 dpi device so that hinting does not
// round them to whole points.
QFontMetricsF PointMetrics(const QFont &font)
{
    // Built once, on the first call. 720 dpi is set as dots per metre, 720 / 0.0254 ≈ 28346.
    static QImage reference = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(std::lround(720 / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(720 / 0.0254)));
        return img;
    }();
    return QFontMetricsF(font, &reference);
}

// A line's height: its tallest font with a fifth of its size as spacing
// (the Korean fixed-width face has no leading of its own).
double LineHeight(const PrintLine &line)
{
    // At 720 dpi a point spans ten device pixels, hence the division by 10. For example, a
    // 10-point run measured 130 pixels high gives 13 + 2 = 15 points.
    auto height = [](const PrintFont &f) { return PointMetrics(FontOf(f, f.size)).height() / 10 + f.size / 5; };
    // An empty line keeps the height of its own font, so blank lines still take space; otherwise
    // the tallest run sets the height.
    double h = line.IsEmpty() ? height(line.font) : 0;
    for (const auto &part : line.parts)
        for (const PrintRun &run : part)
            h = std::max(h, height(run.font));
    return h;
}

// Draws text from a baseline point without drawing its blanks: Qt's PDF
// writer maps the blank glyph of the Korean faces to a control character,
// which text extraction and copying then show.
void DrawWords(QPainter &p, QPointF baseline, const QString &text, const QFontMetricsF &fm)
{
    // Each word's x is the advance of the whole prefix, blanks included, so words land where
    // drawing the full string would put them. In "a  b", the "b" starts at the advance of "a  ".
    qsizetype start = 0;
    while (start < text.size()) {
        while (start < text.size() && text[start] == u' ')
            ++start;
        qsizetype end = start;
        while (end < text.size() && text[end] != u' ')
            ++end;
        if (end > start)
            p.drawText(QPointF(baseline.x() + fm.horizontalAdvance(text.left(start)), baseline.y()),
                       text.mid(start, end - start));
        start = end;
    }
}

// Header row index 0 is grid row 0; index h > 0 is SpreadHeader + h, so index 2 is SpreadHeader +
// 2.
int HeaderRowAddress(int index)
{
    return index == 0 ? 0 : SpreadHeader + index;
}

} // namespace

// One height per line, in order; text with no lines gives an empty vector, which Lay reads as no
// header or footer gap.
std::vector<double> PrintLineHeights(const PrintCodeText &text)
{
    std::vector<double> heights;
    heights.reserve(text.lines.size());
    for (const PrintLine &line : text.lines)
        heights.push_back(LineHeight(line));
    return heights;
}

// ---- layout -----------------------------------------------------------

SpreadPageLayout SpreadPageLayout::Compute(const SpreadGrid &grid, const QPageSize &paper)
{
    const SpreadPrintSettings &ps = grid.PrintSettings();
    // Orientation 2 is landscape in the settings.
    const bool own = ps.orientation == 2;
    SpreadPageLayout l = Lay(grid, paper, own);
    // The other orientation is tried only when the window fits orientation, the scaling method is
    // 0 (a fitted layout picks its own side), and the columns need more than one band. For
    // example, if portrait needs 3 bands across and landscape needs 2, landscape wins.
    if (ps.orientationFits && ps.scalingMethod == 0 && l.ColBandCount() > 1) {
        // Nothing chosen for the window: the other orientation when it
        // holds the columns on fewer pages across, or more of them on the
        // first page (the list's amounts beside its names).
        SpreadPageLayout turned = Lay(grid, paper, !own);
        if (turned.ColBandCount() < l.ColBandCount()
            || (turned.ColBandCount() == l.ColBandCount() && turned.ColsOnPage(0).size() > l.ColsOnPage(0).size()))
            return turned;
    }
    return l;
}

SpreadPageLayout SpreadPageLayout::Lay(const SpreadGrid &grid, const QPageSize &paper, bool landscape)
{
    SpreadPageLayout l;
    const SpreadPrintSettings &ps = grid.PrintSettings();
    const SpreadModel *m = grid.Model();
    l.m_type = ps.type;
    l.m_pageStart = ps.pageStart;
    l.m_pageEnd = ps.pageEnd;

    // With no cell range, the whole model is covered, from row and column 1.
    int c0 = 1, c1 = m->MaxCols(), r0 = 1, r1 = m->MaxRows();
    // min and max accept the range ends in either order, clamped to the model: colStart 5 and
    // colEnd 2 give columns 2 to 5.
    if (ps.type == SpreadPrintType::CellRange) {
        c0 = std::max(c0, std::min(ps.colStart, ps.colEnd));
        c1 = std::min(c1, std::max(ps.colStart, ps.colEnd));
        r0 = std::max(r0, std::min(ps.rowStart, ps.rowEnd));
        r1 = std::min(r1, std::max(ps.rowStart, ps.rowEnd));
    }
    // Here useDataMax limits only the rows, to DataRowCnt.
    if (ps.useDataMax)
        r1 = std::min(r1, m->DataRowCnt());

    // Indexed by grid column, with entry 0 holding the row-number column, so ColPoints can look up
    // any column.
    l.m_colPoints.assign(size_t(m->MaxCols()) + 1, 0);
    for (int c = 0; c <= m->MaxCols(); ++c)
        l.m_colPoints[size_t(c)] = grid.ColWidth(c) * kColUnitPoints;
    // Hidden columns and columns of zero width do not print.
    for (int c = c0; c <= c1; ++c)
        if (!m->ColHidden(c) && l.m_colPoints[size_t(c)] > 0)
            l.m_cols.push_back(c);
    l.m_rows.reserve(size_t(std::max(0, r1 - r0 + 1)));
    for (int r = r0; r <= r1; ++r)
        if (!m->RowHidden(r))
            l.m_rows.push_back(r);

    // Column headers print only when both the settings and the grid show them.
    if (ps.colHeaders && grid.ColHeadersShow()) {
        for (int h = 0; h < grid.ColHeaderRows(); ++h) {
            l.m_headerRowsPrinted.push_back(HeaderRowAddress(h));
            l.m_headerRowPoints.push_back(grid.RowHeight(HeaderRowAddress(h)));
            l.m_colHeaderHeight += l.m_headerRowPoints.back();
        }
    }
    // The row-number column prints as wide as grid column 0.
    l.m_rowHeaderWidth = ps.rowHeaders && grid.RowHeadersShow() ? l.m_colPoints[0] : 0;
    double gridWidth = l.m_rowHeaderWidth;
    for (int c : l.m_cols)
        gridWidth += l.m_colPoints[size_t(c)];

    // The paper is first made portrait, so landscape is always its transpose.
    QSizeF portrait = paper.size(QPageSize::Point);
    if (portrait.width() > portrait.height())
        portrait.transpose();
    // With A4 (595.3 × 841.9 points) and an 800-point grid, portrait gives (595.3 − 57.6) / 800 ≈
    // 0.67 and landscape gives (841.9 − 57.6) / 800 ≈ 0.98, so landscape is chosen at 0.98. A grid
    // narrower than both gives 1 on each side and stays portrait, because landscape must be
    // strictly larger.
    if (ps.scalingMethod != 0) {
        // Fitted to the page: the grid's width shrinks (never grows) to the
        // width between fixed margins, on the side of the paper that needs
        // less shrinking.
        l.m_left = l.m_right = l.m_top = l.m_bottom = kFitMarginPoints;
        const double w = std::max(gridWidth, 1.0);
        const double portraitScale = std::min(1.0, (portrait.width() - 2 * kFitMarginPoints) / w);
        const double landscapeScale = std::min(1.0, (portrait.height() - 2 * kFitMarginPoints) / w);
        l.m_landscape = landscapeScale > portraitScale + kEpsilon;
        // The floor of 0.01 keeps the later divisions by the scale finite.
        l.m_scale = std::max(0.01, l.m_landscape ? landscapeScale : portraitScale);
    } else {
        l.m_left = ps.marginLeft / kTwipsPerPoint;
        l.m_right = ps.marginRight / kTwipsPerPoint;
        l.m_top = ps.marginTop / kTwipsPerPoint;
        l.m_bottom = ps.marginBottom / kTwipsPerPoint;
        l.m_landscape = landscape;
    }
    l.m_paper = l.m_landscape ? portrait.transposed() : portrait;

    l.m_header = ParsePrintCodes(ps.header);
    l.m_footer = ParsePrintCodes(ps.footer);
    l.m_headerLines = PrintLineHeights(l.m_header);
    l.m_footerLines = PrintLineHeights(l.m_footer);
    for (double h : l.m_headerLines)
        l.m_headerHeight += h;
    for (double h : l.m_footerLines)
        l.m_footerHeight += h;

    // GridOrigin reads the margins and header height, so it must come after they are set above.
    const QPointF origin = l.GridOrigin();
    // The gap above the footer counts only when the footer has lines.
    const double gridBottom =
        l.m_paper.height() - l.m_bottom - l.m_footerHeight - (l.m_footerLines.empty() ? 0 : kHeaderGapPoints);
    // Room is divided by the scale to return to grid points, and the column headers are taken off
    // because they repeat on every page.
    l.m_rowRoom = (gridBottom - origin.y()) / l.m_scale - l.m_colHeaderHeight;
    const double widthRoom = (l.m_paper.width() - l.m_left - l.m_right) / l.m_scale - l.m_rowHeaderWidth;

    // Bands: as many columns (rows) as fit; at least one each, so that a
    // column (row) larger than the page prints clipped on a page of its own.
    for (size_t i = 0; i < l.m_cols.size();) {
        size_t j = i;
        double used = 0;
        while (j < l.m_cols.size()) {
            const double w = l.m_colPoints[size_t(l.m_cols[j])];
            if (j > i && used + w > widthRoom + kEpsilon)
                break;
            used += w;
            ++j;
        }
        // Bands hold indices into m_cols, not column numbers.
        l.m_colBands.emplace_back(int(i), int(j - 1));
        i = j;
    }
    // With no printed columns, an empty band (0, −1) still counts as one band across, and
    // ColsOnPage returns nothing for it.
    if (l.m_colBands.empty())
        l.m_colBands.emplace_back(0, -1);
    // RowHeight(-1) is the height every row is compared against; if all match, the pages split by
    // count instead of by summing.
    const double uniform = grid.RowHeight(-1);
    const bool ownHeights = [&] {
        for (int r : l.m_rows)
            if (grid.RowHeight(r) != uniform)
                return true;
        return false;
    }();
    if (!ownHeights && !l.m_rows.empty()) {
        // For example, 700 points of room at 15 points a row gives 46 rows a page, so bands start
        // at indices 0, 46, 92 and so on; at least one row fits each page.
        const size_t perPage = size_t(std::max(1.0, std::floor((l.m_rowRoom + kEpsilon) / std::max(uniform, 0.01))));
        for (size_t i = 0; i < l.m_rows.size(); i += perPage)
            l.m_rowBands.push_back(int(i));
    } else {
        for (size_t i = 0; i < l.m_rows.size();) {
            size_t j = i;
            double used = 0;
            while (j < l.m_rows.size()) {
                const double h = grid.RowHeight(l.m_rows[j]);
                if (j > i && used + h > l.m_rowRoom + kEpsilon)
                    break;
                used += h;
                ++j;
            }
            l.m_rowBands.push_back(int(i));
            i = j;
        }
    }
    // With no printed rows, one band at index 0 remains, so the layout has at least one page.
    if (l.m_rowBands.empty())
        l.m_rowBands.push_back(0);
    return l;
}

QPointF SpreadPageLayout::GridOrigin() const
{
    // The header gap applies only when the header has lines; the origin includes the top margin.
    return QPointF(m_left, m_top + m_headerHeight + (m_headerLines.empty() ? 0 : kHeaderGapPoints));
}

std::vector<int> SpreadPageLayout::RowsOnPage(int page) const
{
    // Pages count from 0.
    if (page < 0 || page >= PageCount())
        return {};
    // Row band is page % row band count. With 3 row bands and 2 column bands, page 4 is row band 1
    // of column band 1.
    const size_t band = size_t(page) % m_rowBands.size();
    const size_t first = size_t(m_rowBands[band]);
    const size_t end = band + 1 < m_rowBands.size() ? size_t(m_rowBands[band + 1]) : m_rows.size();
    // min covers the single band at 0 when m_rows is empty.
    return std::vector<int>(m_rows.begin() + long(std::min(first, m_rows.size())), m_rows.begin() + long(end));
}

std::vector<int> SpreadPageLayout::ColsOnPage(int page) const
{
    if (page < 0 || page >= PageCount())
        return {};
    // The column band is page / row band count, matching the down-first order.
    const auto [first, last] = m_colBands[size_t(page) / m_rowBands.size()];
    if (last < first)
        return {};
    return std::vector<int>(m_cols.begin() + first, m_cols.begin() + last + 1);
}

std::vector<int> SpreadPageLayout::PageBreakRows() const
{
    std::vector<int> rows;
    // Skips the lone band start when no rows print.
    for (int i : m_rowBands)
        if (size_t(i) < m_rows.size())
            rows.push_back(m_rows[size_t(i)]);
    return rows;
}

int SpreadPageLayout::RowBandOfRow(int row) const
{
    // The binary search relies on m_rows being ascending, as Lay fills it in increasing order.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row);
    if (it == m_rows.end() || *it != row)
        return -1;
    const int index = int(it - m_rows.begin());
    // This takes the last band start not above the index: with starts {0, 46, 92}, index 50 lands
    // in band 1.
    return int(std::upper_bound(m_rowBands.begin(), m_rowBands.end(), index) - m_rowBands.begin()) - 1;
}

std::vector<int> SpreadPageLayout::PagesToPrint() const
{
    std::vector<int> pages;
    int first = 1, last = PageCount();
    // CurrentPage prints only pageStart. Every result is clamped to 1 to PageCount and turned into
    // a 0-based index: PageRange 2 to 10 on 4 pages gives 1, 2, 3. A range fully outside gives an
    // empty list.
    if (m_type == SpreadPrintType::CurrentPage) {
        first = last = m_pageStart;
    } else if (m_type == SpreadPrintType::PageRange) {
        first = std::max(1, m_pageStart);
        last = std::min(PageCount(), m_pageEnd);
    }
    for (int p = std::max(1, first); p <= std::min(last, PageCount()); ++p)
        pages.push_back(p - 1);
    return pages;
}

double SpreadPageLayout::ColPoints(int col) const
{
    // Columns outside the table count as zero width.
    return col >= 0 && size_t(col) < m_colPoints.size() ? m_colPoints[size_t(col)] : 0;
}

// ---- painting ---------------------------------------------------------

namespace {

// Paints one page through references to the painter, grid and layout. Origin is the device
// position of the paper's corner, and k is device pixels per point.
class PagePainter
{
public:
    PagePainter(QPainter &p, const SpreadGrid &grid, const SpreadPageLayout &l, QPointF origin, double k)
        : p(p), grid(grid), m(grid.Model()), l(l), ps(grid.PrintSettings()), origin(origin), k(k)
        , dpi(p.device() ? p.device()->logicalDpiY() : 96)
        , family(m->DefaultFont().family())
    {
    }

    // A font of this many points on the page.
    QFont Font(QFont f, double points) const
    {
        // Qt scales point sizes by the device dpi, so multiplying by k × 72 / dpi makes the font
        // span points × k pixels. On a 96 dpi screen with k = 2, a 10-point font becomes 15 Qt
        // points, which is 20 pixels.
        f.setPointSizeF(std::max(0.1, points * k * 72.0 / dpi));
        return f;
    }
    QPointF Dev(QPointF pt) const { return origin + pt * k; }
    // Cells and lines fall on whole device pixels, so that lines of one
    // width stay one width on the screen (on paper the rounding is too
    // small to see).
    QPointF Snap(QPointF pt) const
    {
        const QPointF d = Dev(pt);
        return QPointF(std::round(d.x()), std::round(d.y()));
    }
    // A rectangle snaps both corners, so neighbouring cells share exact pixel edges.
    QRectF Dev(const QRectF &r) const { return QRectF(Snap(r.topLeft()), Snap(r.bottomRight())); }

    // Each line has three parts: left, centred and right, set between the margins. The page number
    // given is from 1 and reaches the runs through RunText.
    void Lines(const PrintCodeText &text, const std::vector<double> &heights, double top, int page, int pages)
    {
        double y = top;
        const double x0 = l.MarginLeft(), x1 = l.PaperPoints().width() - l.MarginRight();
        for (size_t i = 0; i < text.lines.size(); ++i) {
            const PrintLine &line = text.lines[i];
            double ascent = 0;
            for (const auto &part : line.parts)
                for (const PrintRun &run : part)
                    ascent = std::max(ascent, QFontMetricsF(Font(FontOf(run.font, 1), run.font.size), p.device()).ascent());
            const double baseline = Dev(QPointF(0, y)).y() + ascent;
            for (int a = 0; a < 3; ++a) {
                const auto &part = line.parts[size_t(a)];
                if (part.empty())
                    continue;
                double width = 0;
                for (const PrintRun &run : part)
                    width += QFontMetricsF(Font(FontOf(run.font, 1), run.font.size), p.device())
                                 .horizontalAdvance(RunText(run, page, pages));
                // Part 0 starts at the left margin, part 1 is centred between the margins, and
                // part 2 ends at the right margin.
                double x = a == 0 ? Dev(QPointF(x0, 0)).x()
                                  : (a == 1 ? (Dev(QPointF(x0, 0)).x() + Dev(QPointF(x1, 0)).x() - width) / 2
                                            : Dev(QPointF(x1, 0)).x() - width);
                for (const PrintRun &run : part) {
                    const QFont f = Font(FontOf(run.font, 1), run.font.size);
                    const QString t = RunText(run, page, pages);
                    const QFontMetricsF fm(f, p.device());
                    p.setFont(f);
                    p.setPen(Qt::black);
                    DrawWords(p, QPointF(x, baseline), t, fm);
                    // Runs in a part follow on from one another.
                    x += fm.horizontalAdvance(t);
                }
            }
            // Lines step by the precomputed point heights that Lay also used, so header and footer
            // blocks match the room it reserved.
            y += heights[i];
        }
    }

    void Cell(const QRectF &pageRect, int col, int row, const QString &text, bool header)
    {
        const QRectF r = Dev(pageRect);
        long back = -1, fore = -1;
        // Cell colours are used only when colour printing is on; a negative number means none.
        if (ps.color) {
            back = m->BackColor(col, row);
            fore = m->ForeColor(col, row);
        }
        // A header cell with no background of its own gets the shade when shadows are on.
        if (header && back < 0 && ps.shadows)
            back = kHeaderShade;
        // A background of 16777215 is not filled.
        if (back >= 0 && back != 16777215)
            p.fillRect(r, ColorFromNumber(back));
        if (text.isEmpty())
            return;
        const double s = l.Scale();
        // The cell's font size is scaled with the layout; header text is always bold.
        const QFont f = Font(MakeFont(family, 1, header || m->FontBold(col, row)), m->FontSize(col, row) * s);
        p.setFont(f);
        p.setPen(fore >= 0 ? ColorFromNumber(fore) : QColor(Qt::black));
        // Header text is always centred both ways.
        const int hAlign = header ? TypeHAlignCenter : m->HAlign(col, row);
        const int vAlign = header ? TypeVAlignCenter : m->VAlign(col, row);
        // The padding is 1.5 grid points on each side, scaled to device pixels.
        const double pad = 1.5 * s * k;
        const QRectF tr = r.adjusted(pad, 0, -pad, 0);
        const QFontMetricsF fm(f, p.device());
        // Text spread out with blanks ("합    계") gives up its blanks before
        // it is cut short.
        QString shown = text;
        // simplified collapses blank runs and trims the ends, and is tried only when the text is
        // too wide and has double blanks.
        if (fm.horizontalAdvance(shown) > tr.width() && shown.contains(QLatin1String("  ")))
            shown = shown.simplified();
        if (fm.horizontalAdvance(shown) > tr.width()) {
            FittedCell(QRectF(tr.left(), r.top(), tr.width(), r.height()), shown, f, hAlign, vAlign);
            return;
        }
        const double w = fm.horizontalAdvance(shown);
        const double x = hAlign == TypeHAlignRight ? tr.right() - w
                                                   : (hAlign == TypeHAlignCenter ? tr.center().x() - w / 2 : tr.left());
        // The baseline sits one ascent below the top, one descent above the bottom, or so that the
        // font height is centred.
        const double y = vAlign == TypeVAlignTop      ? r.top() + fm.ascent()
                         : vAlign == TypeVAlignBottom ? r.bottom() - fm.descent()
                                                      : r.center().y() - fm.height() / 2 + fm.ascent();
        DrawWords(p, QPointF(x, y), shown, fm);
    }

    // A text too wide for its cell, set by the rule of every printed page:
    // smaller, then on two lines where the row is tall enough, then cut
    // short with "…".
    void FittedCell(const QRectF &box, const QString &text, const QFont &f, int hAlign, int vAlign)
    {
        // FitText picks a size and lines for the box, and PlaceFitted positions them.
        const TextMeasure measure = FontMeasure(f, p.device(), 1);
        const FittedText fitted = FitText(text, box.width(), box.height(), f.pointSizeF(), measure);
        QFont small = f;
        small.setPointSizeF(fitted.size);
        p.setFont(small);
        const QFontMetricsF fm(small, p.device());
        const FitAlign align = hAlign == TypeHAlignRight    ? FitAlign::Right
                               : hAlign == TypeHAlignCenter ? FitAlign::Centre
                                                            : FitAlign::Left;
        // Several lines are always centred vertically; a single line keeps its alignment, with its
        // centre half a font height from the edge.
        const double centreY = fitted.lines.size() > 1 || vAlign == TypeVAlignCenter
            ? box.center().y()
            : vAlign == TypeVAlignTop ? box.top() + fm.height() / 2
                                      : box.bottom() - fm.height() / 2;
        for (const PlacedLine &line : PlaceFitted(fitted, box, align, centreY, measure))
            DrawWords(p, QPointF(line.x, line.y + fm.ascent()), line.text, fm);
    }

    // Pages count from 0. Header and footer are drawn first, then fills for the column headers,
    // row numbers and data cells, and finally every line and frame on top.
    void Page(int page)
    {
        const int pages = l.PageCount();
        Lines(l.Header(), l.HeaderLineHeights(), l.MarginTop(), page + 1, pages);
        // The footer's top is the paper height minus the bottom margin and the footer height.
        Lines(l.Footer(), l.FooterLineHeights(), l.PaperPoints().height() - l.MarginBottom() - l.FooterHeight(), page + 1,
              pages);

        const std::vector<int> rows = l.RowsOnPage(page);
        const std::vector<int> cols = l.ColsOnPage(page);
        const double s = l.Scale();
        const QPointF go = l.GridOrigin();
        // Grid points to page points.
        auto X = [&](double gx) { return go.x() + gx * s; };
        auto Y = [&](double gy) { return go.y() + gy * s; };

        // Offsets in grid points: columns start after the row numbers and rows after the column
        // headers. With row numbers 30 wide and columns 50 and 60, colX is {30, 80, 140}.
        std::vector<double> colX(cols.size() + 1);
        colX[0] = l.RowHeaderWidth();
        for (size_t i = 0; i < cols.size(); ++i)
            colX[i + 1] = colX[i] + l.ColPoints(cols[i]);
        std::vector<double> rowY(rows.size() + 1);
        rowY[0] = l.ColHeaderHeight();
        for (size_t i = 0; i < rows.size(); ++i)
            rowY[i + 1] = rowY[i] + grid.RowHeight(rows[i]);
        const double right = colX.back(), bottom = rowY.back();

        const QColor gridColor = ColorFromNumber(grid.GridColor());
        // At least one device pixel. On a 600 dpi printer, k ≈ 8.33 gives round(4.17) = 4 pixels.
        const double thin = std::max(1.0, std::round(0.5 * k));
        QPen linePen(gridColor, thin);
        linePen.setCapStyle(Qt::FlatCap);
        // Lines are drawn after every fill, so that no neighbour's
        // background covers them.
        std::vector<QLineF> lines;
        std::vector<QRectF> frames;
        auto hLine = [&](double x0, double x1, double gy) {
            lines.emplace_back(Snap(QPointF(X(x0), Y(gy))), Snap(QPointF(X(x1), Y(gy))));
        };
        auto vLine = [&](double gx, double y0, double y1) {
            lines.emplace_back(Snap(QPointF(X(gx), Y(y0))), Snap(QPointF(X(gx), Y(y1))));
        };
        auto rect = [&](double x0, double y0, double x1, double y1) {
            return QRectF(QPointF(X(x0), Y(y0)), QPointF(X(x1), Y(y1)));
        };

        // Column headers, with their spans cut to the page's columns.
        double hy = 0;
        const int headerRows = int(l.HeaderRows().size());
        // Marks header cells already drawn as part of a span, so each span draws once.
        std::vector<std::vector<char>> covered(size_t(headerRows), std::vector<char>(cols.size(), 0));
        for (int h = 0; h < headerRows; ++h) {
            const double hh = l.HeaderRowPoints()[size_t(h)];
            for (size_t i = 0; i < cols.size(); ++i) {
                if (covered[size_t(h)][i])
                    continue;
                size_t lastCol = i;
                int lastRow = h;
                int textCol = cols[i], textRow = HeaderRowAddress(h);
                if (const SpreadModel::Span *sp = m->HeaderSpanAt(cols[i], h)) {
                    // Converts the span's header row back to an index, the reverse of
                    // HeaderRowAddress.
                    const int h0 = sp->row == 0 ? 0 : sp->row - SpreadHeader;
                    // A span reaching past the printed header rows is cut at the last one.
                    lastRow = std::min(headerRows - 1, h0 + sp->rows - 1);
                    // Widened only over this page's columns inside the span; columns on other
                    // pages are left off.
                    while (lastCol + 1 < cols.size() && cols[lastCol + 1] < sp->col + sp->cols)
                        ++lastCol;
                    // Text comes from the span's top-left cell, at column 1 or later. Colours and
                    // font come from the cell where drawing starts.
                    textCol = std::max(1, sp->col);
                    textRow = sp->row;
                }
                double y1 = hy;
                for (int hr = h; hr <= lastRow; ++hr) {
                    y1 += l.HeaderRowPoints()[size_t(hr)];
                    for (size_t c = i; c <= lastCol; ++c)
                        covered[size_t(hr)][c] = 1;
                }
                const QRectF r = rect(colX[i], hy, colX[lastCol + 1], y1);
                Cell(r, cols[i], HeaderRowAddress(h), m->GetText(textCol, textRow), true);
                frames.push_back(r);
            }
            hy += hh;
        }
        // The corner cell prints only when column headers print too.
        if (l.RowHeaderWidth() > 0) {
            if (headerRows > 0) {
                const QRectF r = rect(0, 0, l.RowHeaderWidth(), l.ColHeaderHeight());
                Cell(r, 0, 0, m->GetText(0, 0), true);
                frames.push_back(r);
            }
            for (size_t i = 0; i < rows.size(); ++i) {
                const QRectF r = rect(0, rowY[i], l.RowHeaderWidth(), rowY[i + 1]);
                Cell(r, 0, rows[i], m->GetText(0, rows[i]), true);
                frames.push_back(r);
            }
        }

        // Data cells; a merged area shows its text once, centred on the
        // part of it on this page.
        for (size_t ci = 0; ci < cols.size(); ++ci) {
            const int col = cols[ci];
            // In a merging column, consecutive rows for which MergesWith holds form one cell
            // showing the first row's text; the run stops at the page's last row.
            const bool merging = m->ColMerge(col) != 0;
            for (size_t ri = 0; ri < rows.size();) {
                size_t end = ri + 1;
                if (merging)
                    while (end < rows.size() && m->MergesWith(col, rows[end - 1], rows[end]))
                        ++end;
                Cell(rect(colX[ci], rowY[ri], colX[ci + 1], rowY[end]), col, rows[ri], m->DisplayText(col, rows[ri]),
                     false);
                // Only each cell's bottom and right edges are drawn here.
                if (ps.gridLines) {
                    hLine(colX[ci], colX[ci + 1], rowY[end]);
                    vLine(colX[ci + 1], rowY[ri], rowY[end]);
                }
                ri = end;
            }
        }

        // Lines and frames are queued in page points and drawn last in the grid colour, after
        // every fill.
        p.setPen(linePen);
        p.setBrush(Qt::NoBrush);
        p.drawLines(lines.data(), int(lines.size()));
        for (const QRectF &r : frames)
            p.drawRect(Dev(r));
        // The border encloses the headers and the data from the grid origin.
        if (ps.border) {
            p.setPen(QPen(Qt::black, thin));
            p.drawRect(Dev(rect(0, 0, right, bottom)));
        }
    }

    QPainter &p;
    const SpreadGrid &grid;
    const SpreadModel *m;
    const SpreadPageLayout &l;
    const SpreadPrintSettings &ps;
    QPointF origin;
    double k;
    int dpi;
    QString family;
};

} // namespace

void PaintSpreadPage(QPainter &painter, const SpreadGrid &grid, const SpreadPageLayout &layout, int page, QPointF origin,
                     double pointPixels)
{
    // A page outside the layout draws nothing.
    if (page < 0 || page >= layout.PageCount())
        return;
    // save and restore keep the font, pen and render hint from leaking to the caller.
    painter.save();
    // Antialiasing is off so snapped one-pixel lines stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    PagePainter(painter, grid, layout, origin, pointPixels).Page(page);
    painter.restore();
}

// ---- printing ---------------------------------------------------------

QPageSize PrinterPaper(const QString &printerName)
{
    // An empty name, an unknown printer or an invalid default size all fall back to A4.
    if (!printerName.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
        if (!info.isNull() && info.defaultPageSize().isValid())
            return info.defaultPageSize();
    }
    return QPageSize(QPageSize::A4);
}

bool PrintSpreadSheet(const SpreadGrid &grid, QPrinter &printer, int copies, QString *error)
{
    // The layout uses the printer's current page size, before orientation is set from the layout
    // below.
    const SpreadPageLayout layout = SpreadPageLayout::Compute(grid, printer.pageLayout().pageSize());
    const std::vector<int> pages = layout.PagesToPrint();
    // An empty page list ends the print before the printer is opened.
    if (pages.empty()) {
        if (error)
            *error = QStringLiteral("인쇄할 페이지가 없습니다.");
        return false;
    }
    // Full page with zero margins puts the painter's origin at the paper corner, where the
    // layout's positions are measured from.
    printer.setFullPage(true);
    printer.setPageOrientation(layout.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // The copies are painted by the loop below, so the printer itself makes one.
    printer.setCopyCount(1);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("프린터를 열 수 없습니다.");
        return false;
    }
    // Pixels per point: a 600 dpi printer gives about 8.33.
    const double k = printer.resolution() / 72.0;
    bool first = true;
    // A copy count below 1 still prints once.
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        for (int page : pages) {
            // A new page comes before every page except the very first, across copies as well.
            if (!first && !printer.newPage()) {
                painter.end();
                if (error)
                    *error = QStringLiteral("프린터에 페이지를 보낼 수 없습니다.");
                return false;
            }
            first = false;
            PaintSpreadPage(painter, grid, layout, page, QPointF(0, 0), k);
        }
    }
    // The result of end becomes the result of the print.
    return painter.end();
}
