// Server addresses against an HTTP server in the test process.
#include "httpfixture.h"

#include "deploy/deployconfig.h"
#include "deploy/serveraddress.h"

#include "app/globals.h"
#include "app/inifile.h"
#include "common/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace deploytest;

namespace {

// The checker path requested on the AddressChecker host. Tests answer it through Answer().
const QString kCheckerPath = QStringLiteral("/serverinfo/server-address-checker.php");

QByteArray listData(const char *ver = "4", const char *updateHost = "update.example")
{
    // The version is inserted without quotes, so a caller's ver text becomes the raw JSON value.
    return QByteArray(R"({"ver": )") + ver + R"(, "servers": [{"name": "자동업데이트_런처", "host": ")" + updateHost
        + R"("}, {"name": "사내메신저DB서버", "host": "10.1.2.3"}]})";
}

QByteArray listAnswer(const char *ver = "4", const char *updateHost = "update.example")
{
    // Wraps the list in the success/data envelope that a replacing answer must have.
    return R"({"success": true, "data": )" + listData(ver, updateHost) + "}";
}

class ServerAddress : public testing::Test
{
protected:
    // Both hosts point at the in-process server. The one-second timeouts keep the tests against a
    // dead port short.
    ServerAddress()
    {
        // Requests to loopback must never go through a proxy of the machine.
        qputenv("no_proxy", "127.0.0.1,localhost");
        SetSite(QStringLiteral("Hosts"), QStringLiteral("AddressChecker"), server.Base());
        SetSite(QStringLiteral("Hosts"), QStringLiteral("Download"), server.Base());
        SetSite(QStringLiteral("Deploy"), QStringLiteral("RequestTimeout"), QStringLiteral("1"));
        SetSite(QStringLiteral("Deploy"), QStringLiteral("ConnectTimeout"), QStringLiteral("1"));
    }
    // The destructor body runs before home, messages and server are destroyed, so this reload
    // still reads the test's own home folder.
    ~ServerAddress() override { LoadServerAddresses(); }

    void SetSite(const QString &section, const QString &key, const QString &value)
    {
        Ini::Write(home.SitePath(), section, key, value);
    }
    QString ListPath() const { return home.File(QString::fromLatin1(kServerListFile)); }
    // Replaces the checker's answer. The content type stays text/plain.
    void Answer(int status, const QByteArray &body) { server.Serve(kCheckerPath, {status, body.toStdString()}); }
    // Collects raw targets, including the query string, so the tests can check how the query is
    // encoded.
    std::vector<std::string> Targets()
    {
        std::vector<std::string> out;
        for (const SeenRequest &r : server.Seen())
            out.push_back(r.target);
        return out;
    }

    testenv::Home home;
    testenv::Messages messages;
    HttpServer server;
};

TEST_F(ServerAddress, FirstStartSendsNoQueryAndCreatesTheFile)
{
    // Nothing is stored and the user is empty, so the request is expected to carry no query at
    // all.
    Answer(200, listAnswer());
    EXPECT_TRUE(RefreshServerAddresses(QString()));
    EXPECT_EQ(Targets(), std::vector<std::string>{kCheckerPath.toStdString()});
    const QByteArray stored = ReadAll(ListPath());
    // The stored list must start with the UTF-8 byte-order mark.
    EXPECT_TRUE(stored.startsWith("\xEF\xBB\xBF")) << "written with a byte-order mark";
    LoadServerAddresses();
    EXPECT_EQ(GetServerHost(QStringLiteral("자동업데이트_런처")), QStringLiteral("update.example"));
    EXPECT_EQ(GetServerHost(QStringLiteral("사내메신저DB서버")), QStringLiteral("10.1.2.3"));
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(ServerAddress, QueryCarriesTheStoredVersionAndTheUserEncoded)
{
    struct Case
    {
        const char *stored; // nullptr: no file
        const char *user;
        const char *query;
    };
    // Working through the cases: ver 3 gives "?ver=3", and a user alone gives "?user=kim". In a
    // string ver, the blank, "&" and "=" are percent-encoded. The Hangul user is percent-encoded
    // as UTF-8 bytes. No ver and no user give no query.
    const Case cases[] = {
        {R"({"ver": 3, "servers": []})", "", "?ver=3"},
        {nullptr, "kim", "?user=kim"},
        {R"({"ver": "a b&c=d", "servers": []})", "김 철수", "?ver=a%20b%26c%3Dd&user=%EA%B9%80%20%EC%B2%A0%EC%88%98"},
        {R"({"servers": []})", "", ""},
        // A stored file that is not JSON counts as no file: the list is
        // still renewed (it used to block every later refresh).
        {"", "", ""},
        {"<html>not a list</html>", "", ""},
    };
    // An answer with success false still counts as a successful refresh. Each case here therefore
    // tests only the query that was sent.
    Answer(200, R"({"success": false})");
    for (const Case &c : cases) {
        // Each case starts from its own stored file or from none.
        QFile::remove(ListPath());
        if (c.stored)
            ASSERT_TRUE(WriteAll(ListPath(), c.stored));
        // Clears earlier requests, so Targets() holds just this case's one request.
        server.Forget();
        EXPECT_TRUE(RefreshServerAddresses(QString::fromUtf8(c.user))) << c.query;
        EXPECT_EQ(Targets(), std::vector<std::string>{kCheckerPath.toStdString() + c.query});
    }
}

TEST_F(ServerAddress, AnswerDecidesWhetherTheFileIsReplaced)
{
    const QByteArray old = "\xEF\xBB\xBF{\"ver\": 1, \"servers\": [{\"name\": \"자동업데이트_런처\", \"host\": \"old\"}]}";
    struct Case
    {
        const char *name;
        int status;
        QByteArray body;
        bool result;
        bool replaced;
    };
    // The result is true whenever a JSON answer arrived, even when nothing was replaced. The
    // result is false for HTML or for status 500, even when the 500 carries a valid list. Only the
    // last case replaces the file.
    const Case cases[] = {
        {"success false", 200, R"({"success": false, "data": {"ver": 9}})", true, false},
        // An answer without a list used to leave an empty file behind.
        {"success without data", 200, R"({"success": true})", true, false},
        {"data that is no list", 200, R"({"success": true, "data": "x"})", true, false},
        {"answer not JSON", 200, "<!DOCTYPE html><html></html>", false, false},
        {"server error", 500, listAnswer("9", "new"), false, false},
        {"new list", 200, listAnswer("9", "new"), true, true},
    };
    for (const Case &c : cases) {
        // The old file is rewritten on every pass, so a replacement in one case cannot carry into
        // the next.
        ASSERT_TRUE(WriteAll(ListPath(), old));
        Answer(c.status, c.body);
        EXPECT_EQ(RefreshServerAddresses(QString()), c.result) << c.name;
        LoadServerAddresses();
        EXPECT_EQ(GetServerHost(QStringLiteral("자동업데이트_런처")), c.replaced ? "new" : "old") << c.name;
        // A byte-for-byte comparison shows that the kept file is untouched, byte-order mark
        // included.
        if (!c.replaced)
            EXPECT_EQ(ReadAll(ListPath()), old) << c.name;
    }
    EXPECT_TRUE(messages.seen.empty());
    // Only the list itself is left in the folder: it is written through a
    // temporary file that is renamed.
    EXPECT_EQ(QDir(home.Path()).entryList({QStringLiteral("server_address*")}, QDir::Files),
              QStringList{QString::fromLatin1(kServerListFile)});
}

TEST_F(ServerAddress, DeadOrSilentCheckerCostsAtMostItsBoundAndKeepsTheFile)
{
    ASSERT_TRUE(WriteAll(ListPath(), R"({"ver": 1, "servers": []})"));
    // When not listening, the port refuses at once. When listening, the kernel accepts the
    // connection and nothing answers, so only the timeout can end the request.
    for (const bool listening : {false, true}) {
        DeadPort dead(listening);
        SetSite(QStringLiteral("Hosts"), QStringLiteral("AddressChecker"), dead.Base());
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(RefreshServerAddresses(QString()));
        // The bound is one second; a hang would take minutes.
        EXPECT_LT(timer.elapsed(), 4000) << (listening ? "silent" : "refused");
        EXPECT_EQ(ReadAll(ListPath()), QByteArray(R"({"ver": 1, "servers": []})"));
    }
    EXPECT_TRUE(messages.seen.empty());
}

// The list and its look-ups as the loaded file holds them.
TEST_F(ServerAddress, LookUpIsExactAndToleratesOddLists)
{
    struct Case
    {
        const char *file; // nullptr: no file
        const char *name;
        const char *host;
    };
    // The first entry wins for a repeated name. A trailing blank or a different case finds
    // nothing. An entry with no host, a servers value that is not an array, a file with no
    // servers, a top-level array, text that is not JSON and a missing file all give an empty host.
    const Case cases[] = {
        {R"({"servers": [{"name": "a", "host": "h1"}, {"name": "a", "host": "h2"}]})", "a", "h1"},
        {R"({"servers": [{"name": "a", "host": "h1"}]})", "a ", ""},
        {R"({"servers": [{"name": "a", "host": "h1"}]})", "A", ""},
        {R"({"servers": [{"name": "a"}]})", "a", ""},
        {R"({"servers": {"name": "a", "host": "h1"}})", "a", ""},
        {R"({"ver": 1})", "a", ""},
        {R"([{"name": "a", "host": "h1"}])", "a", ""},
        {"not json", "a", ""},
        {nullptr, "a", ""},
    };
    for (const Case &c : cases) {
        QFile::remove(ListPath());
        if (c.file)
            ASSERT_TRUE(WriteAll(ListPath(), c.file));
        LoadServerAddresses();
        EXPECT_EQ(GetServerHost(QString::fromUtf8(c.name)), QString::fromUtf8(c.host)) << c.file << " / " << c.name;
    }
}

TEST_F(ServerAddress, ListedHostsReplaceTheDatabaseHostOnlyWhenTheSiteAllows)
{
    ASSERT_TRUE(WriteAll(ListPath(), listData()));
    for (const bool allowed : {false, true}) {
        // Only the value "1" lets the listed database host replace the default. The update host is
        // replaced either way.
        SetSite(QStringLiteral("Deploy"), QStringLiteral("ListedInhouseDBHost"), allowed ? "1" : "0");
        // The globals are reset on each pass, so a value left from the earlier pass cannot satisfy
        // the checks.
        g_sUpdateHost = QStringLiteral("default-update");
        g_sInhouseDBHost = QStringLiteral("default-db");
        LoadServerAddresses();
        ApplyServerHosts();
        EXPECT_EQ(g_sUpdateHost, QStringLiteral("update.example"));
        EXPECT_EQ(g_sInhouseDBHost, allowed ? QStringLiteral("10.1.2.3") : QStringLiteral("default-db"));
    }
}

TEST_F(ServerAddress, Utf8FilesWithAndWithoutByteOrderMark)
{
    const QString path = home.File(QStringLiteral("text.json"));
    ASSERT_TRUE(WriteUTF8File(path, QStringLiteral("가나")));
    // The three byte-order-mark bytes come first, followed by three bytes for each Hangul
    // syllable.
    EXPECT_EQ(ReadAll(path), QByteArray("\xEF\xBB\xBF\xEA\xB0\x80\xEB\x82\x98"));
    EXPECT_EQ(ReadUTF8File(path), QStringLiteral("가나"));
    // A file written without the mark still reads back as UTF-8.
    ASSERT_TRUE(WriteAll(path, "\xEA\xB0\x80"));
    EXPECT_EQ(ReadUTF8File(path), QStringLiteral("가"));
    EXPECT_TRUE(messages.seen.empty());

    bool ok = true;
    // The folder does not exist, so the read and the write each fail and show exactly one message.
    // The read also sets ok to false.
    EXPECT_EQ(ReadUTF8File(home.File(QStringLiteral("missing/x.json")), &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(WriteUTF8File(home.File(QStringLiteral("missing/x.json")), QStringLiteral("x")));
    ASSERT_EQ(messages.seen.size(), 2u);
    EXPECT_TRUE(messages.seen[0].text.startsWith(QStringLiteral("파일 읽기 중 오류 발생: "))) << messages.seen[0].text.toStdString();
    EXPECT_TRUE(messages.seen[1].text.startsWith(QStringLiteral("파일 저장 중 오류 발생: "))) << messages.seen[1].text.toStdString();
}

TEST_F(ServerAddress, HostFileFromTheDownloadServer)
{
    struct Case
    {
        const char *name;
        deploytest::Answer answer;
        const char *text;
        const char *box; // nullptr: none
    };
    const Case cases[] = {
        {"first 20 bytes", {200, "123.123.123.123:330612345"}, "123.123.123.123:3306", nullptr},
        {"short", {200, "10.0.0.1"}, "10.0.0.1", nullptr},
        {"CP949 text", {200, "\xBC\xAD\xB9\xF6"}, "서버", nullptr},
        {"error page", {200, "<!DOCTYPE html><html><body>x</body></html>", "text/html"}, "", nullptr},
        {"not found", {404, "Not Found"}, "", "InternetOpenUrl() 실패!"},
    };
    for (const Case &c : cases) {
        messages.seen.clear();
        server.Serve(QStringLiteral("/download/cs_manageip.txt"), c.answer);
        // Clearing the log makes the size check below see only this case's request. Every request
        // must carry the "VB OpenUrl" agent and no-cache.
        server.Forget();
        EXPECT_EQ(GetFTPIP(QStringLiteral("cs_manageip.txt")), QString::fromUtf8(c.text)) << c.name;
        ASSERT_EQ(messages.seen.size(), c.box ? 1u : 0u) << c.name;
        if (c.box)
            EXPECT_EQ(messages.seen[0].text, QString::fromUtf8(c.box));
        const std::vector<SeenRequest> seen = server.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].userAgent, "VB OpenUrl");
        EXPECT_EQ(seen[0].cacheControl, "no-cache");
    }

    // A refused connection is expected to show the same message as a 404.
    DeadPort refused(false);
    SetSite(QStringLiteral("Hosts"), QStringLiteral("Download"), refused.Base());
    messages.seen.clear();
    EXPECT_EQ(GetFTPIP(QStringLiteral("cs_manageip.txt")), QString());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, QStringLiteral("InternetOpenUrl() 실패!"));
}

// The address checker over https: the certificate is checked, and a site's
// own certificate authority can be named.
TEST(ServerAddressTls, HttpsCheckerIsVerified)
{
    QTemporaryDir keys;
    const QString cert = keys.filePath(QStringLiteral("cert.pem"));
    const QString key = keys.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // The result is -1 when openssl did not finish within 60 seconds, and then the test is
    // skipped.
    const int rc = openssl.waitForFinished(60000) ? openssl.exitCode() : -1;
    if (rc != 0)
        GTEST_SKIP() << "openssl could not make a certificate";

    qputenv("no_proxy", "127.0.0.1,localhost");
    testenv::Home home;
    testenv::Messages messages;
    HttpServer server(std::make_unique<httplib::SSLServer>(cert.toLocal8Bit().constData(),
                                                           key.toLocal8Bit().constData()));
    server.Serve(kCheckerPath, listAnswer());
    Ini::Write(home.SitePath(), QStringLiteral("Hosts"), QStringLiteral("AddressChecker"), server.Base("https"));
    Ini::Write(home.SitePath(), QStringLiteral("Deploy"), QStringLiteral("RequestTimeout"), QStringLiteral("3"));

    // Nothing vouches for the certificate, so the refresh fails and no list file is created.
    EXPECT_FALSE(RefreshServerAddresses(QString())) << "a certificate nobody vouches for is refused";
    EXPECT_FALSE(QFileInfo::exists(home.File(QString::fromLatin1(kServerListFile))));

    // Naming the certificate itself as the authority makes the same server acceptable.
    Ini::Write(home.SitePath(), QStringLiteral("Deploy"), QStringLiteral("CAFile"), cert);
    EXPECT_TRUE(RefreshServerAddresses(QString()));
    EXPECT_TRUE(QFileInfo::exists(home.File(QString::fromLatin1(kServerListFile))));
    // Exactly one request reached the handler after two refreshes, so the refused attempt never
    // got as far as sending a request.
    EXPECT_EQ(server.Seen().size(), 1u);
}

} // namespace
