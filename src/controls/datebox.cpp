/*
 * A composite date field. DateEdit, a masked line edit, hands every key and focus event to its
 * DateBox. The DateBox raises key signals whose arguments handlers may change or zero. It fills in
 * today's date on entry, validates on leaving and then emits Validated. m_visited and m_refocusing
 * tie focus-in, focus-out and Validate together, so a refused date gives one message and keeps the
 * caret in the box.
 */
#include "datebox.h"

#include "controls/daterules.h"
#include "controls/frmcalendar.h"
#include "controls/vbkeys.h"

#include "app/messages.h"
#include "app/sspanel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>

namespace {

constexpr long kWhite = 16777215;
// What displayText shows for an untouched box under the mask "0000-00-00;_": every digit position
// shows its blank character.
const QString kEmptyMask = QStringLiteral("____-__-__");

// Focus moved by window activation or a popup is not the user entering or leaving the box, so
// those changes are ignored. This covers a message box opening over the box.
bool isRealFocusChange(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// A small calendar sheet: two rings, a dark header and a grid of days.
QIcon calendarIcon()
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(70, 70, 70));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 11, 11);
    p.fillRect(2, 3, 10, 3, QColor(40, 90, 160));
    p.fillRect(3, 1, 1, 3, QColor(70, 70, 70));
    p.fillRect(9, 1, 1, 3, QColor(70, 70, 70));
    for (int y = 7; y <= 11; y += 2)
        for (int x = 3; x <= 10; x += 2)
            p.fillRect(x, y, 1, 1, QColor(90, 90, 90));
    return QIcon(pm);
}

} // namespace

// A line edit whose key and focus handlers go to the owning DateBox; baseKeyPress and
// baseKeyRelease let the owner reach QLineEdit's own handling once it has decided what to do.
class DateEdit : public QLineEdit
{
public:
    explicit DateEdit(DateBox *owner) : QLineEdit(owner), m_owner(owner) {}
    void baseKeyPress(QKeyEvent *e) { QLineEdit::keyPressEvent(e); }
    void baseKeyRelease(QKeyEvent *e) { QLineEdit::keyReleaseEvent(e); }

protected:
    void keyPressEvent(QKeyEvent *e) override { m_owner->editKeyPress(e); }
    void keyReleaseEvent(QKeyEvent *e) override { m_owner->editKeyRelease(e); }
    void focusInEvent(QFocusEvent *e) override
    {
        QLineEdit::focusInEvent(e);
        m_owner->editFocusIn(e);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QLineEdit::focusOutEvent(e);
        m_owner->editFocusOut(e);
    }

private:
    DateBox *m_owner;
};

UpDown::UpDown(QWidget *parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    for (QToolButton *b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setAutoRaise(false);
        b->setIconSize(QSize(7, 4));
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, &UpDown::UpClick);
    connect(m_down, &QToolButton::clicked, this, &UpDown::DownClick);
}

QSize UpDown::sizeHint() const
{
    return QSize(15, 20);
}

void UpDown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

DateBox::DateBox(QWidget *parent)
    : QWidget(parent), m_edit(new DateEdit(this)), m_updown(new UpDown(this)), m_calendar(new QToolButton(this))
{
    m_edit->setObjectName(QStringLiteral("meDate"));
    m_updown->setObjectName(QStringLiteral("udMvDay"));
    m_calendar->setObjectName(QStringLiteral("cmdCaln"));
    m_edit->setInputMask(QStringLiteral("0000-00-00;_"));
    // Digits only: a syllable composed here would show and then be refused.
    m_edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_edit->setFrame(false);
    m_edit->setAlignment(Qt::AlignCenter);
    m_calendar->setIcon(calendarIcon());
    m_calendar->setFocusPolicy(Qt::NoFocus);
    m_calendar->setAutoRaise(true);
    m_calendar->setToolTip(QStringLiteral("달력"));
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Change fires for every text change, including those made by StepDay, SetText and the
    // focus-in fill.
    connect(m_edit, &QLineEdit::textChanged, this, &DateBox::Change);
    connect(m_updown, &UpDown::UpClick, this, [this] { StepDay(1); });
    connect(m_updown, &UpDown::DownClick, this, [this] { StepDay(-1); });
    connect(m_calendar, &QToolButton::clicked, this, &DateBox::OpenCalendar);
    applyBackground(m_backColor);
}

QLineEdit *DateBox::meDate() const
{
    return m_edit;
}

QString DateBox::BoxText() const
{
    return m_edit->displayText();
}

void DateBox::SetBoxText(const QString &text)
{
    m_edit->setText(text);
}

bool DateBox::IsEmpty() const
{
    // Only a box with every position blank counts as empty; a partly typed date does not.
    return BoxText() == kEmptyMask;
}

QString DateBox::Text() const
{
    return IsEmpty() ? QString() : BoxText();
}

void DateBox::SetText(const QString &text)
{
    const QDate date = ParseDateText(text);
    m_edit->setText(date.isValid() ? DateText(date) : QString());
}

void DateBox::SetBackColor(long color)
{
    m_backColor = color;
    applyBackground(color);
}

void DateBox::applyBackground(long color)
{
    QPalette p = m_edit->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::Base, ColorFromNumber(color));
    m_edit->setPalette(p);
}

bool DateBox::Validate()
{
    // Without AllowEmpty an empty box falls through to the parse, which fails on the underscores,
    // so it is reported like any bad date.
    if (IsEmpty() && m_allowEmpty)
        return true;
    if (ParseDateText(BoxText()).isValid())
        return true;
    // The focus goes back before the message, so that the field the user was
    // heading for never sees a visit (and never fills itself with today).
    m_refocusing = true;
    m_edit->setFocus(Qt::OtherFocusReason);
    MsgInfo(QStringLiteral("날짜의 입력형식이 잘못 되었거나,          \n존재하지 않는 날짜입니다."),
            QStringLiteral("날짜입력 확인"));
    // If the message box took the focus while it was shown, this call puts the caret back into the
    // box once MsgInfo returns.
    m_edit->setFocus(Qt::OtherFocusReason);
    // The flag covers both focus calls, so editFocusIn neither refills the box with today nor
    // moves the caret while the user is being sent back.
    m_refocusing = false;
    return false;
}

void DateBox::StepDay(int days)
{
    // Partial or impossible text is left alone; addDays carries across month and year ends, so one
    // step up from December 31 gives January 1.
    const QDate date = ParseDateText(BoxText());
    if (date.isValid())
        m_edit->setText(DateText(date.addDays(days)));
}

void DateBox::OpenCalendar()
{
    const QString before = Text();
    FrmCalendar calendar(this);
    calendar.SetText(BoxText());
    PlaceOnScreen(&calendar, m_edit->mapToGlobal(QPoint(0, m_calendar->height())));
    calendar.exec();
    // A calendar closed without a pick hands back the date it was given, or "" when there was
    // none. That empties the box, so a partial entry is lost.
    SetText(calendar.Text());
    m_edit->setFocus(Qt::OtherFocusReason);
    if (Text() != before)
        emit CalendarChange();
}

void DateBox::moveFocus(bool next)
{
    focusNextPrevChild(next);
}

void DateBox::editKeyPress(QKeyEvent *event)
{
    int keyCode = VbKeyCode(event);
    const int original = keyCode;
    emit KeyDown(keyCode, VbShift(event->modifiers()));
    // A KeyDown handler that sets KeyCode to 0 swallows only keys without a character; a digit
    // still goes on to KeyPress.
    if (keyCode == 0 && original != 0 && VbKeyAscii(event) == 0) {
        event->accept();
        return;
    }
    // With AutoTab the arrows leave the box instead of editing it: Down goes to the next control,
    // Up to the previous one. The code is read after KeyDown, so a handler's change counts.
    if ((keyCode == vbkey::Down || keyCode == vbkey::Up) && m_autoTab) {
        event->accept();
        moveFocus(keyCode == vbkey::Down);
        return;
    }
    int keyAscii = VbKeyAscii(event);
    // Keys for which VbKeyAscii gives no character reach the line edit unchanged and raise no
    // KeyPress.
    if (keyAscii == 0) {
        m_edit->baseKeyPress(event);
        return;
    }
    const int typed = keyAscii;
    emit KeyPress(keyAscii);
    if (keyAscii == 0) {
        event->accept();
        return;
    }
    if (keyAscii == vbkey::Return) {
        event->accept();
        if (m_autoTab)
            moveFocus(true);
        return;
    }
    // An unchanged character goes in as the original event. A replaced one goes in as a new event,
    // and a replacement below 32 or beyond 0xFFFF is dropped. The mask still refuses anything but
    // digits.
    if (keyAscii == typed) {
        m_edit->baseKeyPress(event);
    } else if (keyAscii >= 32 && keyAscii <= 0xFFFF) {
        QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(char16_t(keyAscii))));
        m_edit->baseKeyPress(&replaced);
    }
    event->accept();
}

void DateBox::editKeyRelease(QKeyEvent *event)
{
    int keyCode = VbKeyCode(event);
    emit KeyUp(keyCode, VbShift(event->modifiers()));
    m_edit->baseKeyRelease(event);
}

void DateBox::editFocusIn(QFocusEvent *event)
{
    if (!isRealFocusChange(event->reason()))
        return;
    m_visited = true;
    if (m_focusEffect)
        applyBackground(m_focusEffectParam);
    // When Validate sends the focus back, the refused text stays as typed and the caret stays
    // where it is.
    if (m_refocusing)
        return;
    // A box that may not stay empty gets today's date on entry whenever its text is not a valid
    // date, a partial entry included.
    if (!m_allowEmpty && !ParseDateText(BoxText()).isValid())
        m_edit->setText(DateText(ControlsToday()));
    if (event->reason() != Qt::MouseFocusReason) {
        m_edit->deselect();
        m_edit->setCursorPosition(0);
    }
}

void DateBox::editFocusOut(QFocusEvent *event)
{
    // A box that was never entered (the focus only passed through while a
    // validation took it back) has nothing to check.
    if (!isRealFocusChange(event->reason()) || !m_visited)
        return;
    // Cleared before Validate, so the refocus inside Validate marks the box visited again for the
    // next focus-out.
    m_visited = false;
    if (m_focusEffect)
        SetBackColor(kWhite);
    else
        applyBackground(m_backColor);
    if (Validate())
        emit Validated();
}

QSize DateBox::sizeHint() const
{
    const QFontMetrics fm(m_edit->font());
    // Room for ten digits plus 10 pixels. The added 8 is the four 2-pixel gaps that layoutParts
    // leaves left, between the parts and right; 18 is the calendar button.
    const int boxWidth = fm.horizontalAdvance(QStringLiteral("0000-00-00")) + 10;
    const int height = std::max(fm.height() + 8, 22);
    return QSize(boxWidth + m_updown->sizeHint().width() + 18 + 8, height);
}

QSize DateBox::minimumSizeHint() const
{
    return sizeHint();
}

void DateBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void DateBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_edit->setFont(font());
    if (event->type() == QEvent::EnabledChange)
        update();
}

void DateBox::layoutParts()
{
    const int udWidth = m_updown->sizeHint().width();
    const int btnWidth = 18;
    const int boxHeight = std::max(0, height() - 4);
    const int boxWidth = std::max(0, width() - udWidth - btnWidth - 8);
    m_edit->setGeometry(2, 2, boxWidth, boxHeight);
    m_updown->setGeometry(2 + boxWidth + 2, 2, udWidth, boxHeight);
    m_calendar->setGeometry(2 + boxWidth + 2 + udWidth + 2, 2, btnWidth, boxHeight);
}

void DateBox::paintEvent(QPaintEvent *)
{
    // RectRound: the rounded frame around the box and its two buttons.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.fillPath(path, isEnabled() ? QColor(Qt::white) : QColor(224, 224, 224));
    p.setPen(QColor(isEnabled() ? 122 : 170, isEnabled() ? 138 : 170, isEnabled() ? 153 : 170));
    p.drawPath(path);
}

void PlaceOnScreen(QWidget *window, QPoint pos)
{
    window->adjustSize();
    QScreen *screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = window->frameGeometry().size().expandedTo(window->size());
        // The right edge is kept inside the area, and std::max lets a window wider than the area
        // stick to its left edge. For an area from 0 to 1919 and a window 300 wide, x 1800 becomes
        // 1620.
        pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - size.width() + 1)));
        pos.setY(std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() - size.height() + 1)));
    }
    window->move(pos);
}
