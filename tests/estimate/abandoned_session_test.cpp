// Another computer's unfinished save must not hold up this one: a new
// estimate or a copy whose serial another session holds uncommitted takes
// the next number at once; a session the program let go is ended only when
// the server still shows it as this program's own; a session left idle in a
// transaction (a computer that died before COMMIT) is ended by the server.

#include "estimatedb.h"

#include "db/sessionreaper.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <mysql.h>
#include <signal.h>

using namespace estimatetest;

namespace {

class AbandonedSessionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin) << "test server not reachable";
        Exec(*admin, u"DELETE FROM estimate_master WHERE estim_r_printname LIKE '세션시험%'"_qs
                         u" OR estim_r_printname = '일련번호 잡고 멈춤'"_qs);
    }
    void TearDown() override
    {
        if (worker.state() != QProcess::NotRunning) {
            ::kill(pid_t(worker.processId()), SIGCONT);
            worker.kill();
            worker.waitForFinished();
        }
        DBClose();
    }
    // Starts the other computer, which holds a new serial uncommitted; its
    // serial and server connection id.
    std::pair<QString, QString> startHolder(int idleSeconds)
    {
        Ini::Write(home.SitePath(), u"Database"_qs, u"IdleTransactionTimeout"_qs, QString::number(idleSeconds));
        worker.start(QStringLiteral(TWOPC_WORKER_PATH), {u"hold"_qs, u"s_pc9"_qs});
        if (!worker.waitForStarted() || !worker.waitForReadyRead(20000))
            return {};
        const QStringList held = QString::fromUtf8(worker.readLine()).trimmed().split(QLatin1Char(' '));
        return held.size() == 3 ? std::pair{held[1], held[2]} : std::pair<QString, QString>{};
    }
    bool sessionExists(const QString &id)
    {
        return Value(*admin, u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1"_qs.arg(id)) == u"1"_qs;
    }
    QString serialOf(long code)
    {
        return Value(*admin, u"SELECT estim_serial FROM estimate_master WHERE estim_code = %1"_qs.arg(code));
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
    QProcess worker;
};

// Regression: every save and copy inserted the held serial again, waited the
// whole lock wait (20 s) and failed with 1205 and a message about another
// user editing the same estimate.
TEST_F(AbandonedSessionTest, AHeldSerialIsSkippedAtOnceByNewEstimatesAndCopies)
{
    Ini::Write(home.SitePath(), u"Database"_qs, u"LockWaitTimeout"_qs, u"20"_qs);
    const auto [held, session] = startHolder(300);
    ASSERT_FALSE(held.isEmpty()) << worker.readAllStandardError().toStdString();
    ASSERT_TRUE(Connect(u"kimsy"_qs));

    Estimate e;
    e.date = u"2024-05-15"_qs;
    e.rPrintName = u"세션시험 새 견적"_qs;
    QElapsedTimer clock;
    clock.start();
    const StoreResult saved = SaveEstimate(e, u"kimsy"_qs);
    const qint64 saveMs = clock.elapsed();
    ASSERT_TRUE(saved.ok()) << StoreFailureText(saved, QString()).toStdString();
    long copy = 0;
    clock.restart();
    const StoreResult copied = CopyEstimate(e.code, u"kimsy"_qs, &copy);
    const qint64 copyMs = clock.elapsed();
    ASSERT_TRUE(copied.ok()) << StoreFailureText(copied, QString()).toStdString();
    std::printf("[ figure ] serial held by another session: save %lld ms, copy %lld ms\n", qlonglong(saveMs),
                qlonglong(copyMs));

    const QString prefix = held.left(9);
    const int n = held.right(4).toInt();
    EXPECT_EQ(e.serial, prefix + QString::number(n + 1).rightJustified(4, QLatin1Char('0')));
    EXPECT_EQ(serialOf(copy), prefix + QString::number(n + 2).rightJustified(4, QLatin1Char('0')));
    EXPECT_LT(saveMs, 2000);
    EXPECT_LT(copyMs, 2000);
    // The session's own bound is back for every other statement.
    EXPECT_EQ(GetSQLValue(u"SELECT @@SESSION.innodb_lock_wait_timeout"_qs), u"20"_qs);
    EXPECT_TRUE(messages.seen.empty());
    worker.closeWriteChannel(); // the other computer gives up: its row goes
    ASSERT_TRUE(worker.waitForFinished(10000));
    EXPECT_TRUE(Value(*admin, u"SELECT estim_code FROM estimate_master WHERE estim_serial = '%1'"_qs.arg(held)).isEmpty());
}

// A computer that stopped between its insert and COMMIT (its connection
// still open, nothing more said): the server ends its session within the
// idle-transaction bound instead of keeping it (and its serial) for hours.
TEST_F(AbandonedSessionTest, AStoppedComputersSessionEndsWithinTheIdleBound)
{
    const auto [held, session] = startHolder(3);
    ASSERT_FALSE(held.isEmpty()) << worker.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(worker.processId()), SIGSTOP), 0);
    QElapsedTimer clock;
    clock.start();
    while (sessionExists(session) && clock.elapsed() < 10000)
        QThread::msleep(100);
    std::printf("[ figure ] stopped computer's session gone after %lld ms (bound 3 s)\n", qlonglong(clock.elapsed()));
    EXPECT_FALSE(sessionExists(session));
    EXPECT_LT(clock.elapsed(), 4500);
    EXPECT_TRUE(Value(*admin, u"SELECT estim_code FROM estimate_master WHERE estim_serial = '%1'"_qs.arg(held)).isEmpty());
}

// The session of a connection the program let go is ended from the fresh
// one only while the server shows that id with the old connection's client
// end: after a server restart the id may name another computer's session.
// (The timed-out COMMIT of save_outcome_test ends a real abandoned one.)
TEST_F(AbandonedSessionTest, OnlyTheProgramsOwnAbandonedSessionIsKilled)
{
    MYSQL *fresh = mysql_init(nullptr);
    ASSERT_TRUE(mysql_real_connect(fresh, nullptr, "root", nullptr, nullptr, 0,
                                   testenv::DbSocket().toUtf8().constData(), 0));
    auto other = testenv::AdminConnection();
    ASSERT_TRUE(other);
    const QString otherId = QString::number(other->thread_id());
    EXPECT_EQ(SessionClientHost(fresh), QByteArray("localhost"));
    EXPECT_FALSE(EndAbandonedSession(fresh, other->thread_id(), "10.9.8.7:50123"));
    EXPECT_FALSE(EndAbandonedSession(fresh, other->thread_id(), QByteArray()));
    EXPECT_TRUE(sessionExists(otherId));
    EXPECT_TRUE(EndAbandonedSession(fresh, other->thread_id(), "localhost"));
    EXPECT_FALSE(sessionExists(otherId));
    mysql_close(fresh);
}

} // namespace
