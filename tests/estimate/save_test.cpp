// Saving an estimate without a window, against the test server: every road
// of a save, and every way it can break, must leave the database either with
// the whole estimate or exactly as before, and the value as it was.

#include "estimatedb.h"

#include "common/dbproxy.h"

#include "db/dbtransaction.h"
#include "core/estimaterecords.h"
#include "core/storeretry.h"

#include <functional>
#include <thread>

using namespace estimatetest;

namespace {

Amount A(const char *text)
{
    return *Amount::Parse(QString::fromLatin1(text));
}


class SaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin) << "test server not reachable";
        Exec(*admin, u"DELETE FROM estimate_master WHERE estim_r_printname LIKE '저장시험%'"_qs);
        // Uncompressed, so that the relay can see the statements.
        Ini::Write(home.SitePath(), u"Database"_qs, u"Compression"_qs, u"0"_qs);
        ASSERT_TRUE(Connect(u"kimsy"_qs));
    }
    void TearDown() override
    {
        SetSaveProbe(nullptr);
        DBClose();
    }

    // Connects the service layer through the relay instead.
    void connectThrough(testenv::DbProxy &proxy)
    {
        DBClose();
        ASSERT_TRUE(ConnectTo(proxy.Port()));
    }

    Estimate draft(const QString &name)
    {
        return Draft(name, {Line("모니터", "3", "1000"), Line("키보드", "1.5", "0.33")});
    }

    // Everything stored of the estimates of one recipient, as one text.
    QString stored(const QString &name)
    {
        return Value(*admin, u"SELECT GROUP_CONCAT(CONCAT_WS('|', m.estim_serial, m.estim_total, m.estim_r_name,"
                              " d.estid_code, d.estid_name, d.estid_count, d.estid_price, d.estid_supply, d.estid_tax,"
                              " d.estid_total) ORDER BY d.estid_code SEPARATOR ';')"
                              " FROM estimate_master m LEFT JOIN estimate_detail d USING (estim_code)"
                              " WHERE m.estim_r_printname = '%1'"_qs.arg(name));
    }
    long count(const QString &name)
    {
        return Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_r_printname = '%1'"_qs.arg(name))
            .toLong();
    }

    // Kills the main connection from a second session at the n-th statement
    // the save writes with (0-based; reads do not count); -1 kills at COMMIT.
    void killAt(int n)
    {
        auto seen = std::make_shared<int>(0);
        SetSaveProbe([this, n, seen](const QString &sql) {
            if (sql.trimmed().startsWith(u"SELECT"_qs))
                return;
            const bool commit = sql == u"COMMIT"_qs;
            if ((n < 0 && commit) || (n >= 0 && *seen == n))
                admin->query(u"KILL %1"_qs.arg(MainConnection()->thread_id()), true);
            ++*seen;
        });
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
};

TEST_F(SaveTest, InsertThenUpdateInsertAndDeleteLines)
{
    Estimate e = draft(u"저장시험 기본"_qs);
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    ASSERT_GT(e.code, 0);
    EXPECT_EQ(e.serial.size(), 13);
    ASSERT_GT(e.lines[0].code, 0);
    ASSERT_GT(e.lines[1].code, 0);
    EXPECT_EQ(Value(*admin, u"SELECT CONCAT_WS('|', estim_state, estim_insemp, estim_supply, estim_tax, estim_total)"
                             " FROM estimate_master WHERE estim_code = %1"_qs.arg(e.code)),
              u"발행|kimsy|3000.50|300.05|3300.55"_qs);

    // Change a line, delete the other, add a new one.
    e.lines[0].price = A("2000");
    e.deletedLines.push_back(e.lines[1].code);
    e.lines.erase(e.lines.begin() + 1);
    e.lines.push_back(Line("설치비", "1", "50000"));
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    EXPECT_TRUE(e.deletedLines.empty());
    EXPECT_EQ(Value(*admin, u"SELECT GROUP_CONCAT(CONCAT(estid_name, '=', estid_total) ORDER BY estid_code)"
                             " FROM estimate_detail WHERE estim_code = %1"_qs.arg(e.code)),
              u"모니터=6600.00,설치비=55000.00"_qs);
    EXPECT_EQ(Value(*admin, u"SELECT estim_total FROM estimate_master WHERE estim_code = %1"_qs.arg(e.code)),
              u"61600.00"_qs);
    EXPECT_EQ(count(u"저장시험 기본"_qs), 1);
    EXPECT_TRUE(messages.seen.empty()); // the store itself shows nothing
}

// A refused statement at any point leaves nothing, and the value unchanged.
TEST_F(SaveTest, RefusedLineLeavesNothingAndKeepsTheValue)
{
    Estimate e = draft(u"저장시험 거절"_qs);
    e.lines.push_back(Line("", "1", "1"));
    e.lines.back().name = QString(300, QChar(u'가')); // longer than the column
    const Estimate before = e;
    const StoreResult r = SaveEstimate(e, u"kimsy"_qs);
    EXPECT_EQ(r.status, StoreStatus::Failed);
    EXPECT_EQ(r.errorNumber, 1406);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.serial, QString());
    EXPECT_EQ(e.lines[0].code, 0);
    EXPECT_EQ(count(u"저장시험 거절"_qs), 0);
    EXPECT_EQ(GetSQLValue(u"SELECT @@autocommit"_qs), u"1"_qs);
    e.lines.pop_back();
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    EXPECT_EQ(count(u"저장시험 거절"_qs), 1);
}

// Regression: a connection lost inside the save was reopened silently and
// the statement re-run with autocommit on: part of the save was committed, a
// later ROLLBACK undid nothing, and the retry stored the estimate twice.
// Here the connection is killed before each statement of a new estimate's
// save in turn (the master insert, two lines, the COMMIT).
TEST_F(SaveTest, NewEstimateConnectionKilledBeforeEachStatement)
{
    for (int step : {0, 1, 2, -1}) {
        SCOPED_TRACE(step);
        const QString name = u"저장시험 새것 %1"_qs.arg(step);
        Estimate e = draft(name);
        killAt(step);
        const StoreResult r = SaveEstimate(e, u"kimsy"_qs);
        SetSaveProbe(nullptr);
        EXPECT_EQ(r.status, StoreStatus::NoConnection);
        EXPECT_EQ(count(name), 0) << "nothing may be committed";
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.lines[1].code, 0);
        // The retry stores the estimate once, whole.
        ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
        EXPECT_EQ(count(name), 1);
        EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estim_code = %1"_qs.arg(e.code)), u"2"_qs);
    }
    EXPECT_TRUE(messages.seen.empty());
}

// The same for an existing estimate: an update, a deletion, an update of a
// line, an insert of a line, the COMMIT.
TEST_F(SaveTest, ExistingEstimateConnectionKilledBeforeEachStatement)
{
    Estimate e = draft(u"저장시험 수정"_qs);
    e.lines.push_back(Line("지울것", "1", "10"));
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    const QString before = stored(u"저장시험 수정"_qs);
    for (int step : {0, 1, 2, 3, 4, -1}) {
        SCOPED_TRACE(step);
        Estimate edit = e;
        edit.rName = u"바뀐 이름"_qs;
        edit.deletedLines.push_back(edit.lines[2].code);
        edit.lines.erase(edit.lines.begin() + 2);
        edit.lines.push_back(Line("새 품목", "2", "500"));
        const Estimate copy = edit;
        killAt(step);
        const StoreResult r = SaveEstimate(edit, u"kimsy"_qs);
        SetSaveProbe(nullptr);
        EXPECT_EQ(r.status, StoreStatus::NoConnection);
        EXPECT_EQ(stored(u"저장시험 수정"_qs), before) << "the database is exactly as before";
        EXPECT_EQ(edit.deletedLines, copy.deletedLines);
        EXPECT_EQ(edit.lines.back().code, 0);
    }
    Estimate edit = e;
    edit.deletedLines.push_back(edit.lines[2].code);
    edit.lines.erase(edit.lines.begin() + 2);
    ASSERT_TRUE(SaveEstimate(edit, u"kimsy"_qs).ok());
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estim_code = %1"_qs.arg(e.code)), u"2"_qs);
}

// The answer to COMMIT lost: the store asks the server and reports what it
// finds, so that the user's retry never stores the estimate twice.
TEST_F(SaveTest, LostCommitAnswerIsLookedUp)
{
    testenv::DbProxy proxy(testenv::DbPort());
    connectThrough(proxy);

    // Arrived: reported as saved, with its codes.
    Estimate e = draft(u"저장시험 응답분실"_qs);
    proxy.Arm(testenv::DbProxy::Mode::DropCommitAnswer);
    EXPECT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    EXPECT_EQ(proxy.Broken(), 1);
    EXPECT_GT(e.code, 0);
    EXPECT_EQ(count(u"저장시험 응답분실"_qs), 1);

    // Never arrived: reported as not saved; the retry stores it once.
    Estimate f = draft(u"저장시험 커밋분실"_qs);
    proxy.Arm(testenv::DbProxy::Mode::DropCommit);
    EXPECT_EQ(SaveEstimate(f, u"kimsy"_qs).status, StoreStatus::NoConnection);
    EXPECT_EQ(count(u"저장시험 커밋분실"_qs), 0);
    ASSERT_TRUE(SaveEstimate(f, u"kimsy"_qs).ok());
    EXPECT_EQ(count(u"저장시험 커밋분실"_qs), 1);

    // Arrived, but the server cannot be asked: unknown, never "saved"; the
    // next save finds it and stores nothing twice.
    Estimate g = draft(u"저장시험 확인불가"_qs);
    proxy.Arm(testenv::DbProxy::Mode::DropCommitAnswer);
    proxy.Refuse(true);
    EXPECT_EQ(SaveEstimate(g, u"kimsy"_qs).status, StoreStatus::Unknown);
    EXPECT_EQ(g.code, 0);
    EXPECT_TRUE(g.pending.has_value());
    proxy.Refuse(false);
    ASSERT_TRUE(SaveEstimate(g, u"kimsy"_qs).ok());
    EXPECT_EQ(count(u"저장시험 확인불가"_qs), 1);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estim_code = %1"_qs.arg(g.code)), u"2"_qs);
    EXPECT_GT(g.lines[1].code, 0);
    EXPECT_TRUE(StoreFailureText(StoreResult{StoreStatus::Unknown, 2013, {}, true}, {}).contains(u"두 번"_qs));

    // A copy whose answer is lost with the server out of reach: unknown too,
    // and its message promises nothing a retry would not keep (a retry copies
    // again).
    proxy.Arm(testenv::DbProxy::Mode::DropCommitAnswer);
    proxy.Refuse(true);
    long copy = 0;
    const StoreResult r = CopyEstimate(g.code, u"kimsy"_qs, &copy);
    proxy.Refuse(false);
    EXPECT_EQ(r.status, StoreStatus::Unknown);
    EXPECT_FALSE(StoreFailureText(r, u"복사가 실패하였습니다."_qs).contains(u"두 번"_qs));
    EXPECT_EQ(count(u"저장시험 확인불가"_qs), 2); // the copy did arrive
}

// Regression: the deadlock retry for listed users re-ran the statement on a
// new connection after the server had rolled the transaction back. A
// deadlock now runs the whole save again: stored once, every line once.
TEST_F(SaveTest, DeadlockRunsTheSaveAgainAsAWhole)
{
    Ini::Write(home.SitePath(), u"Database"_qs, u"DeadlockRetryUsers"_qs, u"vorn_inhouse"_qs);
    Estimate e = draft(u"저장시험 교착"_qs);
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());

    // The other computer holds the first line and, heavier than this save,
    // then wants the master row this save has updated; it lets go a moment
    // after the server chose this save as the victim.
    auto other = testenv::AdminConnection(u"vorn_inhouse"_qs);
    ASSERT_TRUE(other);
    Exec(*other, u"SET autocommit = 0"_qs);
    Exec(*other, u"UPDATE estimate_detail SET estid_bigo = CONCAT(estid_bigo, 'z') WHERE estim_code <> %1"_qs.arg(e.code));
    Exec(*other, u"UPDATE estimate_detail SET estid_bigo = 'x' WHERE estid_code = %1"_qs.arg(e.lines[0].code));
    std::thread closer;
    SetSaveProbe([&](const QString &sql) {
        if (sql.contains(u"UPDATE  estimate_detail"_qs) && !closer.joinable())
            closer = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                other->query(u"UPDATE estimate_master SET estim_bigo9 = 'o' WHERE estim_code = %1"_qs.arg(e.code), true);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                other->query(u"ROLLBACK"_qs, true);
            });
    });
    const long retriedBefore = RetriedTransactions();
    Estimate edit = e;
    edit.rName = u"교착 중"_qs;
    edit.lines.push_back(Line("설치비", "1", "50000"));
    const StoreResult r = SaveEstimate(edit, u"kimsy"_qs);
    SetSaveProbe(nullptr);
    if (closer.joinable())
        closer.join();
    ASSERT_TRUE(r.ok()) << r.Message(QString()).toStdString();
    EXPECT_GE(RetriedTransactions() - retriedBefore, 1);
    EXPECT_EQ(count(u"저장시험 교착"_qs), 1);
    EXPECT_EQ(Value(*admin, u"SELECT CONCAT_WS('|', m.estim_r_name, COUNT(*), GROUP_CONCAT(d.estid_name ORDER BY d.estid_code))"
                             " FROM estimate_master m JOIN estimate_detail d USING (estim_code)"
                             " WHERE m.estim_code = %1 GROUP BY m.estim_code"_qs.arg(e.code)),
              u"교착 중|3|모니터,키보드,설치비"_qs);
    EXPECT_TRUE(messages.seen.empty());
}

// A write the server rolls back for a conflict at any statement (a cluster
// reports another node's earlier write so, at a later statement or at
// COMMIT) runs again whole from its value; after the last run one message in
// the user's words, nothing stored. The conflict here: a trigger that
// answers the insert of the line "키보드" with the deadlock error the first
// `conflicts` times in the session.
struct ConflictCase
{
    const char *name;
    enum Action { NewEstimate, ExistingEstimate, Copy } action;
    int conflicts;
};

class ConflictRetryTest : public SaveTest, public testing::WithParamInterface<ConflictCase>
{
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        Exec(*admin, u"DROP TRIGGER IF EXISTS orvin_test_conflict"_qs);
    }
    void TearDown() override
    {
        admin->query(u"DROP TRIGGER IF EXISTS orvin_test_conflict"_qs, true);
        SaveTest::TearDown();
    }
    void conflictOnKeyboardLine(int times)
    {
        Exec(*admin, u"CREATE TRIGGER orvin_test_conflict BEFORE INSERT ON estimate_detail FOR EACH ROW"
                     " BEGIN"
                     "  IF NEW.estid_name = '키보드' THEN"
                     "   SET @orvin_conflicts = COALESCE(@orvin_conflicts, 0) + 1;"
                     "   IF @orvin_conflicts <= %1 THEN"
                     "    SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213,"
                     "     MESSAGE_TEXT = 'Deadlock found when trying to get lock; try restarting transaction';"
                     "   END IF;"
                     "  END IF;"
                     " END"_qs.arg(times));
    }
};

TEST_P(ConflictRetryTest, RunsAgainWholeThenGivesUpWithOneMessage)
{
    const ConflictCase c = GetParam();
    const int attempts = RetryBounds().attempts;
    Estimate e = draft(u"저장시험 충돌"_qs);
    if (c.action != ConflictCase::NewEstimate) {
        e.lines.pop_back(); // the existing estimate gets its keyboard line below
        ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    }
    if (c.action != ConflictCase::NewEstimate)
        e.lines.push_back(Line("키보드", "1.5", "0.33"));
    if (c.action == ConflictCase::Copy)
        ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    const QString before = stored(u"저장시험 충돌"_qs);
    const long estimatesBefore = count(u"저장시험 충돌"_qs);
    conflictOnKeyboardLine(c.conflicts);

    const long retriedBefore = RetriedTransactions();
    Estimate value = e;
    StoreResult r;
    long copy = 0;
    if (c.action == ConflictCase::Copy)
        r = CopyEstimate(e.code, u"kimsy"_qs, &copy);
    else
        r = SaveEstimate(value, u"kimsy"_qs);
    const long runs = RetriedTransactions() - retriedBefore + 1;

    if (c.conflicts < attempts) {
        ASSERT_TRUE(r.ok()) << r.Message(QString()).toStdString();
        EXPECT_EQ(runs, c.conflicts + 1);
        EXPECT_EQ(count(u"저장시험 충돌"_qs), estimatesBefore + (c.action == ConflictCase::ExistingEstimate ? 0 : 1));
        const QString lines = Value(*admin, u"SELECT GROUP_CONCAT(estid_name ORDER BY estid_code) FROM estimate_detail"
                                             " WHERE estim_code = %1"_qs.arg(c.action == ConflictCase::Copy ? copy : value.code));
        EXPECT_EQ(lines, u"모니터,키보드"_qs) << "every line once";
        if (c.action == ConflictCase::NewEstimate)
            EXPECT_EQ(Value(*admin, u"SELECT estim_serial FROM estimate_master WHERE estim_code = %1"_qs.arg(value.code)),
                      value.serial);
    } else {
        EXPECT_EQ(r.status, StoreStatus::Failed);
        EXPECT_EQ(runs, attempts) << "bounded";
        EXPECT_EQ(stored(u"저장시험 충돌"_qs), before) << "nothing stored";
        const QString text = StoreFailureText(r, kNotSavedText);
        EXPECT_TRUE(text.startsWith(kNotSavedText));
        EXPECT_TRUE(text.contains(u"다른 컴퓨터의 저장과 겹쳐"_qs)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"Deadlock"_qs) || text.contains(u"1213"_qs)) << "never the server's text";
        if (c.action != ConflictCase::Copy) {
            EXPECT_EQ(value.code, e.code);
            EXPECT_EQ(value.lines.back().code, 0) << "the value stays as it was";
        }
    }
    EXPECT_TRUE(messages.seen.empty()) << "the store shows nothing itself";
}

// The run after a conflict reads the stored estimate anew: when another
// computer saved it meanwhile, that is the user's question, not a retry.
TEST_F(ConflictRetryTest, ARunAfterAConflictThatFindsAnotherComputersSaveAsks)
{
    Estimate e = draft(u"저장시험 충돌"_qs);
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    conflictOnKeyboardLine(1);
    int reads = 0;
    SetSaveProbe([&](const QString &sql) {
        if (sql.contains(u"FOR UPDATE"_qs) && ++reads == 2)
            Exec(*admin, u"UPDATE estimate_master SET estim_r_name = '다른 컴퓨터', estim_editemp = 'leejh',"
                         " estim_editdate = '2026-12-13 09:00:00' WHERE estim_code = %1"_qs.arg(e.code));
    });
    const long retriedBefore = RetriedTransactions();
    Estimate edit = e;
    edit.lines.push_back(Line("키보드", "2", "10"));
    edit.lines[0].name = u"키보드"_qs;
    const StoreResult r = SaveEstimate(edit, u"kimsy"_qs);
    SetSaveProbe(nullptr);
    EXPECT_EQ(r.status, StoreStatus::Changed);
    EXPECT_EQ(r.changedBy, u"leejh"_qs);
    EXPECT_EQ(RetriedTransactions() - retriedBefore, 1) << "asked after the second run, not retried again";
    EXPECT_EQ(Value(*admin, u"SELECT GROUP_CONCAT(estid_name ORDER BY estid_code) FROM estimate_detail"
                             " WHERE estim_code = %1"_qs.arg(e.code)),
              u"모니터,키보드"_qs) << "nothing of this save written";
    EXPECT_TRUE(messages.seen.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ConflictRetryTest,
    testing::Values(ConflictCase{"NewTwice", ConflictCase::NewEstimate, 2},
                    ConflictCase{"NewAlways", ConflictCase::NewEstimate, 1000},
                    ConflictCase{"ExistingTwice", ConflictCase::ExistingEstimate, 2},
                    ConflictCase{"ExistingAlways", ConflictCase::ExistingEstimate, 1000},
                    ConflictCase{"CopyTwice", ConflictCase::Copy, 2},
                    ConflictCase{"CopyAlways", ConflictCase::Copy, 1000}),
    [](const testing::TestParamInfo<ConflictCase> &i) { return std::string(i.param.name); });

// A cluster node lost in the middle of a save: its session can never commit
// (COMMIT was never sent), so the save runs again whole on the next node
// and is stored once. (With one server the loss is the save's failure; see
// NewEstimateConnectionKilledBeforeEachStatement.)
TEST_F(SaveTest, ASaveWhoseNodeIsLostBeforeCommitRunsAgainOnTheNextOne)
{
    const QString next = u"127.0.0.1:%1"_qs.arg(testenv::DbPort());
    for (int step : {0, 1, 2}) {
        SCOPED_TRACE(step);
        testenv::DbProxy node(testenv::DbPort());
        DBClose();
        ASSERT_TRUE(ConnectTo(node.Port(), {next}));
        int writes = 0;
        SetSaveProbe([&](const QString &sql) {
            if (sql.trimmed().startsWith(u"SELECT"_qs) || writes++ != step)
                return;
            node.Refuse(true);
            admin->query(u"KILL %1"_qs.arg(MainConnection()->thread_id()), true);
        });
        const long retriedBefore = RetriedTransactions();
        const QString name = u"저장시험 노드%1"_qs.arg(step);
        Estimate e = draft(name);
        const StoreResult r = SaveEstimate(e, u"kimsy"_qs);
        SetSaveProbe(nullptr);
        ASSERT_TRUE(r.ok()) << r.Message(QString()).toStdString();
        EXPECT_EQ(RetriedTransactions() - retriedBefore, 1);
        EXPECT_EQ(MainConnection()->ServingHost(), next);
        EXPECT_EQ(count(name), 1);
        EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estim_code = %1"_qs.arg(e.code)), u"2"_qs);
        EXPECT_TRUE(messages.seen.empty());
        DBClose();
    }
}

TEST_F(SaveTest, CopyKilledBeforeEachStatementLeavesNothing)
{
    Estimate e = draft(u"저장시험 복사원본"_qs);
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    for (int step : {0, 1, -1}) {
        SCOPED_TRACE(step);
        killAt(step);
        long copy = 0;
        const StoreResult r = CopyEstimate(e.code, u"kimsy"_qs, &copy);
        SetSaveProbe(nullptr);
        EXPECT_EQ(r.status, StoreStatus::NoConnection);
        EXPECT_EQ(count(u"저장시험 복사원본"_qs), 1) << "no copy, not even half of one";
    }
    long copy = 0;
    ASSERT_TRUE(CopyEstimate(e.code, u"kimsy"_qs, &copy).ok());
    EXPECT_EQ(count(u"저장시험 복사원본"_qs), 2);
}

// The list's state change and delete and the statement's receipt time are
// single writes of their own transaction: the connection killed before the
// statement or before the COMMIT leaves the estimate exactly as it was, the
// action says it could not reach the server, and doing it again works.
TEST_F(SaveTest, StateDeleteAndReceiptTimeKilledBeforeEachStatementChangeNothing)
{
    Estimate e = draft(u"저장시험 단건"_qs);
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    const QString where = u" FROM estimate_master WHERE estim_code = %1"_qs.arg(e.code);
    auto column = [&](const char *name) { return Value(*admin, u"SELECT "_qs + QLatin1String(name) + where); };

    struct Write
    {
        const char *name;
        std::function<Result()> run;
        std::function<QString()> stored; // what the write changes
        QString before, after;            // "*" after: any non-empty value
    };
    const Write writes[] = {
        {"state", [&] { return ChangeState(e.code, u"계약"_qs, u"kimsy"_qs); },
         [&] { return column("estim_state"); }, u"발행"_qs, u"계약"_qs},
        {"receipt time", [&] { return RecordStatementPrinted(e.code); },
         [&] { return column("estim_receipt_datetime"); }, QString(), u"*"_qs},
        {"delete", [&] { return DeleteEstimate(e.code, u"kimsy"_qs); },
         [&] { return column("COUNT(*)"); }, u"1"_qs, u"0"_qs},
    };
    for (const Write &w : writes) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(w.stored(), w.before);
        for (int step : {0, -1}) {
            SCOPED_TRACE(step);
            killAt(step);
            const Result r = w.run();
            SetSaveProbe(nullptr);
            EXPECT_EQ(r.status, StoreStatus::NoConnection);
            EXPECT_EQ(w.stored(), w.before) << "nothing may be committed";
        }
        ASSERT_TRUE(w.run().ok());
        if (w.after == u"*"_qs)
            EXPECT_FALSE(w.stored().isEmpty());
        else
            EXPECT_EQ(w.stored(), w.after);
    }
    EXPECT_TRUE(messages.seen.empty());
}

// Another author's estimate: the server refuses the state change and the
// delete (no row changes), which fail without a server error; the receipt
// time, once stored, is kept and a second print is no failure.
TEST_F(SaveTest, StateAndDeleteOfAnotherAuthorChangeNoRow)
{
    Estimate e = draft(u"저장시험 남의것"_qs);
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    for (const Result &r : {ChangeState(e.code, u"계약"_qs, u"leejh"_qs), DeleteEstimate(e.code, u"leejh"_qs)}) {
        EXPECT_EQ(r.status, StoreStatus::Failed);
        EXPECT_EQ(r.errorNumber, 0);
        EXPECT_TRUE(r.Reason().isEmpty());
    }
    EXPECT_EQ(count(u"저장시험 남의것"_qs), 1);
    ASSERT_TRUE(RecordStatementPrinted(e.code).ok());
    const QString first = Value(*admin, u"SELECT estim_receipt_datetime FROM estimate_master WHERE estim_code = %1"_qs.arg(e.code));
    ASSERT_FALSE(first.isEmpty());
    Exec(*admin, u"DO SLEEP(1.1)"_qs);
    EXPECT_TRUE(RecordStatementPrinted(e.code).ok());
    EXPECT_EQ(Value(*admin, u"SELECT estim_receipt_datetime FROM estimate_master WHERE estim_code = %1"_qs.arg(e.code)),
              first);
}

} // namespace
