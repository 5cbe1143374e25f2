#pragma once

#include <QDate>
#include <QString>

// The staff statistics as plain functions: the statement that counts and sums
// the estimates per member of staff, the value a result row charts, and the
// page buttons of the graph window.

// What is charted: the number of estimates or the sum of their totals (the
// index of the option and the stored value of "수량금액").
enum class StatsMeasure : int { Count = 0, Amount = 1 };

// Which estimates count: the index of the selection window's buttons.
enum class StatsStates : int { IssuedAndContracted = 0, Issued = 1, Contracted = 2 };

// One row per member of staff with at least one counted estimate dated from
// to to (both days included), columns name, count_estimate, sum_estimate;
// hidden staff and the placeholder accounts left out; ordered by the measure,
// largest first, then by name. Only the two dates reach the statement, as
// "YYYY-MM-DD".
QString EmployeeStatsSql(const QDate &from, const QDate &to, StatsStates states, StatsMeasure measure);

// A count_estimate or sum_estimate text as the chart takes it: a number
// rounded to a whole number, halves to the even neighbour ("2.5" -> 2,
// "3.5" -> 4). A text that is not a number is 0.
double StatsValue(const QString &text);

// The page buttons for page current of pages: the page actually shown
// (brought into 1..pages), whether "<" and ">" are enabled, and the text of
// lblPage ("2/3").
struct PageButtons
{
    int page = 1;
    bool prevEnabled = false;
    bool nextEnabled = false;
    QString label;
};
PageButtons NavigatePages(int current, int pages);
