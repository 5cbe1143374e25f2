/*
 * Shows print-preview pages of a SpreadGrid in a scrollable viewport. SetGrid stores the grid and
 * paper, then Relayout computes the page layout, keeps the current page in range and sizes the
 * scroll bars. The zoom type and magnification decide the points-to-pixels scale (PointPixels) and
 * how many pages sit across and down. updateScrollBars and paintEvent both derive the content size
 * from that scale and kGap, so they must stay in step. paintEvent draws pages from m_page on, each
 * one clipped to its own rectangle.
 */
#include "spreadpreviewview.h"

#include "grid/spreadgrid.h"

#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {

constexpr int kGap = 14; // pixels around and between the pages
const QColor kBackground(128, 128, 128);

} // namespace

SpreadPreviewView::SpreadPreviewView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
}

void SpreadPreviewView::SetGrid(const SpreadGrid *grid, const QPageSize &paper)
{
    m_grid = grid;
    m_paper = paper;
    Relayout();
}

void SpreadPreviewView::Relayout()
{
    m_layout = m_grid ? SpreadPageLayout::Compute(*m_grid, m_paper) : SpreadPageLayout();
    // When the layout shrinks, the page falls back to the last one, and stays at 1 even with no
    // pages.
    if (m_page > PageCount())
        m_page = std::max(1, PageCount());
    updateScrollBars();
    viewport()->update();
}

void SpreadPreviewView::SetCurrentPage(int page)
{
    // With no pages the range is 1..1. PageChanged is emitted only on a real change.
    page = std::clamp(page, 1, std::max(1, PageCount()));
    if (page == m_page)
        return;
    m_page = page;
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit PageChanged(m_page);
}

int SpreadPreviewView::PagesAcross() const
{
    if (m_magnified)
        return 1;
    // Types 10 to 13 are page grids: 2x1, 3x1, 2x2 and 3x2. Magnified always shows a single page.
    switch (m_zoomType) {
    case 10: return 2;
    case 11: return 3;
    case 12: return 2;
    case 13: return 3;
    default: return 1;
    }
}

int SpreadPreviewView::PagesDown() const
{
    return !m_magnified && (m_zoomType == 12 || m_zoomType == 13) ? 2 : 1;
}

int SpreadPreviewView::PagesShown() const
{
    return PagesAcross() * PagesDown();
}

void SpreadPreviewView::SetZoomType(int type)
{
    // An unknown type is ignored. Choosing a zoom ends magnification.
    if (type < 0 || type > 13)
        return;
    m_zoomType = type;
    m_magnified = false;
    updateScrollBars();
    viewport()->update();
}

void SpreadPreviewView::SetMagnified(bool on)
{
    m_magnified = on;
    updateScrollBars();
    viewport()->update();
}

double SpreadPreviewView::zoomPointPixels(int type) const
{
    // Types 0 to 6 are fixed percentages of actual size, in screen pixels per point. At 96 dpi,
    // actual is 1.333, so type 2 (100%) gives 1.333 pixels per point.
    static const int percent[] = {200, 150, 100, 75, 50, 25, 10};
    const double actual = logicalDpiX() / 72.0;
    // A4 in points is used when the layout has no paper, so the divisions below never divide by
    // zero.
    const QSizeF paper = m_layout.PaperPoints().isEmpty() ? QSizeF(595, 842) : m_layout.PaperPoints();
    const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    if (type >= 0 && type <= 6)
        return actual * percent[type] / 100.0;
    // Type 7 fits the width, 8 the height and 9 the whole page. Each uses the room left after kGap
    // on both sides, never less than 1 pixel.
    const double byWidth = std::max(1, room.width()) / paper.width();
    const double byHeight = std::max(1, room.height()) / paper.height();
    switch (type) {
    case 7: return byWidth;
    case 8: return byHeight;
    case 9: return std::min(byWidth, byHeight);
    default: {
        // Each page gets its share after (n+1) gaps. For example, an 800-pixel-wide view with two
        // pages across gives (800-42)/2 = 379 pixels, and 379/595 = 0.637.
        const int across = PagesAcross(), down = PagesDown();
        const double w = (viewport()->width() - (across + 1) * kGap) / double(across) / paper.width();
        const double h = (viewport()->height() - (down + 1) * kGap) / double(down) / paper.height();
        return std::max(0.01, std::min(w, h));
    }
    }
}

double SpreadPreviewView::PointPixels() const
{
    const double normal = zoomPointPixels(m_zoomType);
    if (!m_magnified)
        return normal;
    const double actual = logicalDpiX() / 72.0;
    // Below actual size, magnifying jumps to actual size; at or above it, magnifying doubles
    // actual size. The 1e-9 tolerance lets 100% count as actual size.
    return normal < actual - 1e-9 ? actual : 2 * actual;
}

void SpreadPreviewView::updateScrollBars()
{
    const QSizeF paper = m_layout.PaperPoints();
    const double k = PointPixels();
    const int across = PagesAcross(), down = PagesDown();
    const int w = int(std::ceil(across * paper.width() * k)) + (across + 1) * kGap;
    const int h = int(std::ceil(down * paper.height() * k)) + (down + 1) * kGap;
    // The range is 0 when the content fits, matching the centring in paintEvent.
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void SpreadPreviewView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void SpreadPreviewView::scrollContentsBy(int, int)
{
    // Painting reads the scroll bar values itself, so a repaint is enough.
    viewport()->update();
}

void SpreadPreviewView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), kBackground);
    if (!m_grid || PageCount() == 0)
        return;
    const QSizeF paper = m_layout.PaperPoints();
    const double k = PointPixels();
    const QSize page(int(std::lround(paper.width() * k)), int(std::lround(paper.height() * k)));
    const int across = PagesAcross(), down = PagesDown();
    const int totalW = across * page.width() + (across + 1) * kGap;
    const int totalH = down * page.height() + (down + 1) * kGap;
    // Centred when smaller than the view, else scrolled.
    const int x0 = totalW < viewport()->width() ? (viewport()->width() - totalW) / 2 : -horizontalScrollBar()->value();
    const int y0 = totalH < viewport()->height() ? (viewport()->height() - totalH) / 2 : -verticalScrollBar()->value();
    for (int d = 0; d < down; ++d) {
        for (int a = 0; a < across; ++a) {
            // When index passes the last page, the return stops here because every later slot lies
            // beyond it too.
            const int index = m_page - 1 + d * across + a;
            if (index >= PageCount())
                return;
            const QRect r(x0 + kGap + a * (page.width() + kGap), y0 + kGap + d * (page.height() + kGap), page.width(),
                          page.height());
            if (!r.intersects(viewport()->rect()))
                continue;
            p.fillRect(r.translated(3, 3), QColor(60, 60, 60));
            p.fillRect(r, Qt::white);
            // The clip keeps page painting off neighbouring pages and the shadow.
            p.save();
            p.setClipRect(r);
            PaintSpreadPage(p, *m_grid, m_layout, index, r.topLeft(), k);
            p.restore();
        }
    }
}
