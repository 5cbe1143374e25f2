#pragma once

#include <QDate>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

// Date rules of the date and period controls, as plain functions of a given
// "today": the quick period picker's periods and shifts, the date text form
// and where the picker opens.

// The calendar date with month and day overflow carried: month 13 is January
// of the next year, day 0 the last day of the month before.
QDate DateSerial(int year, int month, int day);

// "YYYY-MM-DD"; "" for an invalid date.
QString DateText(const QDate &date);

// A date as the user or a host writes it: year-month-day with "-", "/" or "."
// and one- or two-digit month and day ("2024-2-3"). Invalid otherwise,
// including impossible days such as 2024-02-30.
QDate ParseDateText(const QString &text);

// Start and end of a period, as the date boxes show them.
struct PeriodText
{
    QString start;
    QString end;
    bool operator==(const PeriodText &) const = default;
};

// The quick period picker's 27 period buttons and 12 shift buttons.
constexpr int kEasyDatePeriodCount = 27;
constexpr int kEasyDateShiftCount = 12;
extern const char16_t *const kEasyDatePeriodCaptions[kEasyDatePeriodCount];

// The period of button index (0 "그제" ... 26 "최근1년") on the given day.
PeriodText EasyDatePeriod(int index, const QDate &today);

// The period shown after shift button index (0/1 a day back/forward, 2/3 a
// week, 4/5 a month, 6/7 a year, 8/9 a quarter, 10/11 a half year). Month,
// quarter and half shifts snap to whole months; a year shift keeps month and
// day even where that day does not exist (2025-02-29), which the date box's
// validation then reports.
PeriodText ShiftPeriod(int index, const QDate &start, const QDate &end);

// The buttons shown in bold: the current quarter (16-19) and half (20, 21).
int CurrentQuarterButton(const QDate &today);
int CurrentHalfButton(const QDate &today);

// Top-left corner of the quick period picker for a control at controlRect (on
// the screen): 0 left edges aligned, 1 right edges aligned, 2 centred; the top
// is the control's top.
QPoint EasyDatePosition(int easyDateShowPos, const QRect &controlRect, int pickerWidth);

// Today's date for the controls: the computer's clock, or what a test sets.
QDate ControlsToday();
void SetControlsTodayProvider(std::function<QDate()> provider);
