// Bounds of every statement, without a window: another session's lock and a
// silent server each end the wait within the bound the site sets, with one
// message in words, and a statement that timed out is never sent twice.

#include "app/inifile.h"
#include "app/siteconfig.h"
#include "common/privateserver.h"
#include "common/testenv.h"
#include "db/dbservice.h"

#include <QElapsedTimer>
#include <thread>

namespace {

const QString kLockText = u"다른 사용자가 같은 견적서를 수정하고 있습니다. 잠시 후 다시 시도해 주세요."_qs;

void setBound(const testenv::Home &home, const char *key, int seconds)
{
    Ini::Write(home.SitePath(), u"Database"_qs, QString::fromLatin1(key), QString::number(seconds));
}

QString value(cMySQL &c, const QString &sql)
{
    std::optional<RecordSet> rs = c.query(sql, true);
    return rs && !rs->Eof() ? rs->Fields(0).Value : QString();
}

struct LockCase
{
    const char *name;
    std::vector<const char *> hold; // what the other session runs to hold the lock
};

class LockWaitTest : public testing::TestWithParam<LockCase>
{
protected:
    void SetUp() override
    {
        admin = testenv::AdminConnection();
        ASSERT_TRUE(admin);
        other = testenv::AdminConnection();
        ASSERT_TRUE(other);
        for (const char *sql : {"CREATE DATABASE IF NOT EXISTS orvin_bounds CHARACTER SET utf8mb4",
                                "GRANT ALL ON orvin_bounds.* TO 'vorn_inhouse'@'127.0.0.1'",
                                "CREATE OR REPLACE TABLE orvin_bounds.c (id INT PRIMARY KEY, n INT) ENGINE=InnoDB",
                                "INSERT INTO orvin_bounds.c VALUES (1, 0)"})
            ASSERT_TRUE(admin->query(QString::fromLatin1(sql), true) || admin->err_no() == 0) << sql;
        setBound(home, "LockWaitTimeout", 2);
        const DbAccount a = SiteDbAccount(u"InhouseDB"_qs);
        ASSERT_TRUE(DBInit(a.host, a.user, a.password, a.database, -1, a.port));
    }
    void TearDown() override
    {
        DBClose();
        other.reset();
        if (admin)
            admin->query(u"DROP DATABASE IF EXISTS orvin_bounds"_qs, true);
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
    std::unique_ptr<cMySQL> other;
};

// A row or table lock held by another computer froze the program for the
// server's default 50 s (a table lock: as long as it was held) and then
// showed a raw "Error 1205" box.
TEST_P(LockWaitTest, EndsWithinItsBoundWithOneMessageAndRunsOnce)
{
    for (const char *sql : GetParam().hold)
        ASSERT_TRUE(other->query(QString::fromLatin1(sql), true) || other->err_no() == 0) << sql;

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SQLExecute(u"UPDATE orvin_bounds.c SET n = n + 1 WHERE id = 1"_qs), 0);
    const qint64 waited = clock.elapsed();
    std::printf("[ figure ] %s: lock wait ended after %lld ms (bound 2 s)\n", GetParam().name, qlonglong(waited));
    EXPECT_GE(waited, 1800);
    EXPECT_LT(waited, 4000);
    EXPECT_EQ(MainConnection()->err_no(), 1205);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, kLockText);

    // Released: the statement that gave up did not run after all, and the
    // connection serves the next one.
    other->query(u"ROLLBACK"_qs, true);
    other->query(u"UNLOCK TABLES"_qs, true);
    EXPECT_EQ(value(*admin, u"SELECT n FROM orvin_bounds.c WHERE id = 1"_qs), u"0"_qs);
    EXPECT_EQ(SQLExecute(u"UPDATE orvin_bounds.c SET n = n + 1 WHERE id = 1"_qs), 1);
    EXPECT_EQ(value(*admin, u"SELECT n FROM orvin_bounds.c WHERE id = 1"_qs), u"1"_qs);
    EXPECT_EQ(messages.seen.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LockWaitTest,
    testing::Values(LockCase{"RowLock", {"START TRANSACTION", "SELECT n FROM orvin_bounds.c WHERE id = 1 FOR UPDATE"}},
                    LockCase{"TableLock", {"LOCK TABLES orvin_bounds.c WRITE"}}),
    [](const testing::TestParamInfo<LockCase> &info) { return std::string(info.param.name); });

class FrozenServerTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { server = new testenv::PrivateServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->Ok()) << "private server did not start";
        admin = server->Admin();
        ASSERT_TRUE(admin);
        for (const char *sql : {"CREATE DATABASE IF NOT EXISTS orvin_bounds",
                                "GRANT ALL ON orvin_bounds.* TO 'vorn_inhouse'@'127.0.0.1'",
                                "CREATE OR REPLACE TABLE orvin_bounds.t (id INT PRIMARY KEY AUTO_INCREMENT) ENGINE=InnoDB"})
            ASSERT_TRUE(admin->query(QString::fromLatin1(sql), true) || admin->err_no() == 0) << sql;
        Ini::Write(home.SitePath(), u"InhouseDB"_qs, u"Port"_qs, QString::number(server->Port()));
        setBound(home, "ReadTimeout", 2);
        setBound(home, "WriteTimeout", 2);
        const DbAccount a = SiteDbAccount(u"InhouseDB"_qs);
        ASSERT_TRUE(DBInit(a.host, a.user, a.password, a.database, -1, a.port));
    }
    void TearDown() override
    {
        server->Resume();
        DBClose();
    }

    static testenv::PrivateServer *server;
    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
};

testenv::PrivateServer *FrozenServerTest::server = nullptr;

// A read time-out arrives as "lost connection" (2013), which the
// reconnection rule answered by sending the statement again: the server,
// silent only for a while, then ran it twice.
TEST_F(FrozenServerTest, ATimedOutStatementEndsAtItsBoundAndIsNeverSentAgain)
{
    server->Freeze();
    // The server wakes while a reconnection would still wait for it.
    std::thread wake([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        server->Resume();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SQLExecute(u"INSERT INTO orvin_bounds.t VALUES (NULL)"_qs), 0);
    const qint64 waited = clock.elapsed();
    wake.join();
    std::printf("[ figure ] frozen server: statement ended after %lld ms (read time-out 2 s)\n", qlonglong(waited));
    EXPECT_GE(waited, 1800);
    EXPECT_LT(waited, 3400);
    EXPECT_EQ(MainConnection()->LastStop(), StatementStop::TimedOut);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.startsWith(StatementStopText(2013, StatementStop::TimedOut)))
        << messages.seen[0].text.toStdString();

    // The awake server finished what it had received, once; the connection
    // serves the next statement.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(GetSQLValue(u"SELECT COUNT(*) FROM orvin_bounds.t"_qs), u"1"_qs);
    EXPECT_EQ(messages.seen.size(), 1u);
}

} // namespace
