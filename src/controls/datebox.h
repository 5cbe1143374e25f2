#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;
class DateEdit;

// Two small arrow buttons stacked on each other; they never take the focus.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr);
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }
    QSize sizeHint() const override;

signals:
    void UpClick();
    void DownClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_up;
    QToolButton *m_down;
};

// One date box as the date and period controls show it: the masked box meDate
// ("YYYY-MM-DD", mask "____-__-__" when empty), the up/down control udMvDay
// that moves the date by a day, and the calendar button cmdCaln, inside a
// rounded frame. Lengths of the layout follow the twip figures of the forms
// (30 twips = 2 pixels).
class DateBox : public QWidget
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    QLineEdit *meDate() const;
    UpDown *udMvDay() const { return m_updown; }
    QToolButton *cmdCaln() const { return m_calendar; }

    // The date text, "" when the box shows the empty mask.
    QString Text() const;
    // A valid date is stored as "YYYY-MM-DD"; anything else empties the box.
    void SetText(const QString &text);
    // What the box shows, the mask included ("2024-__-__").
    QString BoxText() const;
    // Puts digits into the box as they are, even an impossible date, which
    // the next validation reports.
    void SetBoxText(const QString &text);
    bool IsEmpty() const;

    bool AllowEmpty() const { return m_allowEmpty; }
    void SetAllowEmpty(bool on) { m_allowEmpty = on; }
    bool AutoTab() const { return m_autoTab; }
    void SetAutoTab(bool on) { m_autoTab = on; }
    bool FocusEffect() const { return m_focusEffect; }
    void SetFocusEffect(bool on) { m_focusEffect = on; }
    long FocusEffectParam() const { return m_focusEffectParam; }
    void SetFocusEffectParam(long color) { m_focusEffectParam = color; }
    long BackColor() const { return m_backColor; }
    void SetBackColor(long color);

    // Accepts an empty box (with AllowEmpty) or a valid date. Otherwise tells
    // the user, puts the focus back into the box and answers false.
    bool Validate();

    // The date moved by days; a box without a valid date is left alone.
    void StepDay(int days);

    // Opens the month calendar below the box and takes its choice.
    void OpenCalendar();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void KeyDown(int &KeyCode, int Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int Shift);
    void Change();
    // The focus left the box and its text passed the validation.
    void Validated();
    // A calendar choice changed the text.
    void CalendarChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class DateEdit;
    void editKeyPress(QKeyEvent *event);
    void editKeyRelease(QKeyEvent *event);
    void editFocusIn(QFocusEvent *event);
    void editFocusOut(QFocusEvent *event);
    void moveFocus(bool next);
    void applyBackground(long color);
    void layoutParts();

    DateEdit *m_edit;
    UpDown *m_updown;
    QToolButton *m_calendar;
    bool m_allowEmpty = false;
    bool m_autoTab = true;
    bool m_focusEffect = false;
    long m_focusEffectParam = 12640511;
    long m_backColor = 16777215;
    bool m_visited = false;    // the box had a real focus-in since its last focus-out
    bool m_refocusing = false; // validation is putting the focus back
};

// Moves a top-level window to pos, kept inside the available area of the
// screen that holds pos.
void PlaceOnScreen(QWidget *window, QPoint pos);
