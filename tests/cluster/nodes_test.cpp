// The program's connection on a three-node Galera cluster (failover_test.sh
// starts it; ORVIN_TEST_CLUSTER_PORTn and ORVIN_TEST_CLUSTER_SOCKETn name the
// nodes): every session on a node reads what another node committed before,
// and a node outside the primary component is passed over when a session
// opens and left when it starts refusing.

#include "common/testenv.h"

#include "app/siteconfig.h"
#include "db/cmysql.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

unsigned port(int node)
{
    return qEnvironmentVariable(qPrintable(u"ORVIN_TEST_CLUSTER_PORT%1"_qs.arg(node))).toUInt();
}

QString endpoint(int node)
{
    return u"127.0.0.1:%1"_qs.arg(port(node));
}

// The node's administrator over its socket.
std::unique_ptr<cMySQL> root(int node)
{
    auto c = std::make_unique<cMySQL>();
    const QString socket = qEnvironmentVariable(qPrintable(u"ORVIN_TEST_CLUSTER_SOCKET%1"_qs.arg(node)));
    if (!c->real_connect(u"localhost"_qs, u"root"_qs, QString(), u"vorn_inhouse"_qs, 3306, socket, 0, true))
        return nullptr;
    return c;
}

QString value(cMySQL &c, const QString &sql, int column = 0)
{
    std::optional<RecordSet> rs = c.query(sql, true);
    return rs && !rs->Eof() ? rs->Fields(column).Value : QString();
}

bool waitUntil(const std::function<bool()> &done, int seconds)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > seconds * 1000)
            return false;
        QThread::msleep(200);
    }
    return true;
}

class ClusterNodes : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(port(1), 0u) << "no cluster named in the environment";
        for (int n = 1; n <= 3; ++n) {
            nodes[n] = root(n);
            ASSERT_TRUE(nodes[n]) << "node " << n << " not reachable";
        }
        account = SiteDbAccount(u"InhouseDB"_qs);
    }
    void TearDown() override
    {
        // Node 1 back into the cluster, whatever the test did to it.
        if (!nodes[1])
            return;
        nodes[1]->query(u"SET GLOBAL wsrep_provider_options = 'gmcast.isolate=0'"_qs, true);
        EXPECT_TRUE(waitUntil([this] {
            return status(1, u"wsrep_local_state_comment"_qs) == u"Synced"_qs
                && status(1, u"wsrep_cluster_size"_qs) == u"3"_qs;
        }, 60)) << "node 1 did not rejoin";
    }

    QString status(int node, const QString &name)
    {
        return value(*nodes[node], u"SHOW STATUS LIKE '%1'"_qs.arg(name), 1);
    }

    // A session of the sales account as the program opens it: host first,
    // then the further hosts.
    std::unique_ptr<cMySQL> session(int node, const QStringList &further)
    {
        auto c = std::make_unique<cMySQL>();
        c->failoverHosts = further;
        if (!c->real_connect(u"127.0.0.1"_qs, account.user, account.password, account.database, port(node),
                             QString(), 0, false))
            return nullptr;
        return c;
    }

    testenv::Home home;
    testenv::Messages messages;
    DbAccount account;
    std::unique_ptr<cMySQL> nodes[4];
};

// Measured before: 367 of 2,000 reads on one node right after a write on
// another missed the row.
TEST_F(ClusterNodes, ASessionReadsWhatAnotherNodeCommittedJustBefore)
{
    auto reader = session(3, {endpoint(1)});
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->OnCluster());
    EXPECT_EQ(value(*reader, u"SELECT @@SESSION.wsrep_sync_wait"_qs), u"1"_qs);

    nodes[1]->query(u"DELETE FROM options WHERE optname LIKE 'cluster.read.%'"_qs, true);
    int missed = 0;
    for (int i = 0; i < 500; ++i) {
        nodes[1]->query(u"INSERT INTO options (optname, optvalue) VALUES ('cluster.read.%1', 'x')"_qs.arg(i), true);
        ASSERT_EQ(nodes[1]->err_no(), 0);
        if (value(*reader, u"SELECT COUNT(*) FROM options WHERE optname = 'cluster.read.%1'"_qs.arg(i)) != u"1"_qs)
            ++missed;
    }
    nodes[1]->query(u"DELETE FROM options WHERE optname LIKE 'cluster.read.%'"_qs, true);
    EXPECT_EQ(missed, 0);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(ClusterNodes, ANodeOutsideThePrimaryComponentIsPassedOverAndLeft)
{
    // Opened while node 1 serves.
    auto earlier = session(1, {endpoint(3)});
    ASSERT_TRUE(earlier);
    ASSERT_EQ(earlier->ServingHost(), endpoint(1));

    // Node 1 loses the others: it answers, but refuses every statement.
    nodes[1]->query(u"SET GLOBAL wsrep_provider_options = 'gmcast.isolate=1'"_qs, true);
    ASSERT_EQ(nodes[1]->err_no(), 0) << nodes[1]->err_description().toStdString();
    ASSERT_TRUE(waitUntil([this] { return status(1, u"wsrep_ready"_qs) == u"OFF"_qs; }, 30));

    auto fresh = session(1, {endpoint(2), endpoint(3)});
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->ServingHost(), endpoint(2));
    EXPECT_EQ(value(*fresh, u"SELECT 6 * 7"_qs), u"42"_qs);

    // The session opened before moves on at its next statement, which runs
    // (a read that waits for the node to be in step fails there at once).
    EXPECT_EQ(value(*earlier, u"SELECT 6 * 7"_qs), u"42"_qs);
    EXPECT_EQ(earlier->ServingHost(), endpoint(3));
    EXPECT_EQ(earlier->HostMoves(), 1u);
    EXPECT_TRUE(messages.seen.empty());
}

} // namespace
