#pragma once

#include <Qt>

class QKeyEvent;

// The key codes and character codes the controls' KeyDown / KeyPress / KeyUp
// events carry, so that host windows can test the same numbers everywhere.
namespace vbkey {
enum : int {
    Back = 8,
    Tab = 9,
    Return = 13,
    Shift = 16,
    Control = 17,
    Menu = 18,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    Decimal = 110,   // "." on the keypad
    Period = 190,    // "." on the main keyboard
    ProcessKey = 229 // the input method is composing
};
}

// Key code of a key event: letters 65-90, digits 48-57, keypad digits 96-105,
// F1-F12 112-123, the named keys above; 0 for keys without a code.
int VbKeyCode(const QKeyEvent *event);

// Shift state: 1 Shift, 2 Ctrl, 4 Alt, added together.
int VbShift(Qt::KeyboardModifiers modifiers);

// The character a key types: 13 for Enter, 8 for Backspace, 1-26 for Ctrl+A to
// Ctrl+Z, the UTF-16 code of a printable character; 0 when the key types
// nothing (arrows, Delete, Esc, function keys).
int VbKeyAscii(const QKeyEvent *event);
