/*
 * Keeps the server address list. RefreshServerAddresses asks the address checker over HTTP,
 * sending the stored list's "ver" and the user name, and writes the answer's data object to the
 * list file. LoadServerAddresses parses that file into one process-wide optional, which
 * GetServerHost searches and ApplyServerHosts copies into the global host variables. Refresh only
 * touches the file, so Load must run after it for a new list to take effect, and Apply after Load.
 * The UTF-8 file helpers read without and write with a byte-order mark, and GetFTPIP fetches a
 * short CP949 text from the download server.
 */
#include "serveraddress.h"

#include "deploy/deployconfig.h"
#include "deploy/httpget.h"
#include "deploy/json.h"

#include "app/globals.h"
#include "app/messages.h"
#include "app/programfolder.h"
#include "text/cp949.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <optional>

namespace {

// A function-local static, so there is one list for the run; it stays nullopt until
// LoadServerAddresses finds and parses the file, and every lookup goes through it.
std::optional<JsonValue> &serverList()
{
    static std::optional<JsonValue> list;
    return list;
}

QString serverListPath()
{
    return ProgramPath(QString::fromLatin1(kServerListFile));
}

// Percent-encodes the value's UTF-8 bytes, so a Korean user name or a version holding '&' or '='
// cannot break the query; the result is pure ASCII, hence fromLatin1.
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QString UpdateServerName()
{
    return QStringLiteral("자동업데이트_런처");
}

QString InhouseDBServerName()
{
    return QStringLiteral("사내메신저DB서버");
}

QString MailSenderServerName()
{
    return QStringLiteral("메일발신주소");
}

QString ReadUTF8File(const QString &path, bool *ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MsgPlain(QStringLiteral("파일 읽기 중 오류 발생: ") + file.errorString());
        if (ok)
            *ok = false;
        return QString();
    }
    // The mark is stripped before decoding so the text does not begin with U+FEFF.
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (ok)
        *ok = true;
    return QString::fromUtf8(bytes);
}

bool WriteUTF8File(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // The mark is written to match what ReadUTF8File strips; nothing reaches path until
        // commit() replaces it, so a failed open or commit leaves the old file in place.
        file.write("\xEF\xBB\xBF");
        file.write(text.toUtf8());
        if (file.commit())
            return true;
    }
    MsgPlain(QStringLiteral("파일 저장 중 오류 발생: ") + file.errorString());
    return false;
}

bool RefreshServerAddresses(const QString &userName)
{
    const QString path = serverListPath();
    // Stays empty when there is no file, the file does not parse or it has no "ver" member; then
    // no ver parameter is sent.
    QString version;
    if (QFileInfo::exists(path)) {
        bool readable = false;
        const QString text = ReadUTF8File(path, &readable);
        if (!readable)
            return false;
        // A stored list that is not JSON counts as none: it must not keep
        // the list from ever being renewed.
        if (const std::optional<JsonValue> stored = JSONParse(text))
            if (const JsonValue *ver = stored->find(QStringLiteral("ver")))
                version = ver->toText();
    }

    const DeployConfig config = ReadDeployConfig();
    QString url = config.addressCheckerBase + QStringLiteral("/serverinfo/server-address-checker.php");
    // The first parameter added takes '?' and any later one '&': version "3" and user "u1" give
    // ...?ver=3&user=u1, while no version gives ...?user=u1.
    QChar separator = u'?';
    if (!version.isEmpty()) {
        url += separator + QStringLiteral("ver=") + encoded(version);
        separator = u'&';
    }
    if (!userName.isEmpty())
        url += separator + QStringLiteral("user=") + encoded(userName);

    HttpRequest request = TextRequest(config, url);
    request.limitBytes = kServerListLimitBytes;
    const HttpReply reply = HttpGet(request);
    // A transport failure, a status other than 200 or an answer over kServerListLimitBytes returns
    // false and leaves the stored file as it was.
    if (!reply.ok())
        return false;
    const std::optional<JsonValue> answer = JSONParse(QString::fromUtf8(reply.body));
    if (!answer)
        return false;
    const JsonValue *success = answer->find(QStringLiteral("success"));
    const JsonValue *data = answer->find(QStringLiteral("data"));
    // Only a list is stored: an answer without one must not leave an empty
    // file behind.
    if (success && success->toBool() && data && data->isObject())
        WriteUTF8File(path, JSONToString(*data));
    // True once the answer parsed as JSON, even when success is false and nothing is written.
    return true;
}

void LoadServerAddresses()
{
    // Reset first, so a reload that finds the file gone, unreadable or not JSON leaves no list
    // rather than the previous one.
    serverList().reset();
    const QString path = serverListPath();
    if (!QFileInfo::exists(path))
        return;
    bool readable = false;
    const QString text = ReadUTF8File(path, &readable);
    if (readable)
        serverList() = JSONParse(text);
}

QString GetServerHost(const QString &name)
{
    if (!serverList())
        return QString();
    const JsonValue *servers = serverList()->find(QStringLiteral("servers"));
    if (!servers)
        return QString();
    // The first entry whose "name" text matches wins, so later duplicates are never reached; a
    // matching entry without "host" gives "" instead of moving on. Entries that are not objects
    // have no "name" and are skipped.
    for (const JsonValue &server : servers->items()) {
        const JsonValue *serverName = server.find(QStringLiteral("name"));
        if (serverName && serverName->toText() == name) {
            const JsonValue *host = server.find(QStringLiteral("host"));
            return host ? host->toText() : QString();
        }
    }
    return QString();
}

void ApplyServerHosts()
{
    const QString update = GetServerHost(UpdateServerName());
    // An empty or absent host keeps the global's current value, so a list missing an entry does
    // not blank it.
    if (!update.isEmpty())
        g_sUpdateHost = update;
    const QString db = GetServerHost(InhouseDBServerName());
    // The && means ReadDeployConfig is read only once a non-empty DB host has been found.
    if (!db.isEmpty() && ReadDeployConfig().listedInhouseDBHost)
        g_sInhouseDBHost = db;
}

QString GetFTPIP(const QString &fileName)
{
    const DeployConfig config = ReadDeployConfig();
    HttpRequest request = TextRequest(config, config.downloadBase + QStringLiteral("/download/") + encoded(fileName));
    request.userAgent = "VB OpenUrl";
    request.noCache = true;
    request.maxBytes = 20;
    const HttpReply reply = HttpGet(request);
    // Each failure kind shows its own box and gives ""; Read and TooLarge share one message.
    switch (reply.failure) {
    case HttpReply::Failure::Init: MsgPlain(QStringLiteral("InternetOpen() 실패!")); return QString();
    case HttpReply::Failure::Open: MsgPlain(QStringLiteral("InternetOpenUrl() 실패!")); return QString();
    case HttpReply::Failure::Read:
    case HttpReply::Failure::TooLarge: MsgPlain(QStringLiteral("InternetReadFile() 실패!")); return QString();
    case HttpReply::Failure::None: break;
    }
    // A status other than 200 is the server's refusal, not the file.
    if (reply.status != 200) {
        MsgPlain(QStringLiteral("InternetOpenUrl() 실패!"));
        return QString();
    }
    const QString text = FromCP949(reply.body);
    // An HTML error page begins "<!" (as in "<!DOCTYPE"), so such a body gives "" without any
    // message box.
    return text.startsWith(QLatin1StringView("<!")) ? QString() : text;
}
