/*
 * Translates Qt key events into the numeric codes and shift flags the controls' key events carry.
 * VbKeyCode names the key pressed, VbKeyAscii the character typed and VbShift the modifiers. Each
 * works from its argument alone, so they can be called in any order for the same event.
 */
#include "vbkeys.h"

#include <QKeyEvent>

int VbKeyCode(const QKeyEvent *event)
{
    const int key = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    // Qt's values for A-Z and 0-9 equal their upper-case ASCII codes, so they pass through
    // unchanged; keypad digits move to 96-105.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? 96 + (key - Qt::Key_0) : key;
    // Qt numbers F1 to F12 consecutively, so F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return vbkey::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vbkey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbkey::Return;
    case Qt::Key_Shift: return vbkey::Shift;
    case Qt::Key_Control: return vbkey::Control;
    case Qt::Key_Alt: return vbkey::Menu;
    case Qt::Key_Escape: return vbkey::Escape;
    case Qt::Key_Space: return vbkey::Space;
    case Qt::Key_PageUp: return vbkey::PageUp;
    case Qt::Key_PageDown: return vbkey::PageDown;
    case Qt::Key_End: return vbkey::End;
    case Qt::Key_Home: return vbkey::Home;
    case Qt::Key_Left: return vbkey::Left;
    case Qt::Key_Up: return vbkey::Up;
    case Qt::Key_Right: return vbkey::Right;
    case Qt::Key_Down: return vbkey::Down;
    case Qt::Key_Insert: return vbkey::Insert;
    case Qt::Key_Delete: return vbkey::Delete;
    // Keypad and main-keyboard keys give different codes here; the asterisk gives 106 from either.
    case Qt::Key_Period: return keypad ? vbkey::Decimal : vbkey::Period;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    default: return 0;
    }
}

int VbShift(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    return shift;
}

int VbKeyAscii(const QKeyEvent *event)
{
    const int key = event->key();
    // Enter and Backspace are checked before the modifiers, so Ctrl+Enter still gives 13.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return vbkey::Return;
    if (key == Qt::Key_Backspace)
        return vbkey::Back;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl without Alt types only Ctrl+letters, A as 1 through Z as 26. Ctrl together with Alt
    // falls through to the event text.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
        return key >= Qt::Key_A && key <= Qt::Key_Z ? key - Qt::Key_A + 1 : 0;
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    // Only the first UTF-16 unit counts; control characters and DEL give 0.
    const char16_t c = text.at(0).unicode();
    return c < 32 || c == 127 ? 0 : c;
}
