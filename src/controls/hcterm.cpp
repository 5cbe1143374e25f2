/*
 * Builds and drives the period control: two DateBox widgets joined by a tilde label, plus a tool
 * button that opens FrmEasyDate. Both boxes forward their key and Change signals through the
 * control's own signals, so a host sees one set of events for either box. Leaving the start box
 * runs startValidated, which moves the end forward when the start has passed it. OpenEasyDate
 * copies both texts into the picker and takes them back only when the picker reports OK. The
 * stored-property helpers work from the properties this class declares, with today's date as the
 * default for both texts.
 */
#include "hcterm.h"

#include "controls/datebox.h"
#include "controls/daterules.h"
#include "controls/frmeasydate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QToolButton>

HCTerm::HCTerm(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const QString today = DateText(ControlsToday());
    for (int i = 0; i < 2; ++i) {
        DateBox *b = new DateBox(this);
        // Tags each box with its position, 0 for the start and 1 for the end.
        b->setProperty("Index", i);
        b->SetText(today);
        connect(b, &DateBox::KeyDown, this, &HCTerm::KeyDown);
        connect(b, &DateBox::KeyPress, this, &HCTerm::KeyPress);
        connect(b, &DateBox::KeyUp, this, &HCTerm::KeyUp);
        connect(b, &DateBox::Change, this, &HCTerm::Change);
        m_boxes[i] = b;
    }
    m_tilde = new QLabel(QStringLiteral("~"), this);
    m_tilde->setAlignment(Qt::AlignCenter);
    m_advance = new QToolButton(this);
    m_advance->setObjectName(QStringLiteral("cmdAdvn"));
    m_advance->setText(QStringLiteral("▼"));
    m_advance->setToolTip(QStringLiteral("기간 간편설정"));
    m_advance->setFocusPolicy(Qt::NoFocus);
    // The button takes a date box's height so the row keeps one height.
    m_advance->setFixedSize(20, m_boxes[0]->sizeHint().height());
    layout->addWidget(m_boxes[0], 1);
    layout->addWidget(m_tilde);
    layout->addWidget(m_boxes[1], 1);
    layout->addWidget(m_advance);
    // Focus given to the control lands in the start box.
    setFocusProxy(m_boxes[0]);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Only the start box is watched: leaving it may push the end forward, while editing the end
    // never moves the start.
    connect(m_boxes[0], &DateBox::Validated, this, &HCTerm::startValidated);
    connect(m_advance, &QToolButton::clicked, this, &HCTerm::OpenEasyDate);
}

QLineEdit *HCTerm::meDate(int index) const
{
    return m_boxes.at(index)->meDate();
}

QString HCTerm::Text1() const
{
    return m_boxes[0]->Text();
}

void HCTerm::SetText1(const QString &text)
{
    m_boxes[0]->SetText(text);
}

QString HCTerm::Text2() const
{
    return m_boxes[1]->Text();
}

void HCTerm::SetText2(const QString &text)
{
    m_boxes[1]->SetText(text);
}

void HCTerm::SetAllowEmpty(bool on)
{
    m_allowEmpty = on;
    for (DateBox *b : m_boxes)
        b->SetAllowEmpty(on);
}

void HCTerm::SetAutoTab(bool on)
{
    m_autoTab = on;
    for (DateBox *b : m_boxes)
        b->SetAutoTab(on);
}

void HCTerm::SetFocusEffect(bool on)
{
    m_focusEffect = on;
    for (DateBox *b : m_boxes)
        b->SetFocusEffect(on);
}

void HCTerm::SetFocusEffectParam(long color)
{
    m_focusEffectParam = color;
    for (DateBox *b : m_boxes)
        b->SetFocusEffectParam(color);
}

void HCTerm::SetFont(const QFont &f)
{
    setFont(f);
    for (DateBox *b : m_boxes)
        b->setFont(f);
}

void HCTerm::ToDay()
{
    const QString today = DateText(ControlsToday());
    SetText1(today);
    SetText2(today);
}

void HCTerm::ThisMonth()
{
    const QDate today = ControlsToday();
    SetText1(DateText(QDate(today.year(), today.month(), 1)));
    SetText2(DateText(today));
}

void HCTerm::ThisYear()
{
    const QDate today = ControlsToday();
    SetText1(DateText(QDate(today.year(), 1, 1)));
    SetText2(DateText(today));
}

bool HCTerm::Validate()
{
    // Stops at the first failing box, so the end is never checked after a bad start; the start is
    // applied to the end before the end's own check, so that check sees the adjusted value.
    if (!m_boxes[0]->Validate())
        return false;
    startValidated();
    return m_boxes[1]->Validate();
}

void HCTerm::startValidated()
{
    // Compared as shown: an empty end ("____-__-__") sorts after every date
    // and is left alone; only a valid start ever moves the end.
    const QString start = m_boxes[0]->BoxText();
    // In the fixed-width YYYY-MM-DD form, string order matches date order, so a start one day
    // after the end sorts higher and the end is set to the start.
    if (ParseDateText(start).isValid() && start > m_boxes[1]->BoxText())
        m_boxes[1]->SetText(start);
}

void HCTerm::OpenEasyDate()
{
    // A modal dialog on the stack: exec blocks until it closes, and the picker's texts are read
    // only afterwards.
    FrmEasyDate picker(this);
    picker.SetText1(Text1());
    picker.SetText2(Text2());
    picker.adjustSize();
    // The control's rectangle in global coordinates, combined with EasyDateShowPos and the picker
    // width to choose where the picker opens.
    const QRect control(mapToGlobal(QPoint(0, 0)), size());
    PlaceOnScreen(&picker, EasyDatePosition(m_easyDateShowPos, control, picker.width()));
    picker.exec();
    if (picker.OK()) {
        SetText1(picker.Text1());
        SetText2(picker.Text2());
    }
    // Focus returns to the start box whether or not the picker was confirmed.
    m_boxes[0]->meDate()->setFocus(Qt::OtherFocusReason);
}

QStringList HCTerm::StoredProperties()
{
    QStringList names;
    const QMetaObject &mo = staticMetaObject;
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
        names << QString::fromLatin1(mo.property(i).name());
    return names;
}

void HCTerm::ReadProperties(const QVariantMap &bag)
{
    // Today is read on each call, so a bag without Text1 or Text2 gets the date at load time, not
    // a fixed one.
    const QString today = DateText(ControlsToday());
    const QVariantMap defaults = {
        {QStringLiteral("Text1"), today},             {QStringLiteral("Text2"), today},
        {QStringLiteral("AllowEmpty"), false},        {QStringLiteral("AutoTab"), true},
        {QStringLiteral("EasyDateShowPos"), 0},       {QStringLiteral("FocusEffect"), false},
        {QStringLiteral("FocusEffectParam"), 12640511}, {QStringLiteral("ForeColor"), 0},
        {QStringLiteral("BackStyle"), 0},             {QStringLiteral("BorderStyle"), 0},
    };
    // Properties are set in declaration order; Font has no default and keeps its current value
    // when the bag lacks it.
    for (const QString &name : StoredProperties()) {
        if (bag.contains(name))
            setProperty(name.toLatin1().constData(), bag.value(name));
        else if (defaults.contains(name))
            setProperty(name.toLatin1().constData(), defaults.value(name));
    }
}

QVariantMap HCTerm::WriteProperties() const
{
    QVariantMap bag;
    for (const QString &name : StoredProperties())
        bag.insert(name, property(name.toLatin1().constData()));
    return bag;
}
