/*
 * Builds the per-employee statistics query, reads its numeric cells, works out the pager's state
 * and composes a subject line. EmployeeStatsSql returns one row per user name with the count and
 * sum of that user's estimates in a date range and chosen states, sorted by the chosen measure.
 * StatsValue turns a returned cell into a whole number. NavigatePages clamps a page number and
 * decides which of the previous and next buttons work. StatsSubject describes the same range,
 * states and measure in words. The functions share no state and can be called in any order.
 */
#include "employeestats.h"

#include <algorithm>
#include <cmath>

QString EmployeeStatsSql(const QDate &from, const QDate &to, StatsStates states, StatsMeasure measure)
{
    // An invalid date writes as "", which matches no estimate date.
    const QString dateFrom = from.isValid() ? from.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    const QString dateTo = to.isValid() ? to.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    QString sql;
    sql += QStringLiteral(" SELECT");
    sql += QStringLiteral("  `user`.name");
    sql += QStringLiteral(", COUNT(em.estim_code) as count_estimate");
    sql += QStringLiteral(", SUM(em.estim_total) as sum_estimate");
    sql += QStringLiteral(" FROM");
    sql += QStringLiteral("  `user` LEFT JOIN ");
    sql += QStringLiteral("estimate_master");
    sql += QStringLiteral(" as em ON `user`.id = em.estim_insemp");
    sql += QStringLiteral(" WHERE");
    sql += QStringLiteral(" 1=1");
    sql += QStringLiteral(" AND");
    sql += QStringLiteral(" `user`.hidden = 0");
    sql += QStringLiteral(" AND");
    // Hidden users and the four accounts named in these conditions are left out of the statistics.
    sql += QStringLiteral(" `user`.name <> '임시1대구'");
    sql += QStringLiteral(" AND");
    sql += QStringLiteral(" `user`.name <> '서울영업'");
    sql += QStringLiteral(" AND");
    sql += QStringLiteral(" `user`.name <> '미지정'");
    sql += QStringLiteral(" AND");
    sql += QStringLiteral(" `user`.name <> '임시2서울'");
    sql += QStringLiteral(" AND");
    // The date condition sits in WHERE, so a user with no estimate in the range yields no row
    // despite the LEFT JOIN. BETWEEN includes both ends, so equal from and to dates select that
    // one day.
    sql += QStringLiteral(" em.estim_date BETWEEN '");
    sql += dateFrom;
    sql += QStringLiteral("' AND '");
    sql += dateTo;
    sql += QStringLiteral("'");
    // Each case narrows estim_state; IssuedAndContracted keeps rows in either of the two states.
    switch (states) {
    case StatsStates::IssuedAndContracted:
        sql += QStringLiteral(" AND");
        sql += QStringLiteral(" (");
        sql += QStringLiteral(" em.estim_state = '발행'");
        sql += QStringLiteral(" OR");
        sql += QStringLiteral(" em.estim_state = '계약'");
        sql += QStringLiteral(" )");
        break;
    case StatsStates::Issued:
        sql += QStringLiteral(" AND");
        sql += QStringLiteral(" em.estim_state = '발행'");
        break;
    case StatsStates::Contracted:
        sql += QStringLiteral(" AND");
        sql += QStringLiteral(" em.estim_state = '계약'");
        break;
    }
    sql += QStringLiteral(" GROUP BY");
    sql += QStringLiteral("  `user`.name");
    sql += QStringLiteral(" ORDER BY");
    // Ties in the chosen measure fall back to the user name, so equal rows always come out in the
    // same order.
    sql += measure == StatsMeasure::Count ? QStringLiteral("  count_estimate DESC") : QStringLiteral("  sum_estimate DESC");
    sql += QStringLiteral(", `user`.name");
    return sql;
}

double StatsValue(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are dropped first. Text that is not a number, or parses to infinity or
    // NaN, gives 0.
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
    // Example: current 7 with 5 pages gives page 5, only previous enabled, label "5/5". Current 0
    // with 0 pages makes pages 1 and page 1, both buttons off, label "1/1".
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

QString StatsSubject(const QDate &from, const QDate &to, StatsStates states, StatsMeasure measure)
{
    // Any states value other than Issued or Contracted gets the combined label. An invalid date
    // prints as empty text.
    const QString which = states == StatsStates::Issued       ? QStringLiteral("발행")
                          : states == StatsStates::Contracted ? QStringLiteral("계약")
                                                              : QStringLiteral("발행·계약");
    return QStringLiteral("직원 통계 | %1 ~ %2 | %3 | %4")
        .arg(from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd")),
             measure == StatsMeasure::Amount ? QStringLiteral("견적 금액") : QStringLiteral("견적 건수"), which);
}
