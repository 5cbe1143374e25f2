#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

// Popup menus, input boxes and the floating notice: small application
// services the grid routines use and many windows call directly.

// One entry of a popup menu built from item strings.
struct PopupMenuEntry
{
    bool separator = false;
    int id = 0;
    QString text;
    bool checked = false;
    bool enabled = true;
};

// Item strings: "-" a separator; "X" greys out and disables the next item;
// otherwise the first two characters are the item's number ("08" is 8) and
// the rest its text, checked when the text begins with "[v]" (removed).
std::vector<PopupMenuEntry> ParsePopupItems(const QStringList &items);

// Shows the menu at the mouse position, owned by window, and returns the
// number of the chosen item, 0 when it was closed without a choice.
int ShowPopupMenu(QWidget *window, const QStringList &items);

// Tests and unattended runs answer menus through this hook instead.
using PopupMenuHook = std::function<int(const std::vector<PopupMenuEntry> &)>;
void SetPopupMenuHook(PopupMenuHook hook);

// A single-line input box with a title, a prompt and a default text. The
// typed text, or "" when cancelled.
QString InputBox(const QString &prompt, const QString &title, const QString &defaultText);

struct InputBoxRequest
{
    QString prompt;
    QString title;
    QString defaultText;
};
using InputBoxHook = std::function<QString(const InputBoxRequest &)>;
void SetInputBoxHook(InputBoxHook hook);

// Shows text in the self-closing notice program "FloatMsg" of the program
// folder for duration milliseconds, without waiting for it and without taking
// the focus. The program is looked up once per run: when it is missing the
// first call says so (with its path) and every later call does nothing.
void ShowFloatMsg(const QString &text, int duration);

// The parameter string handed to the notice program: a blank, the text,
// "/T" and the duration in decimal digits.
QString FloatMsgParameters(const QString &text, int duration);

// Starting the notice program; tests replace it. Returns whether it started.
using FloatMsgLauncher = std::function<bool(const QString &program, const QString &parameters)>;
void SetFloatMsgLauncher(FloatMsgLauncher launcher);
// Forgets the look-up (the state a new run starts with); for tests.
void ResetFloatMsgLookup();
