#pragma once

#include <QFont>
#include <QVariantMap>
#include <QWidget>
#include <array>

class DateBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The period control: a start and an end date box (meDate 0 and 1, each with
// its up/down control and calendar button) and the "▼" button cmdAdvn that
// opens the quick period picker. Text1/Text2 read "" for an empty box;
// writing a valid date stores it as "YYYY-MM-DD", anything else empties the
// box. Both start as today. Leaving the start box with a start later than the
// end moves the end to the start.
class HCTerm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text1 READ Text1 WRITE SetText1)
    Q_PROPERTY(QString Text2 READ Text2 WRITE SetText2)
    Q_PROPERTY(bool AllowEmpty READ AllowEmpty WRITE SetAllowEmpty)
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE SetAutoTab)
    Q_PROPERTY(int EasyDateShowPos READ EasyDateShowPos WRITE SetEasyDateShowPos)
    Q_PROPERTY(bool FocusEffect READ FocusEffect WRITE SetFocusEffect)
    Q_PROPERTY(long FocusEffectParam READ FocusEffectParam WRITE SetFocusEffectParam)
    Q_PROPERTY(long ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(int BackStyle READ BackStyle WRITE SetBackStyle)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)

public:
    explicit HCTerm(QWidget *parent = nullptr);

    QString Text1() const;
    void SetText1(const QString &text);
    QString Text2() const;
    void SetText2(const QString &text);
    bool AllowEmpty() const { return m_allowEmpty; }
    void SetAllowEmpty(bool on);
    bool AutoTab() const { return m_autoTab; }
    void SetAutoTab(bool on);
    // 0 left edges aligned, 1 right edges aligned, 2 centred.
    int EasyDateShowPos() const { return m_easyDateShowPos; }
    void SetEasyDateShowPos(int pos) { m_easyDateShowPos = pos; }
    bool FocusEffect() const { return m_focusEffect; }
    void SetFocusEffect(bool on);
    long FocusEffectParam() const { return m_focusEffectParam; }
    void SetFocusEffectParam(long color);
    long ForeColor() const { return m_foreColor; }
    void SetForeColor(long color) { m_foreColor = color; }
    int BackStyle() const { return m_backStyle; }
    void SetBackStyle(int style) { m_backStyle = style; }
    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int style) { m_borderStyle = style; }
    QFont Font() const { return font(); }
    void SetFont(const QFont &f);
    QWidget *hWnd() const { return const_cast<HCTerm *>(this); }

    DateBox *box(int index) const { return m_boxes.at(index); }
    QLineEdit *meDate(int index) const;
    QToolButton *cmdAdvn() const { return m_advance; }

    void ToDay();
    void ThisMonth();
    void ThisYear();
    void Refresh() { update(); }
    // Validates both boxes as leaving them would; false (focus in the first
    // bad box, message shown) when one fails.
    bool Validate();

    // Opens the quick period picker and takes its period when confirmed.
    void OpenEasyDate();

    static QStringList StoredProperties();
    void ReadProperties(const QVariantMap &bag);
    QVariantMap WriteProperties() const;

signals:
    void KeyDown(int &KeyCode, int Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int Shift);
    void Change();

private:
    void startValidated();

    std::array<DateBox *, 2> m_boxes{};
    QLabel *m_tilde;
    QToolButton *m_advance;
    bool m_allowEmpty = false;
    bool m_autoTab = true;
    int m_easyDateShowPos = 0;
    bool m_focusEffect = false;
    long m_focusEffectParam = 12640511;
    long m_foreColor = 0;
    int m_backStyle = 0;
    int m_borderStyle = 0;
};
