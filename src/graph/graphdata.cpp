/*
 * Holds the plain rules behind the graph control: chart type names, a fixed unit table, page
 * arithmetic, value formatting, axis decimals, unique labels and axis scaling. None of them
 * touches a widget.
 */
#include "graphdata.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

QStringList GraphTypeNames()
{
    return {QStringLiteral("막대 그래프"), QStringLiteral("꺾은선 그래프"), QStringLiteral("막대+꺾은선 그래프"),
            QStringLiteral("영역 그래프")};
}

const std::vector<GraphUnit> &GraphUnits()
{
    // Built once on first call, so the references that GraphUnitAt returns stay valid.
    static const std::vector<GraphUnit> units = {
        {QStringLiteral("없음"), 1},       {QStringLiteral("건"), 1},           {QStringLiteral("원"), 1},
        {QStringLiteral("천원"), 1e3},     {QStringLiteral("만원"), 1e4},       {QStringLiteral("백만원"), 1e6},
        {QStringLiteral("억원"), 1e8},
    };
    return units;
}

const GraphUnit &GraphUnitAt(int index)
{
    const auto &units = GraphUnits();
    return index >= 0 && size_t(index) < units.size() ? units[size_t(index)] : units.front();
}

int GraphPageCount(int count, int maxCols)
{
    maxCols = std::max(1, maxCols);
    // Rounds up: 101 points at 50 columns a page give 3 pages, and 0 points give 1 page.
    return std::max(1, (std::max(0, count) + maxCols - 1) / maxCols);
}

PageSlice GraphPageSlice(int page, int count, int maxCols)
{
    maxCols = std::max(1, maxCols);
    count = std::max(0, count);
    // For example, page 9 of 101 points at 50 columns is clamped to 3, giving first 100 and count
    // 1. No points give first 0 and count 0.
    page = std::clamp(page, 1, GraphPageCount(count, maxCols));
    PageSlice s;
    s.first = (page - 1) * maxCols;
    s.count = std::min(maxCols, count - s.first);
    return s;
}

QString FormatGraphValue(double value)
{
    QString text = QLocale(QLocale::Korean, QLocale::SouthKorea).toString(value, 'f', 2);
    // "1,234.50" -> "1,234.5", "12.00" -> "12"
    while (text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char('.')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

int AxisDecimals(double interval)
{
    if (!(interval > 0) || !std::isfinite(interval))
        return 0;
    // Whole steps need no decimals; 0.25 needs two.
    for (int d = 0; d < 6; ++d) {
        const double scaled = interval * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            return d;
    }
    return 6;
}

QStringList UniqueLabels(const QStringList &labels)
{
    QSet<QString> seen;
    QStringList out;
    out.reserve(labels.size());
    for (QString label : labels) {
        // The label is a copy, so suffixes don't change the input. Three "A" labels become "A",
        // then "A" with 1 suffix, then "A" with 2.
        while (seen.contains(label))
            label += QChar(0x200B);
        seen.insert(label);
        out << label;
    }
    return out;
}

AxisScale NiceAxis(double lo, double hi, bool wholeSteps)
{
    if (lo > hi || !std::isfinite(lo) || !std::isfinite(hi))
        return {0, 10, 2};
    // The axis always includes 0.
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    // Room above (and below) the extreme values for their labels.
    const double top = hi > 0 ? hi * 1.08 : 0;
    const double bottom = lo < 0 ? lo * 1.08 : 0;
    double span = top - bottom;
    if (!(span > 0))
        span = 1;
    const double rough = span / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude * 10;
    // For example, lo 0 and hi 930 give a top of 1004.4 and a rough step of 200.88 with magnitude
    // 100. The steps 100 and 200 are too small, so 250 is chosen, and the max is ceil(4.0176)×250
    // = 1250.
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m * magnitude >= rough) {
            step = m * magnitude;
            break;
        }
    }
    if (wholeSteps && step < 1)
        step = 1;
    if (wholeSteps && std::fabs(step - std::round(step)) > 1e-9)
        step = step * 2; // 2.5 -> 5 (25 -> 50 are whole anyway)
    AxisScale a;
    a.step = step;
    a.min = std::floor(bottom / step - 1e-9) * step;
    if (a.min > 0 || lo >= 0)
        a.min = 0;
    a.max = std::ceil(top / step - 1e-9) * step;
    // For example, all-zero whole values get a step of 1 and a ceiling max of 0, which is raised
    // to 1.
    if (a.max <= a.min)
        a.max = a.min + step;
    return a;
}
