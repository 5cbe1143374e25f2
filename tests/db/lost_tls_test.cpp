// A TLS connection lost under a statement, with the server then out of
// reach: the user reads the connection message a lost plain connection
// gives, not the TLS layer's "unexpected eof while reading".

#include "app/inifile.h"
#include "app/siteconfig.h"
#include "common/testenv.h"
#include "db/dbservice.h"

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {

// A loopback port nobody listens on (bound, never listening, then freed).
unsigned closedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

TEST(LostTlsConnection, TheUserReadsTheConnectionMessage)
{
    testenv::Home home;
    testenv::Messages messages;
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    ASSERT_TRUE(DBInit(a.host, a.user, a.password, a.database, -1, QStringLiteral("euckr"), a.port));
    cMySQL *c = MainConnection();
    auto admin = testenv::AdminConnection();
    ASSERT_TRUE(admin);
    admin->query(QStringLiteral("KILL %1").arg(c->thread_id()), true);
    c->port = closedPort(); // the reconnection finds nobody
    EXPECT_FALSE(c->query(QStringLiteral("SELECT 1"), false).has_value());
    ASSERT_EQ(messages.seen.size(), 1u);
    const QString text = messages.seen[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("데이터베이스 서버에 접속할 수 없습니다."))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("TLS"))) << text.toStdString();
    DBClose();
}

} // namespace
