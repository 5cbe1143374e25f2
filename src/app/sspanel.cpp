/*
 * A QLabel caption panel that keeps its background and text colours as 24-bit numbers and pushes
 * them into its palette on every change; the two free functions convert such numbers to and from
 * QColor.
 */
#include "sspanel.h"

SSPanel::SSPanel(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    setAutoFillBackground(true);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setMargin(2);
    applyColors();
}

void SSPanel::SetBackColor(long color)
{
    m_backColor = color;
    applyColors();
}

void SSPanel::SetForeColor(long color)
{
    m_foreColor = color;
    applyColors();
}

void SSPanel::applyColors()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorFromNumber(m_backColor));
    p.setColor(QPalette::WindowText, ColorFromNumber(m_foreColor));
    setPalette(p);
}

QColor ColorFromNumber(long color)
{
    // Red is the low byte, then green, then blue: 255 is pure red and 255 * 65536 is pure blue;
    // bits above the 24th are dropped.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

long NumberFromColor(const QColor &color)
{
    return long(color.red()) + 256L * color.green() + 65536L * color.blue();
}
