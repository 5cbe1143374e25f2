#include "employeestats.h"

#include <algorithm>
#include <cmath>


double StatsValue(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    // The default rounding mode rounds halves to the even neighbour; the
    // database's two decimals make every half exact in binary.
    return std::nearbyint(value);
}

PageButtons NavigatePages(int current, int pages)
{
    PageButtons b;
    pages = std::max(1, pages);
    // A page outside the range (more pages than there are now, after fewer
    // columns or new data) is shown as the nearest one, so that no button
    // leads to a page that does not exist.
    int c = std::clamp(current, 1, pages);
    if (c == 1 && pages == 1) {
        b.prevEnabled = b.nextEnabled = false;
    } else if (c >= pages) {
        c = pages;
        b.nextEnabled = false;
        b.prevEnabled = true;
    } else if (c <= 1) {
        c = 1;
        b.prevEnabled = false;
        b.nextEnabled = true;
    } else {
        b.prevEnabled = b.nextEnabled = true;
    }
    b.page = c;
    b.label = QString::number(c) + QLatin1Char('/') + QString::number(pages);
    return b;
}
