#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

// What the graph control draws, as plain values: the data points, the display
// options, the lists of chart types and value units, and the paging and
// number formatting rules. No widget here.

// One data point: a value and the label under its column.
struct GraphPoint
{
    double value = 0;
    QString label;
};

// Chart types; the number is the index in the type list (the "GraphType"
// setting).
enum class GraphType : int { Bar = 0, Line = 1, BarLine = 2, Area = 3 };

// Display names of the chart types, in index order.
QStringList GraphTypeNames();

// A value unit: its name in the unit list and what a value is divided by.
// "없음" shows values as they are, without a unit name.
struct GraphUnit
{
    QString name;
    double divisor = 1;
};
// The unit list, in index order (the "DataUnit" setting).
const std::vector<GraphUnit> &GraphUnits();
// The unit of an index; an index outside the list is the first unit.
const GraphUnit &GraphUnitAt(int index);

// Display options of the control. Colours are 24-bit numbers red + 256 *
// green + 65536 * blue; the bottom margin is in twips (1/1440 inch).
struct GraphOptions
{
    int graphType = 0;
    int dataUnit = 0;
    long barColor = 255;        // red
    long lineColor = 16711680;  // blue
    bool showValues = false;
    bool horizontalLines = true;
    bool fillBars = true;
    bool rotateLabels = false;
    int maxCols = 50;           // columns per page, at least 1
    int marginBottom = 500;     // twips below the chart
};

// Number of pages for count points at maxCols columns a page: at least 1 (an
// empty chart is one empty page). maxCols below 1 counts as 1.
int GraphPageCount(int count, int maxCols);

// The points of one page (1-based); a page outside 1..GraphPageCount is
// brought into that range first.
struct PageSlice
{
    int first = 0; // index of the first point
    int count = 0;
};
PageSlice GraphPageSlice(int page, int count, int maxCols);

// A value as the chart labels it, already divided by its unit: grouped
// thousands, at most two decimals and no trailing zeros ("12,345", "1.5").
QString FormatGraphValue(double value);

// Decimals the value axis needs for ticks interval apart (0 for whole steps).
int AxisDecimals(double interval);

// Column labels made unique without changing what they show: a repeated
// label gets invisible zero-width spaces appended (a category axis keeps
// only one column per distinct label).
QStringList UniqueLabels(const QStringList &labels);

// A value axis from min to max with ticks step apart, the tick anchor at 0.
struct AxisScale
{
    double min = 0;
    double max = 1;
    double step = 1;
};
// The axis for values between lo and hi: it starts at 0 (or below, for
// negative values), leaves a little room above the largest value for its
// label, and steps by 1, 2, 2.5 or 5 times a power of ten (never by a fraction
// when wholeSteps). No values (lo > hi) gives 0 to 10.
AxisScale NiceAxis(double lo, double hi, bool wholeSteps);
