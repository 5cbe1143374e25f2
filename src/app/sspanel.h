#pragma once

#include <QLabel>

// A flat caption panel. Colours are 24-bit numbers red + 256 * green +
// 65536 * blue, as the windows and ApplyFormStyle speak of them.
class SSPanel : public QLabel
{
    Q_OBJECT
public:
    explicit SSPanel(const QString &caption = QString(), QWidget *parent = nullptr);

    long BackColor() const { return m_backColor; }
    long ForeColor() const { return m_foreColor; }
    void SetBackColor(long color);
    void SetForeColor(long color);

private:
    void applyColors();

    long m_backColor = 0xF0F0F0;
    long m_foreColor = 0;
};

// 24-bit colour number <-> QColor.
QColor ColorFromNumber(long color);
long NumberFromColor(const QColor &color);
