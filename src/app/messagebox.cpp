#include "app/widgetservices.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QSpacerItem>
#include <QWidget>

namespace {

int MessageBoxWidthForTitle(const QFontMetrics &titleFont, const QString &title)
{
    // The title bar's buttons and margins take about this much beside the text.
    constexpr int kTitleBarExtras = 160;
    return titleFont.horizontalAdvance(title) + kTitleBarExtras;
}

// A modal box over the active window; the widget that had the focus gets it
// back afterwards.
MsgAnswer showBox(const MsgRequest &req)
{
    const MsgKind kind = req.kind;
    const QString &text = req.text;
    const bool defaultYes = req.defaultYes;
    const bool plain = req.plain;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return kind == MsgKind::Question ? (defaultYes ? MsgAnswer::Yes : MsgAnswer::No) : MsgAnswer::Ok;

    QPointer<QWidget> focused = QApplication::focusWidget();
    QWidget *parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(req.title);
    box.setText(text);
    switch (kind) {
    case MsgKind::Info: box.setIcon(QMessageBox::Information); break;
    case MsgKind::Warn: box.setIcon(QMessageBox::Warning); break;
    case MsgKind::Question: box.setIcon(plain ? QMessageBox::NoIcon : QMessageBox::Question); break;
    case MsgKind::Plain: box.setIcon(QMessageBox::NoIcon); break;
    case MsgKind::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    // A box with a short text is narrower than its title, which the window
    // manager then cuts ("Orvin…mate"): the box is made wide enough for it.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int width = MessageBoxWidthForTitle(QFontMetrics(titleFont), req.title);
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    MsgAnswer answer = MsgAnswer::Ok;
    if (kind == MsgKind::Question) {
        QPushButton *yes = box.addButton(QMessageBox::Yes);
        QPushButton *no = box.addButton(QMessageBox::No);
        box.setDefaultButton(defaultYes ? yes : no);
        box.setEscapeButton(no);
        box.exec();
        answer = box.clickedButton() == static_cast<QAbstractButton *>(yes) ? MsgAnswer::Yes : MsgAnswer::No;
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }
    if (focused && focused->isEnabled() && focused->isVisible())
        focused->setFocus();
    return answer;
}

} // namespace

void InstallWidgetServices()
{
    SetMessagePresenter(showBox);
    SetServerWaitRunner(WaitWithNotice);
}
