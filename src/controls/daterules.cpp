/*
 * Date arithmetic for the date and period controls. DateSerial carries month and day overflow for
 * the month, quarter and half periods and shifts. DateText and ParseDateText convert between dates
 * and box text, and ControlsToday reads one program-wide replaceable clock.
 */
#include "daterules.h"

#include <QRegularExpression>

// Indexed like EasyDatePeriod's cases; the spaces and extra characters are part of the shown
// captions.
const char16_t *const kEasyDatePeriodCaptions[kEasyDatePeriodCount] = {
    u"그제",     u"어제",     u"오늘   日", u"내일",     u"지지난주", u"지난주",    u"이번주   ",
    u"다음주",   u"지지난달", u"지난달",    u"이번달 月", u"다음달",   u"지지난해",  u"지난해",
    u"올해   年", u"다음해",   u"1분기",     u"2분기",    u"3분기",    u"4분기",     u"전반기",
    u"후반기",   u"최근1개월", u"최근2개월", u"최근3개월", u"최근6개월", u"최근1년"};

namespace {

int floorDiv(int a, int b)
{
    // Rounds toward minus infinity, unlike C++ division: floorDiv(-1, 12) is -1 and floorDiv(-13,
    // 12) is -2.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

PeriodText period(const QDate &start, const QDate &end)
{
    return {DateText(start), DateText(end)};
}

PeriodText wholeYear(int year)
{
    return period(QDate(year, 1, 1), QDate(year, 12, 31));
}

// Moves the year and keeps month and day, even onto a day that does not exist.
QString yearShifted(const QDate &date, int years)
{
    // Plain text rather than a QDate, so that an impossible day such as February 29 of a common
    // year survives for validation to report.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year() + years, 4, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'));
}

std::function<QDate()> &todayProvider()
{
    // One provider for the whole program, empty until SetControlsTodayProvider sets it.
    static std::function<QDate()> provider;
    return provider;
}

} // namespace

QDate DateSerial(int year, int month, int day)
{
    // Month 0 gives m0 -1 and floorDiv -1, so December of the year before; month 13 gives January
    // of the next year. The day is added to the 1st, so day 0 is the last day of the month before.
    const int m0 = month - 1;
    const int y = year + floorDiv(m0, 12);
    const int m = m0 - 12 * floorDiv(m0, 12) + 1;
    return QDate(y, m, 1).addDays(day - 1);
}

QString DateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate ParseDateText(const QString &text)
{
    // The back-reference \2 requires the same separator twice, so a dash mixed with a slash is
    // refused; QDate itself rejects impossible days.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

PeriodText EasyDatePeriod(int index, const QDate &today)
{
    const QDate &t = today;
    const int y = t.year();
    const int m = t.month();
    // Qt counts Monday as 1 and Sunday as 7, so Sunday becomes 0 and weeks run Sunday to Saturday.
    // On a Wednesday w is 3, and this week is t-3 to t+3.
    const int w = t.dayOfWeek() % 7; // days since the last Sunday
    switch (index) {
    case 0: return period(t.addDays(-2), t.addDays(-2));
    case 1: return period(t.addDays(-1), t.addDays(-1));
    case 2: return period(t, t);
    case 3: return period(t.addDays(1), t.addDays(1));
    case 4: return period(t.addDays(-14 - w), t.addDays(-8 - w));
    case 5: return period(t.addDays(-7 - w), t.addDays(-1 - w));
    case 6: return period(t.addDays(-w), t.addDays(6 - w));
    case 7: return period(t.addDays(7 - w), t.addDays(13 - w));
    // Day 0 of the following month is the last day of the wanted one. In January, button 8 runs
    // from November 1 to November 30 of the year before.
    case 8: return period(DateSerial(y, m - 2, 1), DateSerial(y, m - 1, 0));
    case 9: return period(DateSerial(y, m - 1, 1), DateSerial(y, m, 0));
    case 10: return period(DateSerial(y, m, 1), DateSerial(y, m + 1, 0));
    case 11: return period(DateSerial(y, m + 1, 1), DateSerial(y, m + 2, 0));
    case 12: return wholeYear(y - 2);
    case 13: return wholeYear(y - 1);
    case 14: return wholeYear(y);
    case 15: return wholeYear(y + 1);
    case 16: return period(QDate(y, 1, 1), QDate(y, 3, 31));
    case 17: {
        // A quarter not yet begun this year means last year's quarter; button 16 is always this
        // year's first quarter.
        const int q = m < 4 ? y - 1 : y;
        return period(QDate(q, 4, 1), QDate(q, 6, 30));
    }
    case 18: {
        const int q = m < 7 ? y - 1 : y;
        return period(QDate(q, 7, 1), QDate(q, 9, 30));
    }
    case 19: {
        const int q = m < 10 ? y - 1 : y;
        return period(QDate(q, 10, 1), QDate(q, 12, 31));
    }
    case 20: return period(QDate(y, 1, 1), QDate(y, 6, 30));
    case 21: {
        // Likewise, before July the second half is last year's.
        const int h = m < 7 ? y - 1 : y;
        return period(QDate(h, 7, 1), QDate(h, 12, 31));
    }
    case 22: return period(t.addDays(-30), t);
    case 23: return period(t.addDays(-60), t);
    case 24: return period(t.addDays(-90), t);
    case 25: return period(t.addDays(-180), t);
    case 26: return period(t.addDays(-365), t);
    default: return {};
    }
}

PeriodText ShiftPeriod(int index, const QDate &s, const QDate &e)
{
    const int ys = s.year(), ms = s.month();
    const int ye = e.year(), me = e.month();
    switch (index) {
    case 0: return period(s.addDays(-1), e.addDays(-1));
    case 1: return period(s.addDays(1), e.addDays(1));
    case 2: return period(s.addDays(-7), e.addDays(-7));
    case 3: return period(s.addDays(7), e.addDays(7));
    // Month shifts start on the 1st and end on a month's last day: March 1 to March 31 moves to
    // February 1 to February's last day.
    case 4: return period(DateSerial(ys, ms - 1, 1), DateSerial(ye, me, 0));
    case 5: return period(DateSerial(ys, ms + 1, 1), DateSerial(ye, me + 2, 0));
    case 6: return {yearShifted(s, -1), yearShifted(e, -1)};
    case 7: return {yearShifted(s, 1), yearShifted(e, 1)};
    case 8: return period(DateSerial(ys, ms - 3, 1), DateSerial(ye, me - 2, 0));
    case 9: return period(DateSerial(ys, ms + 3, 1), DateSerial(ye, me + 4, 0));
    case 10: return period(DateSerial(ys, ms - 6, 1), DateSerial(ye, me - 5, 0));
    case 11: return period(DateSerial(ys, ms + 6, 1), DateSerial(ye, me + 7, 0));
    default: return period(s, e);
    }
}

int CurrentQuarterButton(const QDate &today)
{
    // May gives 16 + 4 / 3 = 17, the second quarter.
    return 16 + (today.month() - 1) / 3;
}

int CurrentHalfButton(const QDate &today)
{
    return today.month() <= 6 ? 20 : 21;
}

QPoint EasyDatePosition(int easyDateShowPos, const QRect &controlRect, int pickerWidth)
{
    // A control 200 wide under a picker 300 wide gives a difference of 100: right alignment moves
    // the picker left by 100 pixels, centring by 50.
    const int difference = pickerWidth - controlRect.width();
    int left = controlRect.left();
    if (easyDateShowPos == 1)
        left -= difference;
    else if (easyDateShowPos == 2)
        left -= difference / 2;
    return QPoint(left, controlRect.top());
}

QDate ControlsToday()
{
    return todayProvider() ? todayProvider()() : QDate::currentDate();
}

void SetControlsTodayProvider(std::function<QDate()> provider)
{
    todayProvider() = std::move(provider);
}
