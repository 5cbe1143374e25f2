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

constexpr int kTwipsPerPixel = 15;

} // namespace

GraphChart::GraphChart(QGraphicsItem *parent) : QChart(parent)
{
    setAnimationOptions(QChart::NoAnimation);
    setBackgroundRoundness(0);
    setLocalizeNumbers(true);
    setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    legend()->hide();
    connect(this, &QChart::plotAreaChanged, this, [this] { placeLabels(); });
}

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
    m_anchors.clear();
    m_anchorSeries = nullptr;
    delete m_emptyText;
    m_emptyText = nullptr;
    m_categories.clear();
}

void GraphChart::Fill(const std::vector<GraphPoint> &points, const GraphOptions &options)
{
    clearContent();
    const GraphUnit &unit = GraphUnitAt(options.dataUnit);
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
        whole = whole && std::fabs(v - std::round(v)) < 1e-9;
        if (lo > hi) {
            lo = hi = v;
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    m_categories = UniqueLabels(labels);

    auto *axisX = new QBarCategoryAxis;
    axisX->append(m_categories);
    axisX->setGridLineVisible(false);
    axisX->setLabelsAngle(options.rotateLabels ? -90 : 0);
    auto *axisY = new QValueAxis;
    m_axis = NiceAxis(lo, hi, whole);
    axisY->setRange(m_axis.min, m_axis.max);
    axisY->setTickType(QValueAxis::TicksDynamic);
    axisY->setTickAnchor(0);
    axisY->setTickInterval(m_axis.step);
    axisY->setLabelFormat(QStringLiteral("%.%1f").arg(AxisDecimals(m_axis.step)));
    axisY->setGridLineVisible(options.horizontalLines);
    axisY->setMinorGridLineVisible(false);
    if (unit.divisor != 1 || unit.name != GraphUnits().front().name)
        axisY->setTitleText(QStringLiteral("단위: ") + unit.name);
    addAxis(axisX, Qt::AlignBottom);
    addAxis(axisY, Qt::AlignLeft);

    auto attach = [&](QAbstractSeries *series) {
        addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
        if (!m_anchorSeries)
            m_anchorSeries = series;
    };
    auto makeLine = [&] {
        auto *line = new QLineSeries;
        for (size_t i = 0; i < values.size(); ++i)
            line->append(double(i), values[i]);
        return line;
    };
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
        fill.setAlpha(150);
        area->setBrush(options.fillBars ? QBrush(fill) : QBrush(Qt::NoBrush));
        area->setPen(QPen(lineColor, 2));
        attach(area);
    }

    // Room below the chart for the column labels, as the margin setting says.
    const int bottom = std::max(0, options.marginBottom) / kTwipsPerPixel;
    setMargins(QMargins(10, 10, 10, bottom));

    if (values.empty()) {
        m_emptyText = new QGraphicsSimpleTextItem(QStringLiteral("자료가 없습니다."), this);
        m_emptyText->setBrush(QColor(110, 110, 110));
    } else if (options.showValues) {
        QFont font = axisX->labelsFont();
        font.setBold(true);
        for (size_t i = 0; i < values.size(); ++i) {
            auto *plate = new QGraphicsRectItem(this);
            plate->setPen(Qt::NoPen);
            plate->setBrush(QColor(255, 255, 255, 210));
            plate->setZValue(20);
            auto *label = new QGraphicsSimpleTextItem(FormatGraphValue(values[i]), plate);
            label->setFont(font);
            label->setBrush(QColor(40, 40, 40));
            const QRectF r = label->boundingRect();
            plate->setRect(r.adjusted(-2, 0, 2, 0));
            m_valuePlates.push_back(plate);
            m_valueLabels.push_back(label);
            m_anchors.emplace_back(double(i), values[i]);
        }
    }
    placeLabels();
}

void GraphChart::placeLabels()
{
    const QRectF area = plotArea();
    if (m_emptyText) {
        const QRectF r = m_emptyText->boundingRect();
        m_emptyText->setPos(area.center() - QPointF(r.width() / 2, r.height() / 2));
    }
    if (!m_anchorSeries || area.isEmpty())
        return;
    for (size_t i = 0; i < m_valuePlates.size(); ++i) {
        QGraphicsRectItem *plate = m_valuePlates[i];
        const QPointF at = mapToPosition(m_anchors[i], m_anchorSeries);
        const QRectF r = m_valueLabels[i]->boundingRect();
        const bool below = m_anchors[i].y() < 0;
        plate->setPos(at.x() - r.width() / 2, below ? at.y() + 4 : at.y() - r.height() - 4);
    }
}

QStringList GraphChart::Categories() const
{
    return m_categories;
}

QStringList GraphChart::ValueTexts() const
{
    QStringList out;
    for (const QGraphicsSimpleTextItem *label : m_valueLabels)
        out << label->text();
    return out;
}
