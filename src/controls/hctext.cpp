/*
 * Implements HCText, a single-line text field built around an inner QLineEdit subclass that sends
 * its key, input-method, focus and mouse events back to the control. A key goes through a key-down
 * stage (focus moves, decimal-point handling, then KeyDown), then a key-press stage in which
 * KeyPress can rewrite or cancel the character before FilterKeyAscii applies the accept type, case
 * conversion and decimals. Number fields with separators are reformatted as the user types, and
 * m_selfChange keeps the control's own rewrites from raising Change. Focus changes drive the focus
 * colours, the edge lines and the remembered 한/영 mode. Leaving the field trims the text, applies
 * the format rule for its accept type and enforces the byte limit.
 */
#include "hctext.h"

#include "controls/textrules.h"
#include "controls/vbkeys.h"

#include "app/hanengmode.h"
#include "app/messages.h"
#include "app/singleline.h"
#include "app/sspanel.h"
#include "text/cp949.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>

namespace {

constexpr long kWhite = 16777215;
// Each of the three bytes of this number is 224, the same layout in which kWhite has 255 in each.
constexpr long kDisabledGrey = 224 + 256L * 224 + 65536L * 224;

bool isRealFocusChange(Qt::FocusReason reason)
{
    // Switching windows or opening a context menu is no visit to the field.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

// The inner box hands its events to the control, which decides what reaches
// QLineEdit.
class HCTextBox : public QLineEdit
{
public:
    explicit HCTextBox(HCText *owner) : QLineEdit(owner), m_owner(owner) {}

    // These call QLineEdit's own handlers and bypass the overrides below; the control uses them
    // once it has decided an event should take effect.
    void baseKeyPress(QKeyEvent *e) { QLineEdit::keyPressEvent(e); }
    void baseKeyRelease(QKeyEvent *e) { QLineEdit::keyReleaseEvent(e); }
    void baseInputMethod(QInputMethodEvent *e) { QLineEdit::inputMethodEvent(e); }

protected:
    // Key and input-method events go straight to the owner, which passes on through the base
    // helpers only what it lets through.
    void keyPressEvent(QKeyEvent *e) override { m_owner->boxKeyPress(e); }
    void keyReleaseEvent(QKeyEvent *e) override { m_owner->boxKeyRelease(e); }
    void inputMethodEvent(QInputMethodEvent *e) override { m_owner->boxInputMethod(e); }
    void focusInEvent(QFocusEvent *e) override
    {
        // The base handler runs first, so the line edit already holds focus when the owner selects
        // the text and sets the input mode.
        QLineEdit::focusInEvent(e);
        m_owner->boxFocusIn(e);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QLineEdit::focusOutEvent(e);
        m_owner->boxFocusOut(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Click and DblClick are raised after the line edit has handled the mouse, so the caret or
        // selection is already in place.
        QLineEdit::mouseReleaseEvent(e);
        emit m_owner->Click();
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        QLineEdit::mouseDoubleClickEvent(e);
        emit m_owner->DblClick();
    }

private:
    HCText *m_owner;
};

HCText::HCText(QWidget *parent) : QWidget(parent), m_box(new HCTextBox(this))
{
    // ForeColor starts as the palette's text colour in the numeric form the property uses.
    m_foreColor = NumberFromColor(palette().color(QPalette::Text));
    m_box->setMaxLength(32767); // the byte limit is ours; Qt's would cut host-set text silently
    MakeSingleLine(m_box);
    setFocusProxy(m_box);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAutoFillBackground(true);
    // Four edge lines, placed by layoutParts as top, bottom, left and right, stay hidden until
    // layoutParts shows them for a self-drawn frame.
    for (QWidget *&line : LineEdge) {
        line = new QWidget(this);
        line->setAutoFillBackground(true);
        line->hide();
    }
    connect(m_box, &QLineEdit::textChanged, this, &HCText::boxTextChanged);
    hanengmode::InstallInputMethodGuard();
    // With no tracker, the mode is picked up only from input-method events and focus changes.
    if (hanengmode::ModeTracker *tracker = hanengmode::ModeTracker::Instance())
        connect(tracker, &hanengmode::ModeTracker::ModeChanged, this, [this](bool hangul) {
            // The user's 한/영 key while the field is in use (or the input
            // method's first report of its mode).
            if (m_focused && m_imeMode == 0 && inputMethodUsed()) {
                m_imeHangul = hangul;
                m_imeTaken = true;
            }
        });
    applyColors();
    layoutParts();
}

HCText::~HCText() = default;

QLineEdit *HCText::txtBox() const
{
    return m_box;
}

QWidget *HCText::hWnd() const
{
    return m_box;
}

QString HCText::Text() const
{
    // With separators shown, the box holds formatted text, so the value is recovered through
    // NumberTextValue with m_decPlace decimals; otherwise the box text is returned as it is.
    if (m_acceptType == AcceptNumber && m_showSeparate)
        return NumberTextValue(m_box->text(), m_decPlace);
    return m_box->text();
}

void HCText::SetText(const QString &text)
{
    // This plain setText raises textChanged, so boxTextChanged formats the text and raises Change;
    // the setInner pass below is marked own, so it raises no second Change.
    m_box->setText(text);
    if (m_acceptType == AcceptNumber && m_showSeparate)
        setInner(FormatNumberText(m_box->text(), true, m_decPlace), true);
}

void HCText::setInner(const QString &text, bool own)
{
    // Unchanged text is not set again, so no textChanged fires.
    if (m_box->text() == text)
        return;
    // The flag is saved and restored so a nested call cannot clear an outer own change; own=false
    // lets the change run through boxTextChanged and raise Change like typing.
    const bool was = m_selfChange;
    m_selfChange = own;
    m_box->setText(text);
    m_selfChange = was;
}

void HCText::SetAcceptType(int mode)
{
    m_acceptType = mode;
    applyInputMethod();
    // Number fields are right-aligned and every other mode left-aligned.
    m_box->setAlignment(mode == AcceptNumber ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

void HCText::SetShowSeparate(bool on)
{
    m_showSeparate = on;
    // Keeps the decimals: a plain "0" pattern would round them away.
    if (m_acceptType == AcceptNumber && IsNumericText(m_box->text()))
        setInner(FormatNumberText(m_box->text(), on, m_decPlace), true);
}

void HCText::SetDecPlace(int places)
{
    // A negative count is reported to the user and replaced by 0.
    if (places < 0) {
        MsgPlain(QStringLiteral("음수는 설정할 수 없습니다."));
        places = 0;
    }
    m_decPlace = places;
}

bool HCText::Locked() const
{
    return m_box->isReadOnly();
}

void HCText::SetLocked(bool on)
{
    m_box->setReadOnly(on); // QLineEdit turns its input method back on here
    // The input-method setting is reapplied after the read-only change.
    applyInputMethod();
}

void HCText::SetIMEMode(int mode)
{
    m_imeMode = mode;
    applyInputMethod();
}

bool HCText::inputMethodUsed() const
{
    // Hangul can be typed only in AcceptAny, in modes numbered above AcceptTenDigits and in
    // negative ones; IME mode 3 or a password mask also turns the input method off.
    const bool hangulTyped = m_acceptType == AcceptAny || m_acceptType > AcceptTenDigits || m_acceptType < 0;
    return m_imeMode != 3 && m_passwordChar.isEmpty() && hangulTyped;
}

void HCText::applyInputMethod()
{
    // A field that refuses Hangul would show a composed syllable and then
    // drop it; without the input method its keys arrive as typed.
    m_box->setAttribute(Qt::WA_InputMethodEnabled, inputMethodUsed() && !m_box->isReadOnly());
}

void HCText::SetPasswordChar(const QString &mask)
{
    // Only the first character of the mask counts; an empty mask returns to normal echo.
    m_passwordChar = mask.left(1);
    m_box->setEchoMode(m_passwordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    applyInputMethod();
}

void HCText::SetForeColor(long color)
{
    m_foreColor = color;
    applyColors();
}

void HCText::SetBackColor(long color)
{
    m_backColor = color;
    // m_backColor is the property value and m_shownBack the colour painted, which the focus effect
    // replaces while the field has focus.
    m_shownBack = color;
    applyColors();
}

QFont HCText::Font() const
{
    return m_box->font();
}

void HCText::SetFont(const QFont &font)
{
    setFont(font);
    m_box->setFont(font);
    updateGeometry();
}

void HCText::SetAppearance(int value)
{
    m_appearance = value;
    // The line edit draws its own frame when either setting is nonzero; with both at zero, the
    // control draws the edge lines instead.
    m_box->setFrame(m_appearance != 0 || m_borderStyle != 0);
    layoutParts();
}

void HCText::SetBorderStyle(int value)
{
    m_borderStyle = value;
    m_box->setFrame(m_appearance != 0 || m_borderStyle != 0);
    layoutParts();
}

void HCText::SetTopMagin(int twips)
{
    // The margin is given in twips and clamped at 0; layoutParts divides it by 15, so 30 twips
    // makes a 2-pixel margin.
    m_topMagin = std::max(0, twips);
    layoutParts();
}

void HCText::SetEdgeWidth(int pixels)
{
    m_edgeWidth = std::max(0, pixels);
    layoutParts();
}

void HCText::SetEdgeColor(long color)
{
    m_edgeColor = color;
    applyColors();
}

int HCText::SelStart() const
{
    return m_box->cursorPosition();
}

void HCText::SetSelStart(int position)
{
    m_box->setCursorPosition(position);
}

QString HCText::FormatTime(const QString &sTime)
{
    bool invalid = false;
    // The result of FormatTimeText is returned even when it reports the input invalid, after the
    // message is shown.
    const QString result = FormatTimeText(sTime, &invalid);
    if (invalid)
        MsgInfo(TimeFormatMessage(sTime));
    return result;
}

QStringList HCText::StoredProperties()
{
    QStringList names;
    const QMetaObject &mo = staticMetaObject;
    // Only properties marked stored are listed, unlike the date controls, which list every
    // property declared here.
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
        if (mo.property(i).isStored())
            names << QString::fromLatin1(mo.property(i).name());
    return names;
}

void HCText::ReadProperties(const QVariantMap &bag)
{
    static const QVariantMap defaults = {
        {QStringLiteral("Text"), QString()},          {QStringLiteral("AcceptType"), 0},
        {QStringLiteral("ConvertCase"), 0},           {QStringLiteral("ShowSeparate"), false},
        {QStringLiteral("DecPlace"), 0},              {QStringLiteral("MaxLength"), 0},
        {QStringLiteral("AutoTab"), true},            {QStringLiteral("Locked"), false},
        {QStringLiteral("Enabled"), true},            {QStringLiteral("IMEMode"), 0},
        {QStringLiteral("PasswordChar"), QString()},  {QStringLiteral("BackColor"), 16777215},
        {QStringLiteral("Appearance"), 1},            {QStringLiteral("BorderStyle"), 1},
        {QStringLiteral("FocusEffect"), false},       {QStringLiteral("FocusEffectParam"), 12640511},
        {QStringLiteral("TopMagin"), 0},              {QStringLiteral("EdgeWidth"), 1},
        {QStringLiteral("EdgeColor"), 16777215},     {QStringLiteral("EdgeFocus"), false},
        {QStringLiteral("EdgeFocusColor"), 16777215},
    };
    // Formatting waits until mode, separators and decimals are all known.
    const QString text = bag.value(QStringLiteral("Text")).toString();
    for (const QString &name : StoredProperties()) {
        // Text is skipped here and applied after the loop.
        if (name == u"Text")
            continue;
        if (bag.contains(name))
            setProperty(name.toLatin1().constData(), bag.value(name));
        else if (defaults.contains(name))
            setProperty(name.toLatin1().constData(), defaults.value(name));
        // ForeColor and Font without a key keep the system's and the host's.
    }
    // The raw text goes in first. A number field then shows 0 when empty and, when the text is
    // numeric, formats it with the separator and decimal settings just loaded.
    m_box->setText(text);
    if (m_acceptType == AcceptNumber) {
        QString shown = m_box->text().isEmpty() ? QStringLiteral("0") : m_box->text();
        if (IsNumericText(shown))
            shown = FormatNumberText(shown, m_showSeparate, m_decPlace);
        setInner(shown, true);
    }
    // Loading counts as no edit, even though setText above has set the flag and raised Change.
    m_bChanged = false;
}

QVariantMap HCText::WriteProperties() const
{
    QVariantMap bag;
    for (const QString &name : StoredProperties())
        bag.insert(name, property(name.toLatin1().constData()));
    return bag;
}

QSize HCText::sizeHint() const
{
    const int d = 2 * frameWidth();
    // Adds the self-drawn frame on each side and the pixel top margin above and below; for
    // example, edge width 1 and TopMagin 30 add 2 to the width and 2+4=6 to the height.
    return m_box->sizeHint() + QSize(d, d + 2 * (m_topMagin / 15));
}

QSize HCText::minimumSizeHint() const
{
    const int d = 2 * frameWidth();
    return m_box->minimumSizeHint() + QSize(d, d);
}

void HCText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void HCText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        SetBackColor(isEnabled() ? kWhite : kDisabledGrey);
}

int HCText::frameWidth() const
{
    // A native frame leaves no edge lines; otherwise the edge is one pixel wider while the field
    // has focus with EdgeFocus on.
    if (m_appearance != 0 || m_borderStyle != 0)
        return 0;
    return m_edgeWidth + (m_edgeFocus && m_focused ? 1 : 0);
}

void HCText::layoutParts()
{
    const int w = frameWidth();
    const bool ownFrame = m_appearance == 0 && m_borderStyle == 0;
    const int d = ownFrame ? w : 0;
    const int margin = m_topMagin / 15;
    // The margin is used only when the control is at least twice as tall as it; for example,
    // TopMagin 60 gives 4 pixels, used only from a height of 8. The box is then inset by frame
    // plus margin at top and bottom, and by the frame alone at the sides.
    const int inset = height() >= 2 * margin ? d + margin : 0;
    // Marks that a strip of the control shows around the box, which applyColors paints white
    // unless the focus effect is active.
    m_whiteControl = inset > 0;
    m_box->setGeometry(d, inset, std::max(0, width() - 2 * d), std::max(0, height() - 2 * inset));

    // The lines lie inside the control, each w pixels thick.
    LineEdge[0]->setGeometry(0, 0, width(), w);
    LineEdge[1]->setGeometry(0, height() - w, width(), w);
    LineEdge[2]->setGeometry(0, 0, w, height());
    LineEdge[3]->setGeometry(width() - w, 0, w, height());
    // Lines show only for a self-drawn frame of nonzero width and are raised above the box.
    for (QWidget *line : LineEdge) {
        line->setVisible(ownFrame && w > 0);
        line->raise();
    }
    applyColors();
}

void HCText::applyColors()
{
    QPalette box = m_box->palette();
    const QColor back = ColorFromNumber(m_shownBack);
    const QColor fore = ColorFromNumber(m_foreColor);
    // All three colour groups get the same colours, so an inactive or disabled field keeps the
    // colours that were set.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        box.setColor(g, QPalette::Base, back);
        box.setColor(g, QPalette::Text, fore);
    }
    m_box->setPalette(box);

    QPalette own = palette();
    const QColor ownBack = m_focused && m_focusEffect ? back : (m_whiteControl ? QColor(Qt::white) : back);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        own.setColor(g, QPalette::Window, ownBack);
    setPalette(own);

    const QColor edge = ColorFromNumber(m_edgeFocus && m_focused ? m_edgeFocusColor : m_edgeColor);
    for (QWidget *line : LineEdge) {
        if (!line)
            continue;
        QPalette p = line->palette();
        p.setColor(QPalette::Window, edge);
        line->setPalette(p);
    }
}

void HCText::moveFocus(bool next)
{
    // Uses Qt's focus chain, as Tab and Shift+Tab do.
    focusNextPrevChild(next);
}

int HCText::charRoom() const
{
    // Room counts the characters left once the selection is replaced, against whichever of
    // MaxLength and MaxChars is set; for example, limit 10 with 8 characters, 3 of them selected,
    // leaves 5. With neither set, room is INT_MAX.
    const int kept = int(m_box->text().size() - m_box->selectedText().size());
    int room = INT_MAX;
    for (int limit : {m_maxLength, m_maxChars})
        if (limit > 0)
            room = std::min(room, std::max(0, limit - kept));
    return room;
}

void HCText::SetMaxChars(int chars)
{
    m_maxChars = std::max(0, chars);
    MakeSingleLine(m_box, m_maxChars);
}

void HCText::boxKeyPress(QKeyEvent *event)
{
    // Key-down stage.
    int keyCode = VbKeyCode(event);
    const int shift = VbShift(event->modifiers());
    const QString text = m_box->text();
    const int caret = m_box->cursorPosition();
    const bool numberWithDecimals = m_acceptType == AcceptNumber && m_decPlace > 0;
    bool moved = false;
    // With AutoTab on, Up and Down move focus; KeyDown is still raised before the key is consumed.
    if (keyCode == vbkey::Down && m_autoTab) {
        moveFocus(true);
        moved = true;
    } else if (keyCode == vbkey::Up && m_autoTab) {
        moveFocus(false);
        moved = true;
    } else if (keyCode == vbkey::Delete && numberWithDecimals && caret < text.size() && text[caret] == u'.') {
        event->accept();
        return;
    } else if ((keyCode == vbkey::Period || keyCode == vbkey::Decimal) && m_acceptType == AcceptNumber
               && m_decPlace >= 1) {
        // Typing a point when decimals are allowed puts the caret just after the existing point;
        // the key still goes on to the filter.
        const qsizetype dot = text.indexOf(u'.');
        if (dot >= 0)
            m_box->setCursorPosition(int(dot) + 1);
    }
    // keyCode is passed by reference: if a handler sets it to 0 on a key that types nothing, the
    // key is swallowed below.
    emit KeyDown(keyCode, shift);
    if (moved) {
        event->accept();
        return;
    }

    // Key-press stage: only keys that type something.
    int keyAscii = VbKeyAscii(event);
    // Several characters in one event are filtered one by one against the room left and inserted
    // together.
    if (keyAscii == 0 && event->text().size() > 1) {
        const QString typed = filterTyped(event->text(), charRoom());
        if (!typed.isEmpty())
            m_box->insert(typed);
        event->accept();
        return;
    }
    if (keyAscii == 0) {
        if (keyCode != 0 || VbKeyCode(event) == 0)
            m_box->baseKeyPress(event);
        else
            event->accept();
        return;
    }
    // The original character is kept to tell whether the host or the filter rewrote it.
    const int typed = keyAscii;
    // A handler can cancel the key by setting it to 0.
    emit KeyPress(keyAscii);
    if (keyAscii == 0) {
        event->accept();
        return;
    }
    bool beep = false;
    // The character before the caret is passed to the filter.
    const QChar before = m_box->cursorPosition() > 0 ? m_box->text().at(m_box->cursorPosition() - 1) : QChar();
    keyAscii = FilterKeyAscii(keyAscii, m_acceptType, m_convertCase, m_decPlace, before, &beep);
    if (keyAscii == 0) {
        if (beep)
            QApplication::beep();
        event->accept();
        return;
    }
    // Enter never reaches the line edit; with AutoTab it moves focus on.
    if (keyAscii == vbkey::Return) {
        event->accept();
        if (m_autoTab)
            moveFocus(true);
        return;
    }
    // keyAscii 22 is handled as paste. In a phone field, the clipboard is replaced with what
    // TelNoPaste returns, or the paste is refused with a beep.
    if (keyAscii == 22 && m_acceptType == AcceptTel) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        const std::optional<QString> digits = TelNoPaste(clipboard->text());
        if (!digits) {
            QApplication::beep();
            event->accept();
            return;
        }
        clipboard->setText(*digits);
    }
    if (keyAscii == 22) {
        // One line from the clipboard; a control character inside it refuses
        // the paste as a whole rather than letting the field shorten it.
        PasteOneLine(m_box);
        event->accept();
        return;
    }
    // Printable characters need room, while control characters such as Backspace still pass.
    if (keyAscii >= 32 && charRoom() == 0) {
        QApplication::beep();
        event->accept();
        return;
    }
    // An unchanged key goes through as it came. A rewritten one is replayed as a new event: 8
    // becomes Backspace, other codes below 32 become Ctrl plus a letter (1 becomes Ctrl+A), and
    // anything else is inserted as that character.
    if (keyAscii == typed) {
        m_box->baseKeyPress(event);
    } else if (keyAscii < 32) {
        // The host turned the key into a control character: Backspace or Ctrl+letter.
        QKeyEvent replaced(QEvent::KeyPress, keyAscii == 8 ? int(Qt::Key_Backspace) : Qt::Key_A + keyAscii - 1,
                           keyAscii == 8 ? Qt::NoModifier : Qt::ControlModifier);
        m_box->baseKeyPress(&replaced);
    } else {
        QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(char16_t(keyAscii))));
        m_box->baseKeyPress(&replaced);
    }
    event->accept();
}

QString HCText::filterTyped(const QString &typed, int room)
{
    QString out;
    for (QChar c : typed) {
        // Once the room is used up, the rest is dropped with a single beep.
        if (room <= 0) {
            QApplication::beep();
            break;
        }
        int keyAscii = c.unicode();
        // Each character raises KeyPress as a typed key would, and a handler can drop it by
        // setting it to 0.
        emit KeyPress(keyAscii);
        if (keyAscii == 0)
            continue;
        bool beep = false;
        keyAscii = FilterKeyAscii(keyAscii, m_acceptType, m_convertCase, m_decPlace, QChar(), &beep);
        if (beep)
            QApplication::beep();
        // Control characters and codes beyond one UTF-16 unit are dropped.
        if (keyAscii < 32 || keyAscii > 0xFFFF)
            continue;
        out += QChar(char16_t(keyAscii));
        --room;
    }
    return out;
}

void HCText::boxKeyRelease(QKeyEvent *event)
{
    int keyCode = VbKeyCode(event);
    emit KeyUp(keyCode, VbShift(event->modifiers()));
    m_box->baseKeyRelease(event);
    // The byte cut runs after every key release and trims text that exceeds MaxLength in bytes.
    applyByteCut();
}

void HCText::boxInputMethod(QInputMethodEvent *event)
{
    // Text from the input method stands for the processing key: the mode
    // it was typed in is the one to remember.
    if (m_imeMode == 0 && m_focused) {
        m_imeHangul = GetHanEngMode(m_box);
        m_imeTaken = true;
    }
    if (event->commitString().isEmpty()) {
        m_box->baseInputMethod(event);
        return;
    }
    // A committed syllable is typed text: it passes the same filter and limit
    // as a key, and the byte cut follows at once, as after a key release.
    const int room = charRoom() + int(std::max<qsizetype>(0, event->replacementLength()));
    // The copy keeps the preedit and its attributes but carries the filtered commit.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(filterTyped(event->commitString(), room), event->replacementStart(),
                             event->replacementLength());
    m_box->baseInputMethod(&filtered);
    // The cut waits until composition has ended, so a syllable in progress is not split.
    if (event->preeditString().isEmpty())
        applyByteCut();
}

void HCText::applyByteCut()
{
    QString text = m_box->text();
    // When CutToByteLimit reports no cut, the text and caret stay as they are; after a cut, the
    // caret goes to the end.
    if (!CutToByteLimit(text, m_maxLength))
        return;
    m_box->setText(text);
    m_box->setCursorPosition(int(m_box->text().size()));
}

void HCText::boxTextChanged()
{
    // The control's own rewrites skip formatting and raise no Change.
    if (m_selfChange)
        return;
    if (m_acceptType == AcceptNumber && m_showSeparate) {
        // Reformats while typing and puts the caret where LiveNumberFormat says; the nested
        // setInner is marked own, so only one Change is raised.
        const LiveEdit edit = LiveNumberFormat(m_box->text(), m_box->cursorPosition(), m_decPlace);
        if (edit.text != m_box->text()) {
            setInner(edit.text, true);
            m_box->setCursorPosition(edit.caret);
        }
    }
    // Any other change, including a setText from the host, marks the field changed.
    m_bChanged = true;
    emit Change();
}

void HCText::boxFocusIn(QFocusEvent *event)
{
    if (!isRealFocusChange(event->reason()))
        return;
    // Only a real visit updates focus state, colours and selection.
    m_focused = true;
    // Changed counts from the start of this visit.
    m_bChanged = false;
    if (m_focusEffect)
        m_shownBack = m_focusEffectParam;
    if (m_edgeFocus)
        layoutParts();
    applyColors();
    // Entering the field selects all its text.
    m_box->selectAll();
    imeFocusIn();
}

void HCText::imeFocusIn()
{
    if (!inputMethodUsed())
        return;
    // IME mode 1 forces Hangul and 2 English on entry. Mode 0 restores the mode the field last had
    // and records the current mode on the first entry. Other values leave the mode as it is.
    switch (m_imeMode) {
    case 1: SetHanEngMode(true, m_box); break;
    case 2: SetHanEngMode(false, m_box); break;
    case 0:
        if (!m_imeTaken) {
            m_imeHangul = GetHanEngMode(m_box);
            m_imeTaken = true;
        } else if (GetHanEngMode(m_box) != m_imeHangul) {
            SetHanEngMode(m_imeHangul, m_box);
        }
        break;
    default: break;
    }
}

void HCText::boxFocusOut(QFocusEvent *event)
{
    if (!isRealFocusChange(event->reason()))
        return;
    m_focused = false;
    // The mode the field was left in is the one it was last used in (the
    // 한/영 key reaches no field of its own).
    if (m_imeMode == 0 && inputMethodUsed()) {
        m_imeHangul = GetHanEngMode(m_box);
        m_imeTaken = true;
    }
    // With the focus effect on, leaving the field resets the back colour to white, replacing any
    // BackColor the host set.
    if (m_focusEffect) {
        m_backColor = kWhite;
        m_shownBack = kWhite;
    }
    // The relayout restores the unfocused edge width and colours.
    layoutParts();

    QString text = m_box->text();
    // Trailing spaces are removed; setInner with own=false makes this raise Change.
    while (text.endsWith(u' '))
        text.chop(1);
    setInner(text, false);

    if (m_acceptType == AcceptNumber) {
        // A number whose leading value is zero becomes 0, and the format and length checks below
        // are skipped.
        if (LeadingValue(m_box->text()) == 0.0)
            setInner(QStringLiteral("0"), false);
        return;
    }
    // An empty field skips formatting and the length check.
    if (m_box->text().isEmpty())
        return;
    switch (m_acceptType) {
    case AcceptTel: {
        bool error = false;
        const QString formatted = FormatTelNo(m_box->text(), &error);
        // The error is reported, but the formatted text is still written.
        if (error)
            ReportError(5, QStringLiteral("Invalid procedure call or argument"), QStringLiteral("FormatTelNo"),
                        UnitKind::UserControl, QStringLiteral("HCText"));
        setInner(formatted, false);
        break;
    }
    case AcceptTime: setInner(FormatTime(m_box->text()), false); break;
    case AcceptTenDigits: setInner(FormatTenDigits(m_box->text()), false); break;
    default: break;
    }
    const int bytes = ByteLen(m_box->text());
    // Text still over MaxLength bytes after formatting is reported with its byte count and then
    // cut.
    if (m_maxLength > 0 && bytes > m_maxLength) {
        MsgInfo(LengthExceededMessage(bytes, m_maxLength), QStringLiteral("입력길이 초과"));
        applyByteCut();
    }
}
