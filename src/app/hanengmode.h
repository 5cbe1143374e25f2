#pragma once

#include <QObject>
#include <optional>

class QDBusMessage;
class QWidget;

// The Hangul/English mode of the running input method, for fields that
// remember the mode they were last typed in.
//
// ibus (with the hangul engine): the program talks to the focused input
// context through Qt's own connection to the input bus, as ibus answers an
// input context only on the connection that created it. The mode is the
// engine's "InputMode" property; the engine reports every change of it (the
// user's 한/영 key included), and activating the property toggles it.
// fcitx5: the controller on the session bus; active means Hangul.
//
// Without either (no daemon, another engine or a non-Korean one) reading
// gives English and setting does nothing, silently. Every bus call is bounded
// to a few milliseconds; setting never waits for an answer.

// Yes when the input method is in Hangul mode.
bool GetHanEngMode(QWidget *window);
// Puts the input method into Hangul (yes) or English mode.
void SetHanEngMode(bool hangul, QWidget *window);

namespace hanengmode {

enum class Backend { None, IBus, Fcitx5 };

// The name under which Qt's ibus plug-in opens its connection to the input
// bus. A Qt internal: the tests pin it.
inline constexpr char kIBusConnectionName[] = "QIBusProxy";

// Which input method answers, looked up again whenever it is asked.
Backend CurrentBackend();

// Follows the mode the input method reports. One per application.
class ModeTracker : public QObject
{
    Q_OBJECT
public:
    static ModeTracker *Instance();

    // The mode as last reported, or as last set once the engine confirms;
    // nothing while unknown (no Korean input method, or not yet reported).
    std::optional<bool> Mode();
    void Set(bool hangul);

signals:
    // The mode changed other than by Set (the user's 한/영 key, or the
    // first report).
    void ModeChanged(bool hangul);

private slots:
    void ibusProperties(const QDBusMessage &message);

private:
    explicit ModeTracker(QObject *parent);
    bool attachIBus();
    void reported(std::optional<bool> state, bool toggleEcho);

    QString m_contextPath;
    std::optional<bool> m_mode;
    std::optional<bool> m_wanted; // set while the mode is not yet known
    int m_pendingToggles = 0;
    qint64 m_lastToggleMs = 0;
};

// Installed once on the application (idempotent), it does two things.
// A syllable being composed stays in the field where it was typed when a
// mouse click moves the focus or the caret: on the press, the input method
// is told to finish the syllable, and the press waits (150 ms at most) until
// the finished syllable has reached that field. Without it the engine's own
// repeat of the syllable arrives after the focus has moved, in the clicked
// field.
// A line edit without Qt::WA_InputMethodEnabled, or one that hides its text
// (a password), tells the input method it takes none: Qt's line edit
// ignores the attribute there, so its keys would still be composed.
void InstallInputMethodGuard();

} // namespace hanengmode
