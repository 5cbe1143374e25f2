#pragma once

#include <QString>
#include <functional>

class QColorDialog;
class QWidget;

// Shared window routines.

// Shows the window modeless, restores it when it is minimized and gives it
// the focus. A failure is reported in the common form, naming the window.
void FormFocus(QWidget *window);

// Opens the colour dialog with a title and the initial colour (a 24-bit
// number red + 256 * green + 65536 * blue). The chosen colour, or -1 when the
// user cancelled or the dialog failed. dialog may be null (a dialog of its
// own is used).
long ShowColorDialog(QColorDialog *dialog, const QString &title, long initialColor);

// Tests and unattended runs answer the colour dialog through this hook: it
// gets the title and the initial colour and returns the choice (or -1).
using ColorDialogHook = std::function<long(const QString &title, long initialColor)>;
void SetColorDialogHook(ColorDialogHook hook);
