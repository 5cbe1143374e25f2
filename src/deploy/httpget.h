#pragma once

#include <QByteArray>
#include <QString>

// One HTTP(S) GET through libcurl with bounded times: a dead or silent server
// costs at most timeoutMs. Certificates are verified for https addresses; the
// system's proxy variables apply; redirects are not followed.
struct HttpRequest
{
    QString url;
    int connectTimeoutMs = 3000;
    int timeoutMs = 5000;      // the whole request, connecting included
    int stallTimeoutMs = 0;    // > 0: give up when no byte arrives for this long
    qint64 maxBytes = -1;      // read at most this many bytes of the body
    qint64 limitBytes = -1;    // a longer body is a failure (TooLarge), ended at the bound
    QByteArray userAgent;
    bool noCache = false;      // ask every cache on the way to go to the server
    QString caFile;            // extra trusted certificates (PEM), optional
};

struct HttpReply
{
    enum class Failure { None, Init, Open, Read, TooLarge };
    // Open: no answer at all; Read: the answer broke off; TooLarge: longer
    // than the request's limitBytes
    Failure failure = Failure::None;
    long status = 0;                  // HTTP status; 0 when none arrived
    QByteArray body;
    QString error;                    // libcurl's description of the failure

    bool answered() const { return failure == Failure::None; }
    bool ok() const { return answered() && status == 200; }
};

HttpReply HttpGet(const HttpRequest &request);

// Streams the body to the file (created or truncated). ok() only for status
// 200 with the whole body written.
HttpReply HttpGetToFile(const HttpRequest &request, const QString &path);

// "http://" + host unless the value already names a scheme ("https://host").
QString HttpBaseUrl(const QString &hostOrUrl);
