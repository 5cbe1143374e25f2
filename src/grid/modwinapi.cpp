/*
 * Provides popup menus, single-line input boxes and the start of a separate notice program, each
 * with a callback that can take its place. Each callback lives in a function-local static reached
 * through its accessor. When a callback is set, the public function hands it the parsed or
 * gathered request and returns its answer instead of showing a widget. Popup item strings always
 * pass through ParsePopupItems first, so a hook sees the same entries the real menu would. Whether
 * the notice program exists is checked once and remembered until ResetFloatMsgLookup clears it.
 */
#include "modwinapi.h"

#include "app/messages.h"
#include "app/programfolder.h"
#include "grid/gridnumber.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QProcess>

namespace {

PopupMenuHook &popupHook()
{
    static PopupMenuHook h;
    return h;
}

InputBoxHook &inputHook()
{
    static InputBoxHook h;
    return h;
}

FloatMsgLauncher &launcher()
{
    static FloatMsgLauncher l;
    return l;
}

// NotYet until the first ShowFloatMsg checks the file; Missing makes every later call return at
// once, and Present skips the check.
enum class LookUp { NotYet, Present, Missing };
LookUp g_floatMsgState = LookUp::NotYet;

} // namespace

std::vector<PopupMenuEntry> ParsePopupItems(const QStringList &items)
{
    std::vector<PopupMenuEntry> entries;
    // Set by an "X" item and used up by the next text item, so "X" disables one item only; e.g.
    // {"X","03Save","04Load"} gives Save disabled and Load enabled.
    bool disableNext = false;
    for (const QString &item : items) {
        if (item == QLatin1String("-")) {
            disableNext = false; // the mark belongs to the string right after it
            PopupMenuEntry e;
            e.separator = true;
            entries.push_back(e);
            continue;
        }
        if (item == QLatin1String("X")) {
            disableNext = true;
            continue;
        }
        PopupMenuEntry e;
        // The first two characters give the id and the rest the text; e.g. "12[v]Bold" yields id
        // 12, text "Bold", checked.
        e.id = int(Val(QStringView(item).left(2)));
        e.text = item.mid(2);
        if (e.text.startsWith(QLatin1String("[v]"))) {
            e.checked = true;
            e.text.remove(0, 3);
        }
        e.enabled = !disableNext;
        disableNext = false;
        entries.push_back(e);
    }
    return entries;
}

void SetPopupMenuHook(PopupMenuHook hook)
{
    popupHook() = std::move(hook);
}

int ShowPopupMenu(QWidget *window, const QStringList &items)
{
    const std::vector<PopupMenuEntry> entries = ParsePopupItems(items);
    // A set hook answers in place of the menu, and its return value is passed on unchanged.
    if (popupHook())
        return popupHook()(entries);
    QMenu menu(window);
    for (const PopupMenuEntry &e : entries) {
        if (e.separator) {
            menu.addSeparator();
            continue;
        }
        QAction *a = menu.addAction(e.text);
        a->setData(e.id);
        // Only entries marked "[v]" become checkable; the others are plain actions.
        a->setCheckable(e.checked);
        a->setChecked(e.checked);
        a->setEnabled(e.enabled);
    }
    QAction *chosen = menu.exec(QCursor::pos());
    // Each action carries its id as data, so the chosen id comes straight back; closing without a
    // choice gives a null action and so 0.
    return chosen ? chosen->data().toInt() : 0;
}

void SetInputBoxHook(InputBoxHook hook)
{
    inputHook() = std::move(hook);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    if (inputHook())
        return inputHook()(InputBoxRequest{prompt, title, defaultText});
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    // A cancelled dialog returns a null string whatever was typed.
    return ok ? text : QString();
}

QString FloatMsgParameters(const QString &text, int duration)
{
    // E.g. text "Done" and 3000 give " Done/T3000".
    return QLatin1Char(' ') + text + QLatin1String("/T") + QString::number(duration);
}

void SetFloatMsgLauncher(FloatMsgLauncher l)
{
    launcher() = std::move(l);
}

void ResetFloatMsgLookup()
{
    g_floatMsgState = LookUp::NotYet;
}

void ShowFloatMsg(const QString &text, int duration)
{
    // Once the program is known to be missing, calls return before building its path, so the
    // message appears only once until the look-up is reset.
    if (g_floatMsgState == LookUp::Missing)
        return;
    const QString program = CompanionPath(QStringLiteral("FloatMsg"));
    if (g_floatMsgState == LookUp::NotYet) {
        if (!QFileInfo(program).isFile()) {
            g_floatMsgState = LookUp::Missing;
            MsgPlain(QStringLiteral("플로팅 메시지박스 파일을 찾을 수 없습니다.") + QLatin1Char('\n') + program);
            return;
        }
        // Found: later calls skip the file check.
        g_floatMsgState = LookUp::Present;
    }
    const QString parameters = FloatMsgParameters(text, duration);
    // A set launcher gets the same program path and parameter string in place of the detached
    // start.
    if (launcher()) {
        launcher()(program, parameters);
        return;
    }
    // One argument, as typed: the notice program splits text and time itself.
    QProcess::startDetached(program, {parameters}, ProgramFolder());
}
