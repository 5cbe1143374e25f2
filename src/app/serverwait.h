#pragma once

#include <functional>

// Waiting for the database server without freezing the windows. A blocking
// client call runs on a worker thread while the user-interface thread waits;
// when the call takes longer than a moment, an application-modal notice says
// that the program is waiting for the server and offers 취소. While a wait
// runs no other one can start: a second call is refused at once (a timer or
// a repaint cannot slip a statement in beside the one that waits).
//
// Without a widget application, or off its thread, the call simply runs where
// it is; the connection's own time-outs bound it there.

struct ServerWaitResult
{
    bool refused = false;   // another wait was running; work did not run
    bool cancelled = false; // the user pressed 취소 before work ended
    bool dropped = false;   // the connection was cut locally to end the wait
};

struct ServerWaitCancel
{
    // Asks the server to stop the statement; runs on a thread of its own and
    // may block for a short bounded time, so it must own everything it
    // uses. True when the request reached the server.
    std::function<bool()> ask;
    // Cuts the connection locally so that the blocked call returns; fast.
    // Runs when ask failed or the server did not stop the statement soon
    // after it was asked.
    std::function<void()> cut;
};

// Runs work, showing the notice after 0.7 s (with 취소 when cancel has an ask
// or a cut). The connection is cut when the server has not stopped the
// statement 1.5 s after 취소.
ServerWaitResult WaitForServer(const std::function<void()> &work, const ServerWaitCancel &cancel = {});

// The notice's object name, for finding it among the top-level widgets.
inline constexpr const char *kServerWaitNoticeName = "ServerWaitNotice";
