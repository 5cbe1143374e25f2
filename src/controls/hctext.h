#pragma once

#include <QFont>
#include <QVariantMap>
#include <QWidget>
#include <array>

class QLineEdit;
class HCTextBox;

// The single-line input control of the windows: one inner text box (txtBox)
// plus four frame lines (LineEdge). It restricts what can be typed by input
// mode, formats numbers while typing, limits the length in CP949 bytes,
// converts case, moves between fields with Enter and the arrow keys, colours
// itself while focused, and remembers whether the text changed since it got
// the focus. Colours are 24-bit numbers red + 256 * green + 65536 * blue;
// TopMagin is in twips (15 per pixel), EdgeWidth in pixels.
class HCText : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int AcceptType READ AcceptType WRITE SetAcceptType)
    Q_PROPERTY(int ConvertCase READ ConvertCase WRITE SetConvertCase)
    Q_PROPERTY(bool ShowSeparate READ ShowSeparate WRITE SetShowSeparate)
    Q_PROPERTY(int DecPlace READ DecPlace WRITE SetDecPlace)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE SetAutoTab)
    Q_PROPERTY(bool Locked READ Locked WRITE SetLocked)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int IMEMode READ IMEMode WRITE SetIMEMode)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(long ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(long BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(int Appearance READ Appearance WRITE SetAppearance)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool FocusEffect READ FocusEffect WRITE SetFocusEffect)
    Q_PROPERTY(long FocusEffectParam READ FocusEffectParam WRITE SetFocusEffectParam)
    Q_PROPERTY(int TopMagin READ TopMagin WRITE SetTopMagin)
    Q_PROPERTY(int EdgeWidth READ EdgeWidth WRITE SetEdgeWidth)
    Q_PROPERTY(long EdgeColor READ EdgeColor WRITE SetEdgeColor)
    Q_PROPERTY(bool EdgeFocus READ EdgeFocus WRITE SetEdgeFocus)
    Q_PROPERTY(long EdgeFocusColor READ EdgeFocusColor WRITE SetEdgeFocusColor)
    Q_PROPERTY(int SelStart READ SelStart WRITE SetSelStart STORED false)
    Q_PROPERTY(bool bChanged READ bChanged STORED false)

public:
    explicit HCText(QWidget *parent = nullptr);
    ~HCText() override;

    // In number mode with ShowSeparate, the value without separators and with
    // DecPlace decimals; otherwise the text as it stands.
    QString Text() const;
    void SetText(const QString &text);

    int AcceptType() const { return m_acceptType; }
    void SetAcceptType(int mode);
    int ConvertCase() const { return m_convertCase; }
    void SetConvertCase(int value) { m_convertCase = value; }
    bool ShowSeparate() const { return m_showSeparate; }
    void SetShowSeparate(bool on);
    int DecPlace() const { return m_decPlace; }
    void SetDecPlace(int places); // negative: refused with a message, 0 kept
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int bytes) { m_maxLength = bytes < 0 ? 0 : bytes; }
    // The most characters a user may enter (0: no limit), for a field whose
    // database column counts characters: typing stops there and a paste that
    // would pass it is refused whole. Text the host sets is not cut.
    int MaxChars() const { return m_maxChars; }
    void SetMaxChars(int chars);
    bool AutoTab() const { return m_autoTab; }
    void SetAutoTab(bool on) { m_autoTab = on; }
    bool Locked() const;
    void SetLocked(bool on);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }
    int IMEMode() const { return m_imeMode; }
    // 0 the field remembers the Hangul/English mode it was last used in and
    // puts the input method back into it at each focus, 1 Hangul and 2
    // English at each focus, 3 no input method. Fields that cannot take
    // Hangul (numbers, letters only, passwords) never use the input method.
    void SetIMEMode(int mode);
    QString PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(const QString &mask);
    long ForeColor() const { return m_foreColor; }
    void SetForeColor(long color);
    long BackColor() const { return m_backColor; }
    void SetBackColor(long color);
    QFont Font() const;
    void SetFont(const QFont &font);
    int Appearance() const { return m_appearance; }
    void SetAppearance(int value);
    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int value);
    bool FocusEffect() const { return m_focusEffect; }
    void SetFocusEffect(bool on) { m_focusEffect = on; }
    long FocusEffectParam() const { return m_focusEffectParam; }
    void SetFocusEffectParam(long color) { m_focusEffectParam = color; }
    int TopMagin() const { return m_topMagin; }
    void SetTopMagin(int twips);
    int EdgeWidth() const { return m_edgeWidth; }
    void SetEdgeWidth(int pixels);
    long EdgeColor() const { return m_edgeColor; }
    void SetEdgeColor(long color);
    bool EdgeFocus() const { return m_edgeFocus; }
    void SetEdgeFocus(bool on) { m_edgeFocus = on; }
    long EdgeFocusColor() const { return m_edgeFocusColor; }
    void SetEdgeFocusColor(long color) { m_edgeFocusColor = color; }
    int SelStart() const;
    void SetSelStart(int position);
    bool bChanged() const { return m_bChanged; }

    // The inner box; it stands in for the window handle.
    QLineEdit *txtBox() const;
    QWidget *hWnd() const;
    std::array<QWidget *, 4> LineEdge{}; // top, bottom, left, right

    // "1425" -> "14:25"; an invalid time is told to the user and gives "".
    QString FormatTime(const QString &sTime);

    // The stored properties under their own names; an absent key takes the
    // default. Loading also aligns and formats a number-mode text.
    static QStringList StoredProperties();
    void ReadProperties(const QVariantMap &bag);
    QVariantMap WriteProperties() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void KeyPress(int &KeyAscii);
    void KeyDown(int &KeyCode, int Shift);
    void KeyUp(int &KeyCode, int Shift);
    void Change();
    void Click();
    void DblClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class HCTextBox;
    void boxKeyPress(QKeyEvent *event);
    void boxKeyRelease(QKeyEvent *event);
    void boxInputMethod(QInputMethodEvent *event);
    void boxFocusIn(QFocusEvent *event);
    void boxFocusOut(QFocusEvent *event);
    void boxTextChanged();

    QString filterTyped(const QString &typed, int room);
    int charRoom() const;
    void applyByteCut();
    void setInner(const QString &text, bool own);
    void moveFocus(bool next);
    void applyInputMethod();
    bool inputMethodUsed() const;
    void imeFocusIn();
    void applyColors();
    void layoutParts();
    int frameWidth() const;

    HCTextBox *m_box = nullptr;
    int m_acceptType = 0;
    int m_convertCase = 0;
    bool m_showSeparate = false;
    int m_decPlace = 0;
    int m_maxLength = 0;
    int m_maxChars = 0;
    bool m_autoTab = true;
    int m_imeMode = 0;
    QString m_passwordChar;
    long m_foreColor = 0;
    long m_backColor = 16777215;
    int m_appearance = 1;
    int m_borderStyle = 1;
    bool m_focusEffect = false;
    long m_focusEffectParam = 12640511;
    int m_topMagin = 0;
    int m_edgeWidth = 1;
    long m_edgeColor = 16777215;
    bool m_edgeFocus = false;
    long m_edgeFocusColor = 16777215;
    bool m_bChanged = false;
    bool m_selfChange = false; // the control is changing its own text
    bool m_focused = false;
    bool m_imeTaken = false;  // the remembered mode has been taken
    bool m_imeHangul = false; // the remembered mode
    long m_shownBack = 16777215; // background in effect (BackColor or the focus colour)
    bool m_whiteControl = false;
};
