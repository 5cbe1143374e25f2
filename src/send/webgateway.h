#pragma once

#include "send/smtpsender.h"

#include <QByteArray>
#include <QString>

// The maker's web mail gateway: one request to "/manage/sendmailpro3.php" on
// the web host of site.ini ([Hosts] Web; "http://" unless the value names
// its scheme) with the query keys fromname, frommail, toname, tomail,
// subject and memo, every value percent-encoded from its CP949 bytes, and the
// page image as the file part "file" of a multipart/form-data body. The mail
// is sent exactly when the gateway answers 200.

struct GatewayFields
{
    QString fromName;
    QString fromMail;
    QString toName;
    QString toMail;
    QString subject;
    QString memo; // already prefixed with the no-reply notice
};

// Every byte but A-Z, a-z, 0-9, "-", ".", "_" and "~" as %XX (upper-case hex).
QByteArray PercentEncodeCP949(const QString &text);

// The full request address for a web host value (host, host:port or a URL).
QByteArray GatewayUrl(const QString &webHost, const GatewayFields &fields);

// Sends the request; a 10-second connect time-out.
SendOutcome SendByGateway(const GatewayFields &fields, const QString &imagePath);
