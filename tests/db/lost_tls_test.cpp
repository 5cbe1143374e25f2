// A TLS connection lost under a statement, with the server then out of
// reach: the user reads the connection message a lost plain connection
// gives, not the TLS layer's "unexpected eof while reading".

#include "app/inifile.h"
#include "app/siteconfig.h"
#include "common/lowport.h"
#include "common/testenv.h"
#include "db/dbservice.h"

namespace {

TEST(LostTlsConnection, TheUserReadsTheConnectionMessage)
{
    testenv::Home home;
    testenv::Messages messages;
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    ASSERT_TRUE(DBInit(a.host, a.user, a.password, a.database, -1, a.port));
    cMySQL *c = MainConnection();
    // Over TCP to the test server, which offers TLS: the lost connection
    // reads as "TLS/SSL error: unexpected eof while reading" (2026).
    const std::optional<RecordSet> cipher = c->query(
        QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'Ssl_cipher'"),
        false);
    ASSERT_TRUE(cipher && !cipher->Eof() && !cipher->Fields(0).Value.isEmpty());
    auto admin = testenv::AdminConnection();
    ASSERT_TRUE(admin);
    admin->query(QStringLiteral("KILL %1").arg(c->thread_id()), true);
    c->port = testenv::FreeLowPort(); // the reconnection finds nobody
    EXPECT_FALSE(c->query(QStringLiteral("SELECT 1"), false).has_value());
    ASSERT_EQ(messages.seen.size(), 1u);
    const QString text = messages.seen[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("데이터베이스 서버에 접속할 수 없습니다."))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("TLS"))) << text.toStdString();
    DBClose();
}

} // namespace
