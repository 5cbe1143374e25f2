#pragma once

#include <QWidget>

class QLabel;

// A small frameless notice that never takes the keyboard focus and closes
// itself after the given time. It shows centred on the screen under the
// mouse, above other windows.
class FloatNotice : public QWidget
{
    Q_OBJECT
public:
    FloatNotice(const QString &text, int milliseconds, QWidget *parent = nullptr);
    void Popup(); // show without activating, start the timer

private:
    QLabel *m_label;
    int m_milliseconds;
};
