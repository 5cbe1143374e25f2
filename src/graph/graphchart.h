#pragma once

#include "graph/graphdata.h"

#include <QChart>
#include <vector>

class QAbstractSeries;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

// The chart of one page of data points, as the graph control shows it on the
// screen and draws it on paper: the series of the chosen chart type, a
// category axis and a value axis in the chosen unit, each column's label
// below it and its value above it when asked. Fill replaces what it shows.
//
// The column labels are the chart's own: they are never cut short. Names too
// wide for their column get a smaller font and, if need be, two staggered
// rows; the space below the chart grows to hold them (the bottom margin is
// the least it gets).
class GraphChart : public QChart
{
    Q_OBJECT
public:
    explicit GraphChart(QGraphicsItem *parent = nullptr);

    void Fill(const std::vector<GraphPoint> &points, const GraphOptions &options);

    // What is shown, for checks: the column labels and the value labels
    // (empty when values are not shown).
    QStringList Categories() const;
    QStringList ValueTexts() const;
    // The value axis as set.
    AxisScale Axis() const { return m_axis; }

private:
    void clearContent();
    void placeLabels();
    void placeColumnLabels(const QRectF &area);

    // Each value text sits on a small white plate, readable over a line.
    std::vector<QGraphicsRectItem *> m_valuePlates;
    std::vector<QGraphicsSimpleTextItem *> m_valueLabels;
    std::vector<QPointF> m_anchors; // (index, value) of each value label
    QAbstractSeries *m_anchorSeries = nullptr;
    std::vector<QGraphicsSimpleTextItem *> m_columnLabels;
    QGraphicsSimpleTextItem *m_emptyText = nullptr;
    QStringList m_categories;
    AxisScale m_axis;
    QFont m_labelFont;
    bool m_rotate = false;
    int m_leastBottom = 0; // pixels
};
