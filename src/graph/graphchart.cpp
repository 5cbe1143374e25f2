/*
 * Builds a chart for one page of points and lays out labels that the chart draws itself. Fill
 * clears the old content, divides each value by the chosen unit, sizes the value axis with
 * NiceAxis, adds the series for the chart type, and creates a column label for every point, an
 * optional value plate for every point, and a text shown when there is no data. placeLabels
 * positions these items after Fill and again on every plotAreaChanged signal. placeColumnLabels
 * may first enlarge the bottom margin and return, and the layout that follows calls it again.
 * m_valuePlates, m_valueLabels and m_anchors are parallel vectors that share one index per point.
 */
#include "graphchart.h"

#include "app/sspanel.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// 1440 twips an inch over 15 gives 96 pixels an inch, so the default 500-twip margin becomes 33
// pixels after integer division.
constexpr int kTwipsPerPixel = 15;
constexpr qreal kLabelGap = 6;      // pixels between the chart and the column labels
// Floor of the label-shrinking loops, which step down from the base size by 0.5 points.
constexpr qreal kSmallestPoints = 7.5;

// Returns the largest horizontal advance among texts in font, or 0 for an empty list.
qreal widestText(const QFont &font, const QStringList &texts)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString &t : texts)
        widest = std::max(widest, metrics.horizontalAdvance(t));
    return widest;
}

} // namespace

GraphChart::GraphChart(QGraphicsItem *parent) : QChart(parent)
{
    setAnimationOptions(QChart::NoAnimation);
    setBackgroundRoundness(0);
    setLocalizeNumbers(true);
    // With localized numbers on, the value axis labels use this locale's digit grouping.
    setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    legend()->hide();
    // Labels are placed by hand, so they must follow every resize and margin change of the plot
    // area.
    connect(this, &QChart::plotAreaChanged, this, [this] { placeLabels(); });
}

// removeAllSeries deletes the series, while removed axes are deleted here. Deleting a plate also
// deletes its child text, so m_valueLabels is only emptied. Resetting m_anchorSeries lets the next
// Fill pick a new anchor.
void GraphChart::clearContent()
{
    removeAllSeries();
    for (QAbstractAxis *axis : axes()) {
        removeAxis(axis);
        delete axis;
    }
    for (QGraphicsRectItem *plate : m_valuePlates)
        delete plate; // and its text
    m_valuePlates.clear();
    m_valueLabels.clear();
    for (QGraphicsSimpleTextItem *label : m_columnLabels)
        delete label;
    m_columnLabels.clear();
    m_anchors.clear();
    m_anchorSeries = nullptr;
    delete m_emptyText;
    m_emptyText = nullptr;
    m_categories.clear();
}

void GraphChart::Fill(const std::vector<GraphPoint> &points, const GraphOptions &options)
{
    // Without this, items from the previous page would stay on the chart.
    clearContent();
    const GraphUnit &unit = GraphUnitAt(options.dataUnit);
    // An out-of-range type is clamped, so 7 draws an Area chart and -1 draws a Bar chart.
    const auto type = GraphType(std::clamp(options.graphType, 0, int(GraphTypeNames().size()) - 1));
    const QColor barColor = ColorFromNumber(options.barColor);
    const QColor lineColor = ColorFromNumber(options.lineColor);

    QStringList labels;
    std::vector<double> values;
    bool whole = true;
    double lo = 1, hi = 0; // lo > hi: no values
    for (const GraphPoint &p : points) {
        const double v = p.value / unit.divisor;
        labels << p.label;
        values.push_back(v);
        // Checks whether every scaled value is whole, within 1e-9. For example, 3000 in a unit of
        // 1e3 gives 3 (whole), and 1500 gives 1.5 (not whole).
        whole = whole && std::fabs(v - std::round(v)) < 1e-9;
        if (lo > hi) {
            lo = hi = v;
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    m_categories = labels;

    auto *axisX = new QBarCategoryAxis;
    // A category axis merges equal labels, so repeated labels get invisible suffixes to keep one
    // column per point.
    axisX->append(UniqueLabels(labels));
    axisX->setGridLineVisible(false);
    axisX->setLabelsVisible(false); // drawn below as the chart's own labels
    auto *axisY = new QValueAxis;
    m_axis = NiceAxis(lo, hi, whole);
    axisY->setRange(m_axis.min, m_axis.max);
    axisY->setTickType(QValueAxis::TicksDynamic);
    // Anchoring ticks at 0 puts them on multiples of the step, for example 0, 250, 500.
    axisY->setTickAnchor(0);
    axisY->setTickInterval(m_axis.step);
    // The decimals follow the step: a step of 0.25 gives "%.2f" and a step of 5 gives "%.0f".
    axisY->setLabelFormat(QStringLiteral("%.%1f").arg(AxisDecimals(m_axis.step)));
    axisY->setGridLineVisible(options.horizontalLines);
    axisY->setMinorGridLineVisible(false);
    // The title appears for every unit except the first one, including units that divide by 1.
    if (unit.divisor != 1 || unit.name != GraphUnits().front().name)
        axisY->setTitleText(QStringLiteral("단위: ") + unit.name);
    addAxis(axisX, Qt::AlignBottom);
    addAxis(axisY, Qt::AlignLeft);

    // The first series attached becomes the anchor that value labels map through; in BarLine this
    // is the bar series.
    auto attach = [&](QAbstractSeries *series) {
        addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
        if (!m_anchorSeries)
            m_anchorSeries = series;
    };
    // x is the point's index, which matches the position of its category on the bar axis.
    auto makeLine = [&] {
        auto *line = new QLineSeries;
        for (size_t i = 0; i < values.size(); ++i)
            line->append(double(i), values[i]);
        return line;
    };
    // With no values no series is added; only the axes and the empty-data text are shown.
    if (!values.empty() && (type == GraphType::Bar || type == GraphType::BarLine)) {
        auto *set = new QBarSet(QString());
        for (double v : values)
            set->append(v);
        if (options.fillBars) {
            set->setBrush(barColor);
            set->setPen(QPen(barColor.darker(130), 1));
        } else {
            set->setBrush(Qt::NoBrush);
            set->setPen(QPen(barColor, 2));
        }
        auto *bars = new QBarSeries;
        bars->setBarWidth(0.6);
        bars->append(set);
        attach(bars);
    }
    if (!values.empty() && (type == GraphType::Line || type == GraphType::BarLine)) {
        QLineSeries *line = makeLine();
        line->setPen(QPen(lineColor, 2));
        line->setColor(lineColor);
        line->setPointsVisible(true);
        attach(line);
    }
    if (!values.empty() && type == GraphType::Area) {
        auto *area = new QAreaSeries(makeLine());
        QColor fill = barColor;
        // Alpha 150 of 255 lets gridlines show through the filled area.
        fill.setAlpha(150);
        area->setBrush(options.fillBars ? QBrush(fill) : QBrush(Qt::NoBrush));
        area->setPen(QPen(lineColor, 2));
        attach(area);
    }

    m_labelFont = axisX->labelsFont();
    m_rotate = options.rotateLabels;
    // For example, 500 twips gives 33 pixels, and a negative margin counts as 0.
    m_leastBottom = std::max(0, options.marginBottom) / kTwipsPerPixel;
    setMargins(QMargins(10, 10, 10, m_leastBottom));

    if (values.empty()) {
        m_emptyText = new QGraphicsSimpleTextItem(QStringLiteral("자료가 없습니다."), this);
        m_emptyText->setBrush(QColor(110, 110, 110));
    }
    // Labels show the original texts, not the ones made unique for the axis.
    for (const QString &label : labels) {
        auto *item = new QGraphicsSimpleTextItem(label, this);
        item->setFont(m_labelFont);
        item->setBrush(QColor(40, 40, 40));
        // At -90 degrees the text reads upwards.
        item->setRotation(m_rotate ? -90 : 0);
        m_columnLabels.push_back(item);
    }
    if (options.showValues) {
        QFont font = m_labelFont;
        font.setBold(true);
        for (size_t i = 0; i < values.size(); ++i) {
            auto *plate = new QGraphicsRectItem(this);
            plate->setPen(Qt::NoPen);
            plate->setBrush(QColor(255, 255, 255, 210));
            plate->setZValue(20);
            auto *label = new QGraphicsSimpleTextItem(FormatGraphValue(values[i]), plate);
            label->setFont(font);
            label->setBrush(QColor(40, 40, 40));
            plate->setRect(label->boundingRect().adjusted(-2, 0, 2, 0));
            m_valuePlates.push_back(plate);
            m_valueLabels.push_back(label);
            // Anchors are (index, value) in chart coordinates; placeLabels maps them to pixels
            // through m_anchorSeries.
            m_anchors.emplace_back(double(i), values[i]);
        }
    }
    // This places the labels at once if a plot area already exists; otherwise the signal places
    // them later.
    placeLabels();
}

void GraphChart::placeColumnLabels(const QRectF &area)
{
    const int n = int(m_columnLabels.size());
    // Returning here for no labels also avoids dividing by zero below.
    if (n == 0)
        return;
    // For example, a plot 600 pixels wide with 12 labels gives columns 50 pixels wide.
    const qreal column = area.width() / n;
    QFont font = m_labelFont;
    int rows = 1;
    if (!m_rotate) {
        // The largest size at which every name fits its column; failing that,
        // two staggered rows give each name two columns.
        const qreal base = m_labelFont.pointSizeF();
        bool fits = false;
        // Tries base, base-0.5, and so on down to 7.5. A name fits when its width plus 4 pixels is
        // no more than the column width. After a fit the loop leaves font at that size.
        for (qreal points = base; points >= kSmallestPoints && !fits; points -= 0.5) {
            font.setPointSizeF(points);
            fits = widestText(font, m_categories) + 4 <= column;
        }
        // If even the two-column test never passes, the font ends at the last size tried. A base
        // below 7.5 is kept unchanged.
        if (!fits) {
            rows = 2;
            font.setPointSizeF(base);
            for (qreal points = base; points >= kSmallestPoints; points -= 0.5) {
                font.setPointSizeF(points);
                if (widestText(font, m_categories) + 4 <= 2 * column)
                    break;
            }
        }
    }
    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.height();
    // Rotated labels stand on end, so the widest name sets the height needed.
    const qreal block = m_rotate ? widestText(font, m_categories) : rows * lineHeight;

    // The labels hang below the plot area: make room for them first (the
    // chart lays itself out again and comes back here).
    const int bottom = std::max(m_leastBottom, int(std::ceil(block + kLabelGap + 2)));
    if (margins().bottom() != bottom) {
        QMargins m = margins();
        m.setBottom(bottom);
        setMargins(m);
        // The new margin starts a new layout that calls back here with the margin equal, so the
        // labels are placed on that second pass.
        return;
    }
    for (int i = 0; i < n; ++i) {
        QGraphicsSimpleTextItem *label = m_columnLabels[size_t(i)];
        if (label->font() != font)
            label->setFont(font);
        // Column i is centred at left + column × (i + 0.5).
        const qreal centre = area.left() + column * (i + 0.5);
        const QRectF r = label->boundingRect();
        if (m_rotate) {
            // Turned a quarter left: the name reads upwards, its end at the axis.
            label->setPos(centre - r.height() / 2, area.bottom() + kLabelGap + r.width());
        } else {
            // Even indexes go on the first row and odd indexes on the second, so each name can
            // span two columns.
            const int row = rows == 2 ? i % 2 : 0;
            label->setPos(centre - r.width() / 2, area.bottom() + kLabelGap + row * lineHeight);
        }
    }
}

void GraphChart::placeLabels()
{
    const QRectF area = plotArea();
    // Before the first layout the plot area is empty and there is nothing to place against.
    if (area.isEmpty())
        return;
    if (m_emptyText) {
        const QRectF r = m_emptyText->boundingRect();
        m_emptyText->setPos(area.center() - QPointF(r.width() / 2, r.height() / 2));
    }
    placeColumnLabels(area);
    if (!m_anchorSeries)
        return;
    for (size_t i = 0; i < m_valuePlates.size(); ++i) {
        QGraphicsRectItem *plate = m_valuePlates[i];
        const QPointF at = mapToPosition(m_anchors[i], m_anchorSeries);
        const QRectF r = m_valueLabels[i]->boundingRect();
        // Negative values get their plate 4 pixels below the point; other values get it 4 pixels
        // above.
        const bool below = m_anchors[i].y() < 0;
        plate->setPos(at.x() - r.width() / 2, below ? at.y() + 4 : at.y() - r.height() - 4);
    }
}

QStringList GraphChart::Categories() const
{
    return m_categories;
}

// Reads the texts back from the value items, so the list is empty when values are not shown.
QStringList GraphChart::ValueTexts() const
{
    QStringList out;
    for (const QGraphicsSimpleTextItem *label : m_valueLabels)
        out << label->text();
    return out;
}
