#pragma once

#include "grid/spreadprint.h"

#include <QAbstractScrollArea>
#include <QPageSize>

class SpreadGrid;

// The page view of the grid print preview: shows the grid's pages as they
// will print, one page at a zoom (types 0 to 9) or several side by side
// (types 10 to 13), with scroll bars when a page is larger than the view.
class SpreadPreviewView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit SpreadPreviewView(QWidget *parent = nullptr);

    // The grid and the paper its pages print on; lays the pages out.
    void SetGrid(const SpreadGrid *grid, const QPageSize &paper);
    // Lays the pages out again after the grid's print settings changed.
    void Relayout();
    const SpreadPageLayout &Layout() const { return m_layout; }
    int PageCount() const { return m_layout.PageCount(); }

    // The first page shown, from 1.
    int CurrentPage() const { return m_page; }
    void SetCurrentPage(int page);
    // How many pages the view shows at once: 1, 2, 3, 4 or 6.
    int PagesShown() const;
    int PagesAcross() const;
    int PagesDown() const;

    int ZoomType() const { return m_zoomType; }
    // 0 to 6 200% ... 10%, 7 page width, 8 page height, 9 whole page,
    // 10 to 13 two, three, four and six pages. Other values change nothing.
    void SetZoomType(int type);
    // The magnified view: one page at actual size (twice that when the
    // zoom already shows it at least that large).
    bool Magnified() const { return m_magnified; }
    void SetMagnified(bool on);

    // Screen pixels per point in the present view.
    double PointPixels() const;

signals:
    void PageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double zoomPointPixels(int type) const;
    void updateScrollBars();

    const SpreadGrid *m_grid = nullptr;
    QPageSize m_paper{QPageSize::A4};
    SpreadPageLayout m_layout;
    int m_page = 1;
    int m_zoomType = 8;
    bool m_magnified = false;
};
