#pragma once

#include <QString>
#include <functional>

class QFontMetrics;

// Message boxes of the program. An empty title means g_sAppTitle. Each box
// remembers which widget had the keyboard focus and gives it back after the
// box closes (skipped when that widget can no longer take the focus).
// The least width of a message box whose title bar shows title whole.
int MessageBoxWidthForTitle(const QFontMetrics &titleFont, const QString &title);

void MsgInfo(const QString &text, const QString &title = QString());
void MsgWarn(const QString &text, const QString &title = QString());
enum class MsgAnswer { Ok, Yes, No };
MsgAnswer MsgYesNo(const QString &text, const QString &title = QString(), bool defaultYes = true);
// The same question without an icon.
MsgAnswer MsgYesNoPlain(const QString &text, const QString &title = QString(), bool defaultYes = true);

// An OK box with the critical-stop icon.
void MsgCritical(const QString &text, const QString &title = QString());

// A plain OK box without an icon (error reports, connection and query errors).
void MsgPlain(const QString &text, const QString &title = QString());

// The kinds a procedure's unit can be, as error reports name them.
enum class UnitKind { Module, Form, ClassModule, UserControl };

// "Error " + number + " (" + description + ") in procedure " + procedure +
// " of " + kind + " " + unit
QString ErrorReportText(long number, const QString &description, const QString &procedure, UnitKind kind,
                        const QString &unit);

// Shows the common error report (plain OK box, default title).
void ReportError(long number, const QString &description, const QString &procedure, UnitKind kind,
                 const QString &unit);

// Every box goes through this hook when one is installed: unattended runs and
// tests record the message and answer it instead of waiting for a person.
enum class MsgKind { Info, Warn, Question, Plain, Critical };
struct MsgRequest
{
    MsgKind kind;
    QString text;
    QString title; // already defaulted to g_sAppTitle
    bool defaultYes;
    bool plain = false; // a question shown without its icon
};
using MessageHook = std::function<MsgAnswer(const MsgRequest &)>;
void SetMessageHook(MessageHook hook);
