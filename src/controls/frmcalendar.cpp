/*
 * A modal calendar dialog. SetText selects a valid date and stores it as the result, and a click
 * or activation on any day replaces the result and accepts. Closing any other way leaves the
 * stored text.
 */
#include "frmcalendar.h"

#include "controls/daterules.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

FrmCalendar::FrmCalendar(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      m_calendar(new QCalendarWidget(this))
{
    setWindowTitle(QStringLiteral("날짜 선택"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_calendar);
    m_calendar->setGridVisible(true);
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Today is selected unless SetText later gives a valid date.
    m_calendar->setSelectedDate(ControlsToday());
    connect(m_calendar, &QCalendarWidget::clicked, this, &FrmCalendar::pick);
    connect(m_calendar, &QCalendarWidget::activated, this, &FrmCalendar::pick);
}

void FrmCalendar::SetText(const QString &text)
{
    const QDate date = ParseDateText(text);
    if (!date.isValid())
        return;
    m_sText = DateText(date);
    m_calendar->setSelectedDate(date);
}

void FrmCalendar::pick(const QDate &date)
{
    m_sText = DateText(date);
    accept();
}
