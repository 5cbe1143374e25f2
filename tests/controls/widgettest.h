#pragma once

// Shared pieces of the controls' widget tests: the application object, a
// fixed today, and a host window holding the control between two plain fields
// so that focus moves can be seen.

#include "controls/daterules.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace controlstest {

class FixedToday
{
public:
    explicit FixedToday(QDate today) { SetControlsTodayProvider([today] { return today; }); }
    ~FixedToday() { SetControlsTodayProvider(nullptr); }
};

// before, control, after in a shown and active window.
template<typename Control>
struct Host
{
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    Control *control = new Control(&window);
    QLineEdit *after = new QLineEdit(&window);

    Host()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(control);
        layout->addWidget(after);
        window.resize(360, 140);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

// Types text key by key like QTest::keyClicks, Hangul included (keyClicks
// only knows ASCII keys).
inline void TypeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

inline QWidget *Focused()
{
    return QApplication::focusWidget();
}

} // namespace controlstest
