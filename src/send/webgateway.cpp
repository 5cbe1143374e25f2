/*
 * Builds the web mail gateway request and sends the page image through it with libcurl. GatewayUrl
 * turns the configured web host into an address and appends each mail field as a query value,
 * percent-encoded from its CP949 bytes. SendByGateway first checks the image file, initialises
 * libcurl once per process and sends the image as a multipart file part. It then reduces the curl
 * result code and the HTTP status to a SendOutcome, which is a success only for a finished
 * transfer answered with 200.
 */
#include "webgateway.h"

#include "app/curlcloexec.h"
#include "app/siteconfig.h"
#include "send/smtpsender.h"
#include "text/cp949.h"

#include <QFileInfo>
#include <curl/curl.h>

#include <mutex>

namespace {

// Reports every byte as consumed so the response body is dropped; returning less than size * count
// would make libcurl end the transfer with a write error.
size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

} // namespace

QByteArray PercentEncodeCP949(const QString &text)
{
    const QByteArray bytes = ToCP949(text);
    QByteArray out;
    // Each byte becomes one or three characters, so three times the input size is always enough.
    out.reserve(bytes.size() * 3);
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : bytes) {
        const uchar c = uchar(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            // High nibble first, then low nibble: byte 0xB0 becomes "%B0" and a space (0x20)
            // becomes "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

QByteArray GatewayUrl(const QString &webHost, const GatewayFields &f)
{
    QString base = webHost.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!base.contains(QStringLiteral("://")))
        base = QStringLiteral("http://") + base;
    return base.toUtf8() + "/manage/sendmailpro3.php" + "?&fromname=" + PercentEncodeCP949(f.fromName)
        + "&frommail=" + PercentEncodeCP949(f.fromMail) + "&toname=" + PercentEncodeCP949(f.toName)
        + "&tomail=" + PercentEncodeCP949(f.toMail) + "&subject=" + PercentEncodeCP949(f.subject)
        + "&memo=" + PercentEncodeCP949(f.memo);
}

SendOutcome SendByGateway(const GatewayFields &fields, const QString &imagePath)
{
    // A missing image is reported before any libcurl work, so no connection is opened for it.
    if (!QFileInfo(imagePath).isFile())
        return {false, QStringLiteral("첨부파일을 읽을 수 없습니다: ") + imagePath};
    static std::once_flag once;
    // curl_global_init must run before other libcurl use and is not thread-safe; call_once makes
    // the first sender run it even when sends overlap.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL *curl = curl_easy_init();
    if (!curl)
        return {false, QStringLiteral("libcurl")};
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, CurlSocketCloseOnExec);

    const QByteArray url = GatewayUrl(SiteValue(QStringLiteral("Hosts"), QStringLiteral("Web")), fields);
    // libcurl opens the image itself by name when the transfer runs, so the path goes in the local
    // 8-bit encoding.
    const QByteArray path = imagePath.toLocal8Bit();
    const QByteArray fileName = QFileInfo(imagePath).fileName().toUtf8();
    curl_mime *mime = curl_mime_init(curl);
    curl_mimepart *part = curl_mime_addpart(mime);
    curl_mime_name(part, "file");
    curl_mime_filedata(part, path.constData());
    curl_mime_filename(part, fileName.constData());
    curl_mime_type(part, "image/jpeg");

    // Starts empty so that, after a failure, an untouched buffer can be told apart from one
    // libcurl filled.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetBoundedTransfer(curl, url, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The mime structure is freed only after perform and getinfo, because the handle refers to it
    // until then.
    curl_mime_free(mime);
    curl_easy_cleanup(curl);

    // Transport failures are reported before the status is looked at; the buffer text is preferred
    // when filled, else the generic curl_easy_strerror text.
    if (code != CURLE_OK)
        return {false, QStringLiteral("웹 메일 서버에 연결할 수 없습니다. (")
                           + QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code))
                           + QLatin1Char(')')};
    // Any other status fails, for example 500 gives "(HTTP 500)".
    if (status != 200)
        return {false, QStringLiteral("웹 메일 서버가 메일을 받지 않았습니다. (HTTP %1)").arg(status)};
    return {true, QString()};
}
