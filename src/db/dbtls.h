#pragma once

#include <QByteArray>
#include <QString>

struct st_mysql;

// How a database connection uses TLS, as site.ini [Database] sets it.
// Every connection over TCP asks for TLS and uses it when the server offers
// it. RequireTLS=1 refuses a server that offers none. CAFile names the
// certificate (PEM) that signed the server's certificate, or that self-signed
// certificate itself; with it the server's certificate and name are verified.
// VerifyServer=1 verifies against the system's authorities when no CAFile is
// named. Verification implies RequireTLS. A connection over the local socket
// (host "localhost") never leaves this computer and asks for nothing.
struct TlsPolicy
{
    bool require = false;
    bool verify = false;
    QByteArray caFile; // local 8-bit path, empty for none

    static TlsPolicy FromSite();
};

// True when the client library reaches host over the local socket.
bool ConnectsOverSocket(const QString &host);

// Sets the TLS options of a handle before mysql_real_connect.
void AskForTls(st_mysql *mysql, const TlsPolicy &policy);

// Lets the handle sign in only with a plugin that sends a hash of the
// password, never the password itself (before mysql_real_connect). A server
// that asks for another one is refused.
void AllowOnlyHashedSignIn(st_mysql *mysql);

// With TLS required but the certificate not verified, the client library
// sends the sign-in to a server that offers no TLS before the caller can
// refuse it. Such a connection first reads the server's greeting on a
// connection of its own, sending nothing, and stops when TLS is not offered.
bool ChecksGreetingFirst(const TlsPolicy &policy);
// True only when the greeting of host:port was read and offers no TLS; a
// server out of reach or one that answers with an error gives false, and
// the real connection then reports why.
bool GreetingLacksTls(const QByteArray &host, unsigned port, unsigned timeoutSeconds);

// The cipher of an open connection, empty when it runs in plain.
QString TlsCipher(st_mysql *mysql);

// Whether the server's greeting offered TLS (known after a connection
// attempt got that far, also a failed one).
bool ServerOffersTls(st_mysql *mysql);

// The library's text for a server without TLS where TLS is required; the
// same text as the library gives when verification meets such a server.
QString NoTlsLibraryText();

// The box text of a connection refused over TLS: the server offers no TLS
// where it is required, or its certificate does not pass the check.
QString TlsConnectErrorText(long number, const QString &libraryText, bool serverOffersTls);
