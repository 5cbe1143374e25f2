#pragma once

#include <QList>
#include <QString>

class QRadioButton;
class QWidget;

// Starts a program (or opens a document with the desktop's handler) and waits
// without a time limit until it ends. parameters are split like a shell
// command line; hidden and minimised matter only to programs that open a
// window and are passed on as the environment variable ORVIN_WINDOW_MODE.
// The exit code, or -1 when the program could not be started.
int ShellAndWaitExitCode(const QString &file, QWidget *owner, const QString &parameters,
                         const QString &workingDirectory, bool hidden, bool minimised);
void ShellAndWait(const QString &file, QWidget *owner, const QString &parameters,
                  const QString &workingDirectory, bool hidden, bool minimised);

// Asks the question (unless noQuestion) and opens the address with the
// desktop's default handler.
void OpenURL(const QString &address, const QString &question, bool noQuestion);

// Sets the focus only when the widget is enabled and visible.
void SafeSetFocus(QWidget *control);

// True when the widget is a member of a control array (carries an "Index"
// property, as the array helpers set it).
bool IsControlArray(const QWidget *control);

// Index of the first selected button of an option-button array; 0 when none is
// selected. A gap in the array (a missing member) is reported and gives 0.
short GetSelOptionIdx(const QList<QRadioButton *> &options);

// The version as main window captions show it: " Ver." + major + "." +
// minor + "." + revision, where the revision is the last of the four parts
// ("1.4.0.101" gives " Ver.1.4.101"); missing parts read as 0.
QString VersionCaption(const QString &version);

// True only in a development build (the CMake option ORVIN_DEV_ENV).
bool IsInDevEnv(const QString &title);

// The common look, applied by every main window from its load handler: the
// application icon when copyIcon is set; with g_bNewLook, teal panels become
// light green (dark blue text for captions starting with "*") and buttons get
// the default mouse pointer.
void ApplyFormStyle(QWidget *window, bool copyIcon);

// The teal of caption and label panels, RGB(0, 128, 128); the common look
// recolours panels of this colour.
constexpr long kColorTeal = 8421376;
