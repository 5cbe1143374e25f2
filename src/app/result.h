#pragma once

#include <QString>

// Failure as a value. Every fallible call of the connection's service layer,
// the stores and printing returns a Result: what happened (status), the
// server's or the library's error number, the library's text and, when the
// callee knows it whole, the user's text in Korean. The callee shows no
// message; the window that asked turns the Result into one message with
// Message(). Nothing throws across a library boundary, no count of -1 stands
// for a failure beside a function that says why, and no `QString *error`
// parameter carries the reason.

// Why a statement stopped short of the server's own answer.
enum class StatementStop
{
    None,
    TimedOut,  // the read or write time-out ran out
    Cancelled, // the user cancelled the wait
};

enum class ResultStatus
{
    Done,         // done (loaded, saved and committed, printed)
    NotFound,     // the record asked for does not exist
    Failed,       // refused (by the server, the printer, a rule); nothing was changed
    NoConnection, // the server could not be reached or the connection was
                  // lost; nothing was changed
    Unknown,      // the answer to COMMIT was lost and the server could not be
                  // asked whether it was stored
    Changed,      // someone else saved the record after it was read; nothing
                  // was written
};

struct Result
{
    ResultStatus status = ResultStatus::Done;
    long errorNumber = 0; // the server's or the library's, 0 for none, -1 for a refusal of our own
    QString errorText;    // the library's text (secrets blanked), or our own reason
    // With Unknown: the same action again cannot store twice (a save asks
    // first); a copy's retry would make another copy.
    bool retryIsSafe = false;
    // A statement that timed out or was cancelled ended the action.
    StatementStop stop = StatementStop::None;
    // Rows the statement changed or read, when it ran.
    long rows = 0;
    // With Changed: when and by whom the stored record was last saved.
    QString changedAt;
    QString changedBy;

    bool ok() const { return status == ResultStatus::Done; }
    explicit operator bool() const { return ok(); }

    static Result Success(long rows = 0);
    // A refusal of our own (no server error): text is what the user reads.
    static Result Refused(const QString &text);

    // Why it failed, in one line for a window's own message: what stopped
    // the statement in words, else "Error <n> (<library text>)", else our
    // own reason. Empty when nothing is known beyond the failure itself.
    QString Reason() const;
    // The user's one message for a failure: failedText (what did not happen)
    // first, then why and what the user can do. Empty for success.
    QString Message(const QString &failedText) const;
};

// A Result that also says which of a few outcomes a window tells apart (an id
// already taken, which step of a save failed). Compares equal to its kind.
template<typename Kind>
struct KindResult : Result
{
    Kind kind{};
    friend bool operator==(const KindResult &r, Kind k) { return r.kind == k; }
};

// A window's own message with the reason of the failure after it, when one
// is known.
QString withReason(const QString &text, const Result &result);

// What stopped a statement, in the user's words: another session's lock held
// past the lock wait (1205), a server silent past the time-out, or the
// user's cancel. Empty for every other failure.
QString StatementStopText(long number, StatementStop stop);
