/*
 * Reads the Hosts and Deploy sections of site.ini into a DeployConfig and turns it into bounded
 * GET requests. DownloadRequest starts from TextRequest, so both kinds share one connect bound and
 * one certificate file; only the overall time, the stall bound and the size limit differ.
 */
#include "deployconfig.h"

#include "app/siteconfig.h"

namespace {

// Site values and their defaults are whole seconds, handed back as milliseconds: ConnectTimeout=3
// gives 3000.
int seconds(const QString &key, int defaultSeconds)
{
    return SiteInt(QStringLiteral("Deploy"), key, defaultSeconds) * 1000;
}

} // namespace

DeployConfig ReadDeployConfig()
{
    const QString hosts = QStringLiteral("Hosts");
    const QString deploy = QStringLiteral("Deploy");
    DeployConfig c;
    c.addressCheckerBase = HttpBaseUrl(SiteValue(hosts, QStringLiteral("AddressChecker")));
    c.downloadBase = HttpBaseUrl(SiteValue(hosts, QStringLiteral("Download")));
    c.defaultUpdateHost = SiteValue(hosts, QStringLiteral("Update"));
    c.publicKey = SiteValue(deploy, QStringLiteral("PublicKey"));
    c.caFile = SiteValue(deploy, QStringLiteral("CAFile"));
    c.listedInhouseDBHost = SiteInt(deploy, QStringLiteral("ListedInhouseDBHost"), 0) != 0;
    c.connectTimeoutMs = seconds(QStringLiteral("ConnectTimeout"), 3);
    c.requestTimeoutMs = seconds(QStringLiteral("RequestTimeout"), 5);
    c.downloadTimeoutMs = seconds(QStringLiteral("DownloadTimeout"), 300);
    c.checkerTimeoutMs = seconds(QStringLiteral("CheckerTimeout"), 120);
    const int maxMB = SiteInt(deploy, QStringLiteral("MaxDownloadMB"), 64);
    // A zero or negative MaxDownloadMB falls back to 64. The value is widened before multiplying,
    // so 64 becomes 67108864 bytes without overflowing an int.
    c.maxDownloadBytes = qint64(maxMB > 0 ? maxMB : 64) * 1024 * 1024;
    return c;
}

HttpRequest TextRequest(const DeployConfig &config, const QString &url)
{
    HttpRequest r;
    r.url = url;
    // Connecting may never outlast the whole request: ConnectTimeout 10 with RequestTimeout 5
    // gives 5000 for both.
    r.connectTimeoutMs = std::min(config.connectTimeoutMs, config.requestTimeoutMs);
    r.timeoutMs = config.requestTimeoutMs;
    r.caFile = config.caFile;
    return r;
}

HttpRequest DownloadRequest(const DeployConfig &config, const QString &url)
{
    HttpRequest r = TextRequest(config, url);
    r.timeoutMs = config.downloadTimeoutMs;
    r.stallTimeoutMs = config.requestTimeoutMs;
    r.limitBytes = config.maxDownloadBytes;
    return r;
}
