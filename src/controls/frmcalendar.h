#pragma once

#include <QDialog>

class QCalendarWidget;

// The month calendar "날짜 선택" that the date boxes open. Text in is the date
// to show (ignored unless valid); Text out is the picked date "YYYY-MM-DD",
// the date given in when closed with Esc, "" when there is none.
class FrmCalendar : public QDialog
{
    Q_OBJECT
public:
    explicit FrmCalendar(QWidget *parent = nullptr);

    QString Text() const { return m_sText; }
    void SetText(const QString &text);
    QCalendarWidget *calendar() const { return m_calendar; }

private:
    void pick(const QDate &date);

    QCalendarWidget *m_calendar;
    QString m_sText;
};
