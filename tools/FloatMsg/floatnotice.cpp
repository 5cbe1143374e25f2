/*
 * Builds and shows a notice window that closes itself. The constructor sets the window flags,
 * font, colours and layout around one label. Popup sizes the window, centres it on the screen
 * under the cursor and starts the close timer.
 */
#include "floatnotice.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>

FloatNotice::FloatNotice(const QString &text, int milliseconds, QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                  Qt::WindowTransparentForInput)
    , m_label(new QLabel(text, this))
    , m_milliseconds(milliseconds)
{
    setObjectName(QStringLiteral("FloatMsg"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // When the timer calls close(), the widget is deleted, so its destroyed signal fires.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    // The font is two points above the inherited size, but never below 11 points.
    f.setPointSizeF(std::max(11.0, f.pointSizeF() + 2));
    f.setBold(true);
    m_label->setFont(f);
    m_label->setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("FloatNotice { background: #fffbe0; border: 1px solid #b59a3c; }"
                                 "QLabel { color: #3a2f00; }"));
    // A plain QWidget subclass paints the style sheet's background and border only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(28, 16, 28, 16);
    layout->addWidget(m_label);
}

void FloatNotice::Popup()
{
    // The window is sized first so that rect() holds its final size before it is centred.
    adjustSize();
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
    QTimer::singleShot(m_milliseconds, this, &QWidget::close);
}
