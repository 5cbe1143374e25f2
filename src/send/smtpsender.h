#pragma once

#include "send/mailmessage.h"

#include <QString>
#include <QStringList>

// SMTP sending (the module the mail window calls modEMail_CDO): one account
// held by the module, set with SetSMTPConfig before any send, and the two
// send operations of the mail window over libcurl.
//
// Connection rules: a 10-second connect time-out; the account's id and
// password are always offered (AUTH PLAIN or LOGIN, as the server offers).
// With SSL ticked the connection must be encrypted: implicit TLS on port 465,
// STARTTLS on any other port, and the server's certificate is verified
// (against the system's authorities, or the file named by CAFile in the
// [Mail] section of site.ini); a server without TLS gets nothing. Without SSL
// STARTTLS is still used whenever the server offers it, so that the password
// does not cross the network in clear text; the certificate is not verified
// on that path (see SmtpTransportRules).

struct SmtpAccount
{
    QString host;
    QString user;
    QString password;
    QString port; // as text; empty or not a number means 25
    bool ssl = false;
};

void SetSMTPConfig(const QString &host, const QString &user, const QString &password, const QString &port, bool ssl);
const SmtpAccount &CurrentSMTPConfig();

// What a transport tells its caller. When nothing was sent, message says why
// (already in the words shown to the user; empty when there is nothing to
// add to the window's own failure message).
struct SendOutcome
{
    bool sent = false;
    QString message;
};

// How the connection is made for an account.
struct SmtpTransportRules
{
    QString url;          // smtp://host:port or smtps://host:465
    bool requireTls = false; // SSL ticked: no TLS, no mail
    bool verifyPeer = false; // certificates checked (only where TLS is required)
};
SmtpTransportRules SmtpRulesFor(const SmtpAccount &account);

// "오류가 발생하였습니다." ... "Module : modEMail_CDO": the error report of
// a failed send, naming the operation.
QString CDOErrorText(long number, const QString &description, const QString &operation);

// Sends one message with the given account: envelope sender = From
// address, recipients = every To and Cc address. operation names the caller
// in the error report.
SendOutcome SendSmtpMessage(const SmtpAccount &account, const MailMessage &message, const QString &operation);

// The test mail: To, From and Cc are display strings ("name" <address>).
// The body goes as UTF-8 when the host's name contains "daum", otherwise in
// ks_c_5601-1987. Attachment is one path or "".
SendOutcome CDOSendMail(const QString &to, const QString &from, const QString &subject, const QString &body,
                        const QString &attachment, const QString &cc);

// The mail window's send: Files are attached in list order (empty entries
// skipped); the Cc header is RegCc, ";" and Cc when both are given, else the
// one that is. Always ks_c_5601-1987.
SendOutcome CDOSendMail_sFile(const QString &to, const QString &from, const QString &subject, const QString &body,
                              const QStringList &files, const QString &cc, const QString &regCc);

// The options every transfer of the sending code shares: the address, an
// error text buffer (CURL_ERROR_SIZE bytes), no signals, a 10-second connect
// time-out and an end after a minute without progress. curl is a CURL
// handle.
void SetBoundedTransfer(void *curl, const QByteArray &url, char *errorBuffer);
