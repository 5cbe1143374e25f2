/*
 * Fits a text into a box by shrinking the font and wrapping to at most two lines, then positions
 * the lines. All widths and heights come through a TextMeasure, which FontMeasure builds from a
 * QFont and which a caller can replace. FitText tries four steps in order: one line at the given
 * size, then one line at each smaller size down to size x floor, then two lines at each size from
 * the largest, and finally the smallest size with the overflow elided. PlaceFitted then lays the
 * resulting lines out in the box.
 */
#include "textfit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>

namespace {

// Measurements carry rounding noise of the font engine; a text that exceeds
// its box by less than this still fits.
constexpr double kSlack = 1e-9;

bool IsBoundary(const QString &text, qsizetype i)
{
    // Every index outside a surrogate pair is a boundary, and so are both ends.
    return i <= 0 || i >= text.size() || !text.at(i).isLowSurrogate();
}

QString TrimRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

QString TrimLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return s.mid(i);
}

// The longest prefix (in UTF-16 units, on a character boundary) whose width
// is at most width.
qsizetype LongestPrefix(const QString &text, double width, double size, const TextMeasure &m)
{
    qsizetype lo = 0, hi = text.size();
    // Widths grow with the prefix: search for the last one that fits.
    while (lo < hi) {
        // Rounding the middle up means each step moves lo or hi, so the search ends.
        qsizetype mid = (lo + hi + 1) / 2;
        while (mid > lo && !IsBoundary(text, mid))
            --mid;
        if (mid == lo) {
            // No boundary between lo and the middle: try the next one up.
            mid = (lo + hi + 1) / 2;
            while (mid < hi && !IsBoundary(text, mid))
                ++mid;
            if (m.width(text.left(mid), size) <= width + kSlack)
                lo = mid;
            else
                hi = mid - 1;
            continue;
        }
        if (m.width(text.left(mid), size) <= width + kSlack)
            lo = mid;
        else
            hi = mid - 1;
    }
    // hi = mid - 1 can fall inside a surrogate pair, so the result is moved back onto a boundary.
    while (lo > 0 && !IsBoundary(text, lo))
        --lo;
    return lo;
}

QString Elide(const QString &text, double width, double size, const TextMeasure &m)
{
    const QString t = TrimRight(text);
    if (m.width(t, size) <= width + kSlack)
        return t;
    const double room = width - m.width(kFitEllipsis, size);
    // A box narrower than the ellipsis itself shows nothing.
    if (room < 0)
        return QString();
    return TrimRight(t.left(LongestPrefix(t, room, size, m))) + kFitEllipsis;
}

// Splits text into a first line that fits width and the rest, preferring a
// break at a blank, or after a comma (an address's parts, a number's digit
// groups), when that still fills a good part of the line.
std::pair<QString, QString> BreakLine(const QString &text, double width, double size, const TextMeasure &m)
{
    const qsizetype p = LongestPrefix(text, width, size, m);
    if (p >= text.size())
        return {text, QString()};
    if (p == 0)
        return {QString(), text};
    if (text.at(p).isSpace())
        return {TrimRight(text.left(p)), TrimLeft(text.mid(p))};
    const qsizetype blank = text.left(p).lastIndexOf(QLatin1Char(' '));
    // With p = 20, a blank at 12 becomes the break but one at 8 does not, because the first line
    // would fill less than half. A missing blank (-1) never qualifies. A comma stays on the first
    // line.
    if (blank > p / 2)
        return {TrimRight(text.left(blank)), TrimLeft(text.mid(blank + 1))};
    const qsizetype comma = text.left(p).lastIndexOf(QLatin1Char(','));
    if (comma + 1 > p / 2)
        return {text.left(comma + 1), TrimLeft(text.mid(comma + 1))};
    return {text.left(p), TrimLeft(text.mid(p))};
}

std::vector<double> SizesBelow(double size, double floor)
{
    std::vector<double> sizes;
    const double lowest = size * floor;
    // Example: size 10 and floor 0.7 give 10 - step, 10 - 2 x step and so on while above 7, then 7
    // itself, so the floor is always tried last.
    for (double s = size - kFitSizeStep; s > lowest + kSlack; s -= kFitSizeStep)
        sizes.push_back(s);
    sizes.push_back(lowest);
    return sizes;
}

} // namespace

TextMeasure FontMeasure(const QFont &font, const QPaintDevice *device, double pixelsPerUnit)
{
    TextMeasure m;
    m.width = [font, device, pixelsPerUnit](const QString &text, double size) {
        if (text.isEmpty())
            return 0.0;
        QFont f = font;
        f.setPointSizeF(size);
        // Advances are in device pixels, and dividing by pixelsPerUnit gives the caller's units.
        // Empty text returns 0 without building metrics.
        return QFontMetricsF(f, device).horizontalAdvance(text) / pixelsPerUnit;
    };
    m.height = [font, device, pixelsPerUnit](double size) {
        QFont f = font;
        f.setPointSizeF(size);
        return QFontMetricsF(f, device).height() / pixelsPerUnit;
    };
    return m;
}

FittedText FitText(const QString &text, double boxWidth, double boxHeight, double size, const TextMeasure &m,
                   double floor)
{
    FittedText out;
    out.size = size;
    auto oneLine = [&](double s) {
        return m.width(text, s) <= boxWidth + kSlack && m.height(s) <= boxHeight + kSlack;
    };
    if (text.isEmpty() || oneLine(size)) {
        out.lines = QStringList{text};
        return out;
    }
    const std::vector<double> smaller = SizesBelow(size, floor);
    for (double s : smaller) {
        if (oneLine(s)) {
            out.size = s;
            out.shrunk = true;
            out.lines = QStringList{text};
            return out;
        }
    }
    std::vector<double> all{size};
    all.insert(all.end(), smaller.begin(), smaller.end());
    for (double s : all) {
        // Two lines must fit the box height before a break is tried at this size.
        if (2 * m.height(s) > boxHeight + kSlack)
            continue;
        const auto [first, rest] = BreakLine(text, boxWidth, s, m);
        // The rest is measured as a single line. A rest too wide for that, or an empty first line
        // because not one character fits, moves on to the next size.
        if (!first.isEmpty() && m.width(rest, s) <= boxWidth + kSlack) {
            out.size = s;
            out.shrunk = s != size;
            out.wrapped = true;
            out.lines = QStringList{first, rest};
            return out;
        }
    }
    // Nothing fitted, so the smallest size is used. The overflow is elided on the second line when
    // two lines fit the height, otherwise on the only line.
    const double s = all.back();
    out.size = s;
    out.shrunk = s != size;
    out.cut = true;
    if (2 * m.height(s) <= boxHeight + kSlack) {
        const auto [first, rest] = BreakLine(text, boxWidth, s, m);
        out.wrapped = true;
        out.lines = QStringList{first, Elide(rest, boxWidth, s, m)};
    } else {
        out.lines = QStringList{Elide(text, boxWidth, s, m)};
    }
    return out;
}

std::vector<PlacedLine> PlaceFitted(const FittedText &fitted, const QRectF &box, FitAlign align, double centreY,
                                    const TextMeasure &m)
{
    std::vector<PlacedLine> out;
    const double h = m.height(fitted.size);
    const double block = h * fitted.lines.size();
    double top = centreY - block / 2;
    // The block is clamped to the bottom first and the top last, so a block taller than the box
    // starts at its top. Example: top 0, bottom 10, block 14 and centreY 5 give -2, then -4, then
    // 0.
    top = std::min(top, box.bottom() - block);
    top = std::max(top, box.top());
    for (const QString &line : fitted.lines) {
        PlacedLine p;
        p.text = line;
        p.width = m.width(line, fitted.size);
        p.x = align == FitAlign::Left    ? box.left()
              : align == FitAlign::Right ? box.right() - p.width
                                         : box.left() + (box.width() - p.width) / 2;
        p.y = top;
        top += h;
        out.push_back(p);
    }
    return out;
}
