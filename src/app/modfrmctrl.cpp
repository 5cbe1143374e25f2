/*
 * Brings a window to the front with the focus, and runs the colour dialog unless a hook set by
 * SetColorDialogHook answers instead; the hook is a function-local static, so it applies to every
 * later call.
 */
#include "modfrmctrl.h"

#include "app/messages.h"
#include "app/sspanel.h"

#include <QColorDialog>
#include <QWidget>
#include <exception>

namespace {

ColorDialogHook &colorHook()
{
    static ColorDialogHook hook;
    return hook;
}

} // namespace

void FormFocus(QWidget *window)
{
    if (!window)
        return;
    try {
        window->show();
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        window->activateWindow();
        window->setFocus();
    } catch (const std::exception &e) {
        MsgPlain(ErrorReportText(5, QString::fromLocal8Bit(e.what()), QStringLiteral("FormFocus"), UnitKind::Module,
                                 QStringLiteral("modFrmCtrl"))
                 + QStringLiteral(" - ") + window->objectName());
    }
}

void SetColorDialogHook(ColorDialogHook hook)
{
    colorHook() = std::move(hook);
}

long ShowColorDialog(QColorDialog *dialog, const QString &title, long initialColor)
{
    if (colorHook())
        return colorHook()(title, initialColor);
    QColorDialog own;
    // The fallback dialog lives only for this call.
    QColorDialog *d = dialog ? dialog : &own;
    d->setWindowTitle(title);
    d->setCurrentColor(ColorFromNumber(initialColor));
    if (d->exec() != QDialog::Accepted)
        return -1;
    const QColor chosen = d->selectedColor();
    // An invalid selection gives -1, the same as a cancel.
    return chosen.isValid() ? NumberFromColor(chosen) : -1;
}
