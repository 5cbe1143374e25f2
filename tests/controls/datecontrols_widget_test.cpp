/*
 * Drives the date box, the period control, the quick period picker and the calendar dialog through
 * real key presses and button clicks, then checks the resulting text, focus and message boxes.
 * Each fixture pins the controls' today to 2024-05-15 with FixedToday and hosts the control in a
 * window with a following widget (host.after), so a test can see where focus goes.
 * testenv::Messages records each box, so no box blocks the run. A dialog is handled by queuing an
 * action with OnModal before the click that opens it, because that click returns only after the
 * dialog has closed.
 */
#include "controls/datebox.h"
#include "controls/frmcalendar.h"
#include "controls/frmeasydate.h"
#include "controls/hcdateadv.h"
#include "controls/hcterm.h"

#include "common/testenv.h"
#include "widgettest.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

using controlstest::FixedToday;
using controlstest::Focused;
using controlstest::Host;

// The box's display when it holds no date: the mask placeholders, left showing after a rejected or
// cleared text.
const QString kEmptyMask = u"____-__-__"_qs;
// The exact text of the invalid-date box, padding spaces and line break included; the tests
// compare it character for character.
const QString kInvalidDate = u"날짜의 입력형식이 잘못 되었거나,          \n존재하지 않는 날짜입니다."_qs;

// Runs action on the next modal dialog of type T once it is open.
template<typename T>
void OnModal(std::function<void(T *)> action)
{
    // A zero timer runs on the first event loop pass after the opening click, and by then the
    // dialog is the active modal widget.
    QTimer::singleShot(0, [action] {
        T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

// Members are built in declaration order, so today is pinned before the host builds the control,
// and a control that fills itself with today sees 2024-05-15; date and box must come after host.
class DateAdvWidget : public testing::Test
{
protected:
    FixedToday today{QDate(2024, 5, 15)};
    Host<HCDateAdv> host;
    HCDateAdv *date = host.control;
    QLineEdit *box = date->meDate();
    testenv::Messages messages;
};

// A written text is parsed and stored zero-padded, so 2024-2-3 becomes 2024-02-03; text that is
// not a date empties the value and leaves the bare mask.
TEST_F(DateAdvWidget, WrittenTextIsNormalisedOrEmptied)
{
    date->SetText(u"2024-2-3"_qs);
    EXPECT_EQ(date->Text(), u"2024-02-03"_qs);
    date->SetText(u"abc"_qs);
    EXPECT_EQ(date->Text(), QString());
    EXPECT_EQ(box->displayText(), kEmptyMask);
}

// Tabbing into an empty box fills it with today only while AllowEmpty is off. With it on, the box
// stays empty and Return moves on to host.after without any message.
TEST_F(DateAdvWidget, EmptyBoxFillsWithTodayUnlessAllowEmpty)
{
    date->SetText(QString());
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(date->Text(), u"2024-05-15"_qs);

    date->SetAllowEmpty(true);
    // Focus leaves first so that the next setFocus is a fresh entry into the box.
    host.after->setFocus(Qt::TabFocusReason);
    date->SetText(QString());
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(date->Text(), QString());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Focused(), host.after);
    EXPECT_TRUE(messages.seen.empty());
}

// Entering the box puts the caret at 0, and digits overwrite the mask positions past the dashes,
// so 20231231 over 2024-05-15 gives 2023-12-31. Caret 8 is the first day digit (yyyy-mm- is eight
// characters), so 05 replaces only the day.
TEST_F(DateAdvWidget, DigitsOverwriteAtTheCaret)
{
    date->SetText(u"2024-05-15"_qs);
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->cursorPosition(), 0);
    QTest::keyClicks(box, "20231231");
    EXPECT_EQ(date->Text(), u"2023-12-31"_qs);
    box->setCursorPosition(8);
    QTest::keyClicks(box, "05");
    EXPECT_EQ(date->Text(), u"2023-12-05"_qs);
}

// 2024-02-30 fits the mask but is no date. Tab raises exactly one box titled 날짜입력 확인, focus stays
// in the box and the typed text is kept for correction.
TEST_F(DateAdvWidget, ImpossibleDateKeepsTheFocus)
{
    host.after->setText(QString());
    date->SetText(u"2024-05-15"_qs);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, "20240230");
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, u"날짜입력 확인"_qs);
    EXPECT_EQ(messages.seen[0].text, kInvalidDate);
    EXPECT_EQ(Focused(), box);
    EXPECT_EQ(box->displayText(), u"2024-02-30"_qs);
}

// Down leaves the box the way Tab does and leaves the date alone. Each up click adds a day: 02-28,
// then 02-29, then 03-01, and down goes back to the leap day. With no date the spin does nothing
// and the mask stays empty.
TEST_F(DateAdvWidget, ArrowKeysMoveAndUpDownStepsADay)
{
    date->SetText(u"2024-02-28"_qs);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(Focused(), host.after);
    EXPECT_EQ(date->Text(), u"2024-02-28"_qs);

    date->udMvDay()->upButton()->click();
    date->udMvDay()->upButton()->click();
    EXPECT_EQ(date->Text(), u"2024-03-01"_qs);
    date->udMvDay()->downButton()->click();
    EXPECT_EQ(date->Text(), u"2024-02-29"_qs);
    date->SetText(QString());
    date->udMvDay()->upButton()->click();
    EXPECT_EQ(box->displayText(), kEmptyMask);
}

// The calendar opens on the control's date; Right then Return in its day table picks 05-16, which
// comes back as the text and raises CalendarChange once. The dialog's top-left is expected at the
// box's global origin moved down by the calendar button's height, just below the box.
TEST_F(DateAdvWidget, CalendarOpensBelowTheBoxAndTakesTheChoice)
{
    date->SetText(u"2024-05-15"_qs);
    int picked = 0;
    QObject::connect(date, &HCDateAdv::CalendarChange, date, [&picked] { ++picked; });
    QPoint at;
    OnModal<FrmCalendar>([&at](FrmCalendar *calendar) {
        at = calendar->pos();
        EXPECT_EQ(calendar->windowTitle(), u"날짜 선택"_qs);
        EXPECT_EQ(calendar->calendar()->selectedDate(), QDate(2024, 5, 15));
        QTableView *days = calendar->calendar()->findChild<QTableView *>();
        ASSERT_NE(days, nullptr);
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
    });
    date->cmdCaln()->click();
    EXPECT_EQ(date->Text(), u"2024-05-16"_qs);
    EXPECT_EQ(picked, 1);
    // The host window gets the focus back once it is active again.
    EXPECT_EQ(host.window.focusWidget(), box);
    EXPECT_EQ(at, box->mapToGlobal(QPoint(0, date->cmdCaln()->height())));
}

// Declaration order again pins today before the period control is built.
class TermWidget : public testing::Test
{
protected:
    FixedToday today{QDate(2024, 5, 15)};
    Host<HCTerm> host;
    HCTerm *term = host.control;
    testenv::Messages messages;
};

// A new period control starts with both ends on today; ThisMonth and ThisYear move only the start,
// to the first of the month or of the year.
TEST_F(TermWidget, StartsTodayAndKnowsThisMonthAndYear)
{
    EXPECT_EQ(term->Text1(), u"2024-05-15"_qs);
    EXPECT_EQ(term->Text2(), u"2024-05-15"_qs);
    term->ThisMonth();
    EXPECT_EQ(term->Text1(), u"2024-05-01"_qs);
    term->ThisYear();
    EXPECT_EQ(term->Text1(), u"2024-01-01"_qs);
    EXPECT_EQ(term->Text2(), u"2024-05-15"_qs);
}

// A start after the end drags the end along (06-01 typed as start sets the end to 06-01), but an
// end before the start is kept as typed and the start stays. Return in the start goes to the end
// box; Return in the end box goes to host.after.
TEST_F(TermWidget, StartAfterEndMovesTheEndButNotTheOtherWayRound)
{
    term->meDate(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(term->meDate(0), "20240601");
    QTest::keyClick(term->meDate(0), Qt::Key_Return);
    EXPECT_EQ(Focused(), term->meDate(1));
    EXPECT_EQ(term->Text2(), u"2024-06-01"_qs);

    QTest::keyClicks(term->meDate(1), "20240501");
    QTest::keyClick(term->meDate(1), Qt::Key_Return);
    EXPECT_EQ(Focused(), host.after);
    EXPECT_EQ(term->Text1(), u"2024-06-01"_qs);
    EXPECT_EQ(term->Text2(), u"2024-05-01"_qs);
}

// Select all then Backspace clears the start. With AllowEmpty, Tab moves on silently and the end
// keeps today.
TEST_F(TermWidget, AllowEmptyAcceptsAClearedBox)
{
    term->SetAllowEmpty(true);
    term->meDate(0)->setFocus(Qt::TabFocusReason);
    term->meDate(0)->selectAll();
    QTest::keyClick(term->meDate(0), Qt::Key_Backspace);
    QTest::keyClick(term->meDate(0), Qt::Key_Tab);
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(Focused(), term->meDate(1));
    EXPECT_EQ(term->Text1(), QString());
    // An empty start never empties the end.
    EXPECT_EQ(term->Text2(), u"2024-05-15"_qs);
}

// Month 13 is refused. The start keeps focus after the single box, so the end box, emptied
// beforehand, is never entered.
TEST_F(TermWidget, InvalidStartKeepsTheFocusAndTheEndIsNotVisited)
{
    term->SetText2(QString());
    term->meDate(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(term->meDate(0), "20241301");
    QTest::keyClick(term->meDate(0), Qt::Key_Tab);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(Focused(), term->meDate(0));
    // The end box would have filled itself with today had it been entered.
    EXPECT_EQ(term->Text2(), QString());
}

// Esc in the start's calendar keeps a valid 2024-05-15. SetBoxText puts an incomplete text in the
// end box; Esc there empties it, which AllowEmpty permits, and focus returns to that box.
TEST_F(TermWidget, CalendarEscKeepsAValidDateAndEmptiesAnInvalidOne)
{
    term->SetAllowEmpty(true);
    auto pressEsc = [](FrmCalendar *calendar) { QTest::keyClick(calendar, Qt::Key_Escape); };
    OnModal<FrmCalendar>(pressEsc);
    term->box(0)->cmdCaln()->click();
    EXPECT_EQ(term->Text1(), u"2024-05-15"_qs);

    term->box(1)->SetBoxText(u"2024-13-"_qs);
    OnModal<FrmCalendar>(pressEsc);
    term->box(1)->cmdCaln()->click();
    EXPECT_EQ(term->Text2(), QString());
    EXPECT_EQ(host.window.focusWidget(), term->meDate(1));
}

// Button 5 gives last week, Sunday 05-05 to Saturday 05-11 for Wednesday 05-15. The picker's
// top-left sits on the control's own top-left, and focus comes back to the start box. Closing with
// cmdClose leaves the period as it was.
TEST_F(TermWidget, PickerOpensAtTheControlAndHandsBackItsPeriod)
{
    QPoint at;
    OnModal<FrmEasyDate>([&at](FrmEasyDate *picker) {
        at = picker->pos();
        picker->cmdTermCng[5]->click(); // 지난주
    });
    term->cmdAdvn()->click();
    EXPECT_EQ(term->Text1(), u"2024-05-05"_qs);
    EXPECT_EQ(term->Text2(), u"2024-05-11"_qs);
    EXPECT_EQ(at, term->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(host.window.focusWidget(), term->meDate(0));

    OnModal<FrmEasyDate>([](FrmEasyDate *picker) { picker->cmdClose->click(); });
    term->cmdAdvn()->click();
    EXPECT_EQ(term->Text1(), u"2024-05-05"_qs);
}

// Tests the picker on its own, shown and exposed before each test so its buttons act as they do on
// screen.
class EasyDateWidget : public testing::Test
{
protected:
    FixedToday today{QDate(2024, 5, 15)};
    FrmEasyDate picker;
    testenv::Messages messages;

    void SetUp() override
    {
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    }
};

// Of the 27 period buttons, only the Q2 button (17) and the first-half button (20) are bold for a
// day in May, matching CurrentQuarterButton and CurrentHalfButton.
TEST_F(EasyDateWidget, OpensOnTodayWithTheCurrentQuarterAndHalfInBold)
{
    EXPECT_EQ(picker.windowTitle(), u"기간 간편설정"_qs);
    EXPECT_EQ(picker.meDate[0]->Text(), u"2024-05-15"_qs);
    EXPECT_EQ(picker.meDate[1]->Text(), u"2024-05-15"_qs);
    for (int i = 0; i < 27; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(picker.cmdTermCng[i]->font().bold(), i == 17 || i == 20);
    }
    EXPECT_EQ(picker.cmdTermCng[2]->text(), u"오늘   日"_qs);
    EXPECT_EQ(picker.cmdTermCng[26]->text(), u"최근1년"_qs);
    EXPECT_TRUE(picker.windowFlags() & Qt::WindowStaysOnTopHint);
}

// cmdMvDate[5] moves forward a month: from 01-31 it gives all of February 2024, 02-01 to 02-29. A
// shift keeps the picker open and does not set OK. SetText2 with a non-date leaves the end
// unchanged.
TEST_F(EasyDateWidget, ShiftsMoveThePeriodAndKeepThePickerOpen)
{
    picker.SetText1(u"2024-01-31"_qs);
    picker.SetText2(u"2024-01-31"_qs);
    picker.SetText2(u"nonsense"_qs); // ignored
    picker.cmdMvDate[5]->click();
    EXPECT_EQ(picker.meDate[0]->Text(), u"2024-02-01"_qs);
    EXPECT_EQ(picker.meDate[1]->Text(), u"2024-02-29"_qs);
    EXPECT_TRUE(picker.isVisible());
    EXPECT_FALSE(picker.OK());
}

// Shift 7 (a year forward) from 2024-02-29 writes 2025-02-29, a day that does not exist, and
// raises no box yet. The next shift is refused and leaves the text as it is; together with OK it
// raises two boxes, the second titled 날짜입력 확인. OK() stays false and focus goes to the start box.
TEST_F(EasyDateWidget, YearShiftFromLeapDayIsCaughtBeforeItLeaves)
{
    picker.SetText1(u"2024-02-29"_qs);
    picker.SetText2(u"2024-02-29"_qs);
    picker.cmdMvDate[7]->click();
    EXPECT_EQ(picker.meDate[0]->BoxText(), u"2025-02-29"_qs);
    EXPECT_TRUE(messages.seen.empty());

    // A second shift refuses to move, and OK refuses to hand the date back.
    picker.cmdMvDate[1]->click();
    EXPECT_EQ(picker.meDate[0]->BoxText(), u"2025-02-29"_qs);
    picker.cmdOK->click();
    EXPECT_FALSE(picker.OK());
    ASSERT_EQ(messages.seen.size(), 2u);
    EXPECT_EQ(messages.seen[1].title, u"날짜입력 확인"_qs);
    EXPECT_EQ(Focused(), picker.meDate[0]->meDate());
}

// A text that is no date is ignored, so the selection stays on today and Text() is empty. The
// loose 2024-3-9 is taken, and Esc closes the dialog while Text() still returns that date, padded.
TEST(FrmCalendarDialog, EscReturnsTheDateGivenIn)
{
    FixedToday today{QDate(2024, 5, 15)};
    FrmCalendar calendar;
    calendar.SetText(u"2024-02-30"_qs); // not a date: ignored
    EXPECT_EQ(calendar.calendar()->selectedDate(), QDate(2024, 5, 15));
    EXPECT_EQ(calendar.Text(), QString());
    calendar.SetText(u"2024-3-9"_qs);
    calendar.show();
    QTest::keyClick(&calendar, Qt::Key_Escape);
    EXPECT_EQ(calendar.Text(), u"2024-03-09"_qs);
    EXPECT_FALSE(calendar.isVisible());
}

} // namespace
