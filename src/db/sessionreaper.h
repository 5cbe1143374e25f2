#pragma once

#include <QByteArray>

struct st_mysql;

// Ending the server sessions of connections the program let go. Every
// computer signs in with the same account and connection ids start again
// after a server restart, so an id alone may name another computer's
// session: a session is ended only while the server's process list still
// shows it with the client end (host and port) this program's connection
// had.

// The server's name for this session's client end ("10.1.2.3:50123", or
// "localhost" over a socket); empty when the server does not say.
QByteArray SessionClientHost(st_mysql *mysql);

// Ends session id from the connection mysql when it is still the one whose
// client end was clientHost, and waits a short bounded while until the
// server has let it go (its transaction rolled back or its COMMIT done).
// True when the session is gone.
bool EndAbandonedSession(st_mysql *mysql, unsigned long id, const QByteArray &clientHost);

// The statement every new session runs so that the server ends a
// transaction left idle longer than any save takes (site.ini [Database]
// IdleTransactionTimeout, seconds).
QByteArray IdleTransactionCommand();
