#pragma once

#include "controls/datebox.h"

#include <QFont>
#include <QLineEdit>
#include <QVariantMap>

// The control for one date (the estimate date): a date box with its up/down
// control and calendar button. Text reads "" for an empty box; writing a
// valid date stores it as "YYYY-MM-DD", anything else empties the box.
// A calendar choice that changes the text raises CalendarChange besides
// Change.
class HCDateAdv : public DateBox
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool AllowEmpty READ AllowEmpty WRITE SetAllowEmpty)
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE SetAutoTab)
    Q_PROPERTY(bool FocusEffect READ FocusEffect WRITE SetFocusEffect)
    Q_PROPERTY(long FocusEffectParam READ FocusEffectParam WRITE SetFocusEffectParam)
    Q_PROPERTY(long BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(long ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(int BackStyle READ BackStyle WRITE SetBackStyle)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)

public:
    explicit HCDateAdv(QWidget *parent = nullptr);

    long ForeColor() const { return m_foreColor; }
    void SetForeColor(long color) { m_foreColor = color; }
    int BackStyle() const { return m_backStyle; }
    void SetBackStyle(int style) { m_backStyle = style; }
    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int style) { m_borderStyle = style; }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }
    QFont Font() const { return font(); }
    void SetFont(const QFont &f) { setFont(f); }
    QWidget *hWnd() const { return meDate(); }

    // Today's date from the computer's clock.
    void ToDay();
    void Refresh() { update(); }

    static QStringList StoredProperties();
    void ReadProperties(const QVariantMap &bag);
    QVariantMap WriteProperties() const;

private:
    long m_foreColor = 0;
    int m_backStyle = 0;
    int m_borderStyle = 0;
};
