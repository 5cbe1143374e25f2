/*
 * Runs one libcurl GET whose body passes through a single write callback into either a memory
 * buffer or an open file, both described by a Sink. HttpGet and HttpGetToFile each fill a Sink and
 * hand it to perform. perform configures a fresh handle, runs it, and turns the curl result
 * together with the Sink's flags into HttpReply's failure kind. libcurl's global set-up runs once
 * per process, before the first handle is made.
 */
#include "httpget.h"

#include "app/curlcloexec.h"

#include <QFile>

#include <curl/curl.h>

#include <mutex>

namespace {

// The callback's state. maxBytes is a soft cap that ends the transfer without failure, while
// limitBytes is a hard cap that makes the reply TooLarge; -1 turns either off.
struct Sink
{
    QByteArray *buffer = nullptr;
    QFile *file = nullptr;
    qint64 maxBytes = -1;
    qint64 limitBytes = -1;
    qint64 received = 0;
    bool full = false;       // stopped on purpose after maxBytes
    bool tooLarge = false;   // stopped at limitBytes
    bool writeFailed = false;
};

size_t onData(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    qint64 n = qint64(size * count);
    // Nothing past the bound is kept: an endless answer costs no more
    // memory or disk than the bound.
    if (sink->limitBytes >= 0 && sink->received + n > sink->limitBytes) {
        sink->tooLarge = true;
        return 0;
    }
    // The chunk is trimmed to what is left of maxBytes. For example, with maxBytes 20, 16 already
    // received and a chunk of 10, only 4 bytes are kept. full is set and 0 is returned, which
    // perform then takes as a deliberate stop. Reaching maxBytes exactly also ends the transfer.
    if (sink->maxBytes >= 0 && sink->received + n >= sink->maxBytes) {
        n = sink->maxBytes - sink->received;
        sink->full = true;
    }
    if (sink->buffer)
        sink->buffer->append(data, n);
    // A short write to disk aborts the transfer, and writeFailed keeps perform from treating the
    // stop as deliberate.
    if (sink->file && sink->file->write(data, n) != n) {
        sink->writeFailed = true;
        return 0;
    }
    sink->received += n;
    // Returning less than was offered ends the transfer.
    return sink->full ? 0 : size * count;
}

void initCurl()
{
    // call_once runs the global set-up a single time, even when several threads make their first
    // request together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpReply perform(const HttpRequest &request, Sink &sink)
{
    HttpReply reply;
    initCurl();
    CURL *curl = curl_easy_init();
    if (!curl) {
        reply.failure = HttpReply::Failure::Init;
        reply.error = QStringLiteral("curl_easy_init failed");
        return reply;
    }
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, CurlSocketCloseOnExec);
    const QByteArray url = request.url.toUtf8();
    const QByteArray caFile = request.caFile.toLocal8Bit();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist *headers = nullptr;
    if (request.noCache) {
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    if (request.stallTimeoutMs > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // libcurl takes whole seconds, so the value is rounded up: 1500 ms gives 2 s. Fewer than 1
        // byte/s for that long aborts the request.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long((request.stallTimeoutMs + 999) / 1000));
    }
    if (request.limitBytes >= 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.limitBytes));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    if (!request.userAgent.isEmpty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.constData());
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // Both kinds of stop inside onData surface as CURLE_WRITE_ERROR, so the Sink flags decide
    // which one happened. TooLarge is tested first.
    const bool stoppedOnPurpose = code == CURLE_WRITE_ERROR && sink.full && !sink.writeFailed;
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        reply.failure = HttpReply::Failure::TooLarge;
        reply.error = QStringLiteral("the answer is larger than %1 bytes").arg(request.limitBytes);
    } else if (code != CURLE_OK && !stoppedOnPurpose) {
        // A status of 0 means no response header arrived (Open); otherwise the answer broke off
        // midway (Read).
        reply.failure = reply.status == 0 ? HttpReply::Failure::Open : HttpReply::Failure::Read;
        reply.error = QString::fromLocal8Bit(errorText[0] ? errorText : curl_easy_strerror(code));
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

} // namespace

HttpReply HttpGet(const HttpRequest &request)
{
    QByteArray body;
    Sink sink;
    sink.buffer = &body;
    sink.maxBytes = request.maxBytes;
    sink.limitBytes = request.limitBytes;
    HttpReply reply = perform(request, sink);
    // The body holds whatever arrived even when the request failed, so callers must check ok().
    reply.body = std::move(body);
    return reply;
}

HttpReply HttpGetToFile(const HttpRequest &request, const QString &path)
{
    QFile file(path);
    // A file that cannot be opened is reported as Init and no request is made.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        HttpReply reply;
        reply.failure = HttpReply::Failure::Init;
        reply.error = file.errorString();
        return reply;
    }
    Sink sink;
    sink.file = &file;
    sink.maxBytes = request.maxBytes;
    sink.limitBytes = request.limitBytes;
    HttpReply reply = perform(request, sink);
    // A failed flush is reported only when the transfer itself succeeded, so an earlier network
    // failure keeps its kind.
    if (!file.flush() && reply.answered()) {
        reply.failure = HttpReply::Failure::Read;
        reply.error = file.errorString();
    }
    return reply;
}

QString HttpBaseUrl(const QString &hostOrUrl)
{
    QString base = hostOrUrl.trimmed();
    if (!base.contains(QLatin1StringView("://")))
        base.prepend(QLatin1StringView("http://"));
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}
