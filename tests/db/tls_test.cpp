// Encrypted connections to the private test server, which offers TLS with a
// self-signed certificate (scripts/dbserver.sh).

#include "app/inifile.h"
#include "app/siteconfig.h"
#include "common/dbproxy.h"
#include "common/testenv.h"
#include "db/dbservice.h"

#include <QFileInfo>
#include <QProcess>
#include <cstdlib>

namespace {

// The server's certificate, which is its own authority.
QString ServerCertificate()
{
    const QString env = qEnvironmentVariable("ORVIN_TEST_DB_CA");
    if (!env.isEmpty())
        return env;
    return QFileInfo(testenv::DbSocket()).absolutePath() + QStringLiteral("/tls/server-cert.pem");
}

QString SessionCipher(cMySQL &c)
{
    const std::optional<RecordSet> rs = c.query(
        QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'Ssl_cipher'"),
        false);
    return rs ? rs->Fields(0).Value : QStringLiteral("(no answer)");
}

const QString kNoTlsMessage = QStringLiteral("데이터베이스 서버가 암호화 연결(TLS)을 제공하지 않아 접속하지 않았습니다.");
const QString kCertificateMessage = QStringLiteral("데이터베이스 서버의 인증서를 확인할 수 없어 접속하지 않았습니다.");

class TlsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QFileInfo::exists(ServerCertificate())) << ServerCertificate().toStdString(); }

    void setDatabase(const QString &key, const QString &value)
    {
        Ini::Write(home.SitePath(), QStringLiteral("Database"), key, value);
    }

    testenv::Home home;
    testenv::Messages messages;
};

// The program's connection went out in plain although the server offers TLS,
// carrying the sign-in statement's passwords readable on the line; and a TLS
// connection the server dropped failed with a TLS error instead of being
// reopened as a plain one is (and the new one must use TLS again).
TEST_F(TlsTest, TheProgramsConnectionUsesTlsAlsoAfterAReconnection)
{
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    ASSERT_TRUE(DBInit(a.host, a.user, a.password, a.database, -1, a.port));
    EXPECT_FALSE(SessionCipher(*MainConnection()).isEmpty());

    std::unique_ptr<cMySQL> admin = testenv::AdminConnection();
    ASSERT_TRUE(admin);
    const unsigned long oldId = MainConnection()->thread_id();
    ASSERT_TRUE(admin->query(QStringLiteral("KILL %1").arg(oldId), true) || admin->err_no() == 0);
    EXPECT_EQ(GetSQLValue(QStringLiteral("SELECT 1")), QStringLiteral("1"));
    ASSERT_NE(MainConnection()->thread_id(), oldId);
    EXPECT_FALSE(SessionCipher(*MainConnection()).isEmpty());
    EXPECT_TRUE(messages.seen.empty());
    DBClose();
}

enum class Ca
{
    None,
    Server, // the server's own certificate
    Other,  // a certificate the server's was not signed with
};

enum class Outcome
{
    Plain,
    Encrypted,
    RefusedNoTls,
    RefusedCertificate,
};

struct TlsCase
{
    const char *name;
    bool requireTls;
    Ca ca;
    bool tlsHidden; // through a relay that takes TLS out of the server's greeting
    Outcome outcome;
};

void PrintTo(const TlsCase &c, std::ostream *os)
{
    *os << c.name;
}

class TlsSettings : public TlsTest, public testing::WithParamInterface<TlsCase>
{
};

// Faults caught: a site that requires TLS still signed in to a server (or a
// relay in the path) that offered none, sending its statements in plain; a
// CA file that does not match the server was not checked; a matching one
// was refused; and the default shut out a server without TLS.
TEST_P(TlsSettings, DecideBetweenPlainEncryptedAndRefused)
{
    const TlsCase &t = GetParam();
    setDatabase(QStringLiteral("RequireTLS"), t.requireTls ? QStringLiteral("1") : QStringLiteral("0"));
    QTemporaryDir other;
    if (t.ca == Ca::Server) {
        setDatabase(QStringLiteral("CAFile"), ServerCertificate());
    } else if (t.ca == Ca::Other) {
        const QString cert = other.filePath(QStringLiteral("other.pem"));
        const QString command = QStringLiteral("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
                                               "-nodes -days 2 -subj /CN=localhost -keyout '%1' -out '%2' >/dev/null 2>&1")
                                    .arg(other.filePath(QStringLiteral("other.key")), cert);
        ASSERT_EQ(std::system(command.toLocal8Bit().constData()), 0);
        setDatabase(QStringLiteral("CAFile"), cert);
    }

    testenv::DbProxy relay(testenv::DbPort());
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    cMySQL c;
    const bool connected = c.real_connect(a.host, a.user, a.password, a.database,
                                          t.tlsHidden ? relay.Port() : a.port, QString(), 0, false);

    // With TLS required, nothing of the sign-in may reach a server that
    // offers none: not the account name, not the password's hash.
    if (t.tlsHidden && t.outcome == Outcome::RefusedNoTls)
        EXPECT_EQ(relay.SentByClient(), 0);

    switch (t.outcome) {
    case Outcome::Plain:
    case Outcome::Encrypted:
        ASSERT_TRUE(connected);
        EXPECT_EQ(SessionCipher(c).isEmpty(), t.outcome == Outcome::Plain);
        EXPECT_TRUE(messages.seen.empty());
        break;
    case Outcome::RefusedNoTls:
    case Outcome::RefusedCertificate:
        EXPECT_FALSE(connected);
        EXPECT_FALSE(c.IsConnected());
        EXPECT_EQ(c.err_no(), 2026);
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].kind, MsgKind::Plain);
        EXPECT_TRUE(messages.seen[0].text.startsWith(QStringLiteral("Error 2026 ")));
        EXPECT_TRUE(messages.seen[0].text.contains(t.outcome == Outcome::RefusedNoTls ? kNoTlsMessage
                                                                                       : kCertificateMessage))
            << messages.seen[0].text.toStdString();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tls, TlsSettings,
    testing::Values(TlsCase{"ByDefault", false, Ca::None, false, Outcome::Encrypted},
                    TlsCase{"ByDefaultWithoutOffer", false, Ca::None, true, Outcome::Plain},
                    TlsCase{"RequiredWithoutOffer", true, Ca::None, true, Outcome::RefusedNoTls},
                    TlsCase{"MatchingCa", false, Ca::Server, false, Outcome::Encrypted},
                    TlsCase{"MatchingCaWithoutOffer", false, Ca::Server, true, Outcome::RefusedNoTls},
                    TlsCase{"OtherCa", false, Ca::Other, false, Outcome::RefusedCertificate}),
    [](const testing::TestParamInfo<TlsCase> &info) { return std::string(info.param.name); });

// A server that offers no TLS and then asks for the password in clear
// (the clear-text plugin, by an authentication switch) got it, with
// RequireTLS=1 too. Now it gets no password at all, and with TLS required
// not a single byte.
class FakeServer : public TlsTest, public testing::WithParamInterface<bool>
{
};

TEST_P(FakeServer, AskingForTheClearPasswordGetsNothing)
{
    const bool requireTls = GetParam();
    setDatabase(QStringLiteral("RequireTLS"), requireTls ? QStringLiteral("1") : QStringLiteral("0"));
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("capture.bin"));
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"),
                 {testenv::SourceDir() + QStringLiteral("/tests/db/fakedbserver.py"), capture});
    ASSERT_TRUE(server.waitForReadyRead(10000));
    const unsigned port = server.readLine().trimmed().toUInt();
    ASSERT_GT(port, 0u);

    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    ASSERT_FALSE(a.password.isEmpty());
    cMySQL c;
    EXPECT_FALSE(c.real_connect(QStringLiteral("127.0.0.1"), a.user, a.password, a.database, port, QString(), 0, true));
    server.kill();
    server.waitForFinished();

    QFile f(capture);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray received = f.readAll();
    EXPECT_FALSE(received.contains(a.password.toLatin1()));
    if (requireTls) {
        EXPECT_EQ(received.size(), 0) << received.toHex().constData();
        EXPECT_EQ(c.err_no(), 2026);
    } else {
        // The sign-in did reach it, with the hash only.
        EXPECT_TRUE(received.contains(a.user.toLatin1()));
    }
}

INSTANTIATE_TEST_SUITE_P(Tls, FakeServer, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "RequireTls" : "ByDefault");
                         });

} // namespace
