// What a save reports when its COMMIT gets no answer, and what the next
// saves make of it: a chain of unknown outcomes stores the estimate once,
// with every line once and a total equal to its lines; a COMMIT that timed
// out with the server still there is looked up (saved or not saved); 취소 at
// a silent COMMIT ends the wait at once and says the outcome is unknown.

#include "estimatedb.h"

#include "common/dbproxy.h"

#include "app/serverwait.h"
#include "estimate/frmmain_sub.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace estimatetest;
using Mode = testenv::DbProxy::Mode;

namespace {

EstimateLine line(const char *name, const char *price)
{
    return Line(name, "2", price);
}

class SaveOutcomeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin) << "test server not reachable";
        Exec(*admin, u"DELETE FROM estimate_master WHERE estim_r_printname LIKE '결과시험%'"_qs);
        Ini::Write(home.SitePath(), u"Database"_qs, u"Compression"_qs, u"0"_qs);
    }
    void TearDown() override
    {
        SetSaveProbe(nullptr);
        DBClose();
    }
    void connectThrough(testenv::DbProxy &proxy) { ASSERT_TRUE(ConnectTo(proxy.Port())); }
    Estimate draft(const QString &name)
    {
        return Draft(name, {line("L1", "1000"), line("L2", "2000"), line("L3", "3000")});
    }
    QString q(const QString &sql) { return Value(*admin, sql); }
    long count(const QString &name)
    {
        return q(u"SELECT COUNT(*) FROM estimate_master WHERE estim_r_printname = '%1'"_qs.arg(name)).toLong();
    }
    // One line per stored line (its name), then whether the master total is
    // the sum of the lines.
    QString lines(const QString &name)
    {
        return q(u"SELECT CONCAT(GROUP_CONCAT(d.estid_name ORDER BY d.estid_name), ' total=',"
                 " IF(MAX(m.estim_total) = SUM(d.estid_total), 'lines', 'WRONG'))"
                 " FROM estimate_master m JOIN estimate_detail d USING (estim_code)"
                 " WHERE m.estim_r_printname = '%1'"_qs.arg(name));
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
};

enum class Change { New, InsertLine, DeleteLine };

struct ChainCase
{
    const char *name;
    Change change;
    int unknowns;
};

class UnknownChainTest : public SaveOutcomeTest, public testing::WithParamInterface<ChainCase>
{
};

// Regression: after two unknown outcomes in a row the second pending save
// replaced the first, built from a value without code or serial, and the
// third save inserted the estimate again (or a line twice, total against
// lines 11,000.00 / 15,400.00), although each message had promised it would
// not be stored twice. The last save also loses its answer, with the server
// reachable: it is looked up and reported saved, not "nothing changed".
TEST_P(UnknownChainTest, ResolvesToOneEstimateWithEveryLineOnce)
{
    const ChainCase &c = GetParam();
    testenv::DbProxy proxy(testenv::DbPort());
    connectThrough(proxy);
    const QString name = u"결과시험 "_qs + QString::fromLatin1(c.name);
    Estimate e = draft(name);
    QString expected = u"L1,L2,L3"_qs;
    if (c.change != Change::New) {
        ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
        if (c.change == Change::InsertLine) {
            e.lines.push_back(line("L4", "2200"));
            expected = u"L1,L2,L3,L4"_qs;
        } else {
            e.deletedLines.push_back(e.lines[1].code);
            e.lines.erase(e.lines.begin() + 1);
            expected = u"L1,L3"_qs;
        }
    }
    // At COMMIT the answer is lost and the server goes out of reach.
    SetSaveProbe([&](const QString &sql) {
        if (sql == u"COMMIT"_qs) {
            proxy.Refuse(true);
            proxy.Arm(Mode::DropCommitAnswer);
        }
    });
    for (int i = 1; i <= c.unknowns; ++i) {
        SCOPED_TRACE(i);
        proxy.Refuse(false);
        e.rName = u"단계 %1"_qs.arg(i);
        const StoreResult r = SaveEstimate(e, u"kimsy"_qs);
        ASSERT_EQ(r.status, StoreStatus::Unknown);
        EXPECT_TRUE(StoreFailureText(r, QString()).contains(u"두 번 저장되지 않습니다"_qs));
        EXPECT_EQ(count(name), 1); // it did arrive, once
        EXPECT_EQ(lines(name), expected + u" total=lines"_qs);
    }
    proxy.Refuse(false);
    SetSaveProbe([&](const QString &sql) {
        if (sql == u"COMMIT"_qs)
            proxy.Arm(Mode::DropCommitAnswer);
    });
    e.rName = u"마지막"_qs;
    const StoreResult last = SaveEstimate(e, u"kimsy"_qs);
    EXPECT_EQ(last.status, StoreStatus::Done) << StoreFailureText(last, QString()).toStdString();
    EXPECT_EQ(proxy.Broken(), c.unknowns + 1);
    EXPECT_EQ(count(name), 1);
    EXPECT_EQ(lines(name), expected + u" total=lines"_qs);
    EXPECT_EQ(q(u"SELECT estim_r_name FROM estimate_master WHERE estim_r_printname = '%1'"_qs.arg(name)), u"마지막"_qs);
    ASSERT_GT(e.code, 0);
    // The value knows its stored codes: one more plain save changes nothing.
    SetSaveProbe(nullptr);
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    EXPECT_EQ(count(name), 1);
    EXPECT_EQ(lines(name), expected + u" total=lines"_qs);
    EXPECT_TRUE(messages.seen.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Chains, UnknownChainTest,
    testing::Values(ChainCase{"New1", Change::New, 1}, ChainCase{"New2", Change::New, 2},
                    ChainCase{"New3", Change::New, 3}, ChainCase{"InsertLine1", Change::InsertLine, 1},
                    ChainCase{"InsertLine2", Change::InsertLine, 2}, ChainCase{"InsertLine3", Change::InsertLine, 3},
                    ChainCase{"DeleteLine1", Change::DeleteLine, 1}, ChainCase{"DeleteLine2", Change::DeleteLine, 2},
                    ChainCase{"DeleteLine3", Change::DeleteLine, 3}),
    [](const testing::TestParamInfo<ChainCase> &info) { return std::string(info.param.name); });

// Regression: a COMMIT that timed out was reported unknown although the
// server answered: the look-up ran in a session that still seemed to hold
// the transaction and was never sent. The relay keeps the old session open
// on the server, so it must be ended before the look-up.
TEST_F(SaveOutcomeTest, TimedOutCommitIsLookedUpWhileTheServerAnswers)
{
    Ini::Write(home.SitePath(), u"Database"_qs, u"ReadTimeout"_qs, u"2"_qs);
    Ini::Write(home.SitePath(), u"Database"_qs, u"WriteTimeout"_qs, u"2"_qs);
    testenv::DbProxy proxy(testenv::DbPort());
    connectThrough(proxy);
    for (const auto &[mode, stored] : {std::pair{Mode::HoldCommitAnswer, true}, std::pair{Mode::HoldCommit, false}}) {
        SCOPED_TRACE(stored);
        const QString name = stored ? u"결과시험 시간초과 저장됨"_qs : u"결과시험 시간초과 안됨"_qs;
        Estimate e = draft(name);
        unsigned long session = 0;
        SetSaveProbe([&](const QString &sql) {
            if (sql == u"COMMIT"_qs) {
                session = MainConnection()->thread_id();
                proxy.Arm(mode);
            }
        });
        const StoreResult r = SaveEstimate(e, u"kimsy"_qs);
        SetSaveProbe(nullptr);
        EXPECT_EQ(r.ok(), stored) << StoreFailureText(r, QString()).toStdString();
        EXPECT_NE(r.status, StoreStatus::Unknown);
        EXPECT_EQ(count(name), stored ? 1 : 0);
        // The old session, still open on the server, was ended.
        EXPECT_EQ(q(u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1"_qs.arg(session)), u"0"_qs);
        // Saving again stores it once.
        ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
        EXPECT_EQ(count(name), 1);
    }
}

// Regression: 취소 at a COMMIT the server never answered still waited 12 s
// under a second notice without 취소 (for a reconnection to the silent
// server, to ask what became of the COMMIT).
TEST_F(SaveOutcomeTest, CancelAtASilentCommitEndsTheWaitAndSaysUnknownOnce)
{
    testenv::DbProxy proxy(testenv::DbPort());
    connectThrough(proxy);
    const QString name = u"결과시험 취소"_qs;
    Estimate e = draft(name);
    SetSaveProbe([&](const QString &sql) {
        if (sql == u"COMMIT"_qs) {
            proxy.Arm(Mode::HoldCommitAnswer);
            proxy.Silence(true);
        }
    });
    QElapsedTimer sinceCancel;
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(kServerWaitNoticeName) && w->isVisible() && !sinceCancel.isValid())
                if (auto *b = w->findChild<QPushButton *>(u"cmdCancel"_qs); b && b->isVisible()) {
                    sinceCancel.start();
                    QTest::mouseClick(b, Qt::LeftButton);
                }
    });
    watcher.start();
    const StoreResult r = SaveEstimate(e, u"kimsy"_qs);
    const qint64 waited = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    watcher.stop();
    SetSaveProbe(nullptr);
    std::printf("[ figure ] 취소 at a silent COMMIT: the save returned %lld ms after 취소\n", qlonglong(waited));
    ASSERT_GE(waited, 0) << "no notice with 취소";
    EXPECT_LE(waited, 2000);
    EXPECT_EQ(r.status, StoreStatus::Unknown);
    const QString text = StoreFailureText(r, u"저장하지 못했습니다."_qs);
    EXPECT_TRUE(text.contains(u"취소"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"두 번 저장되지 않습니다"_qs)) << text.toStdString();
    EXPECT_TRUE(messages.seen.empty()); // the window says it, once
    // The COMMIT did arrive: the next save finds it and stores nothing twice.
    proxy.Silence(false);
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    EXPECT_EQ(count(name), 1);
    EXPECT_EQ(lines(name), u"L1,L2,L3 total=lines"_qs);
}

// Connection ids are a server's own: 취소 of a statement on a session that
// moved on to the next server of a cluster must ask that server to stop it.
// Asked of the first server, the request misses, the connection is cut and
// the next statement needs a new session.
TEST_F(SaveOutcomeTest, CancelAsksTheServerTheSessionMovedTo)
{
    testenv::DbProxy first(testenv::DbPort());
    first.Refuse(true);
    ASSERT_TRUE(ConnectTo(first.Port(), {u"127.0.0.1:%1"_qs.arg(testenv::DbPort())}));
    ASSERT_EQ(MainConnection()->ServingHost(), u"127.0.0.1:%1"_qs.arg(testenv::DbPort()));
    Estimate e = draft(u"결과시험 취소노드"_qs);
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    const QString session = GetSQLValue(u"SELECT CONNECTION_ID()"_qs);

    // Another computer holds the row; this update waits for it until 취소.
    Exec(*admin, u"SET autocommit = 0"_qs);
    Exec(*admin, u"SELECT estim_code FROM estimate_master WHERE estim_code = %1 FOR UPDATE"_qs.arg(e.code));
    bool clicked = false;
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(kServerWaitNoticeName) && w->isVisible() && !clicked)
                if (auto *b = w->findChild<QPushButton *>(u"cmdCancel"_qs); b && b->isVisible()) {
                    clicked = true;
                    QTest::mouseClick(b, Qt::LeftButton);
                }
    });
    watcher.start();
    const long rows = SQLExecute(u"UPDATE estimate_master SET estim_bigo9 = 'c' WHERE estim_code = %1"_qs.arg(e.code), true);
    watcher.stop();
    admin->query(u"ROLLBACK"_qs, true);
    ASSERT_TRUE(clicked) << "no notice with 취소";
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(MainConnection()->LastStop(), StatementStop::Cancelled);
    EXPECT_EQ(MainConnection()->err_no(), 1317) << "stopped by the server it ran on";
    EXPECT_EQ(GetSQLValue(u"SELECT CONNECTION_ID()"_qs), session) << "the same session goes on";
}

// Regression: with the server down, opening an editor showed "Error 2006 …"
// with the connection message, and its save then asked for the supplier's
// registration number, which only the unread defaults would have filled.
TEST_F(SaveOutcomeTest, ServerDownOneMessageForOpeningAndOneForTheSave)
{
    testenv::DbProxy proxy(testenv::DbPort());
    connectThrough(proxy);
    proxy.Refuse(true);
    Exec(*admin, u"KILL %1"_qs.arg(MainConnection()->thread_id()));

    FrmMain_Sub editor;
    editor.SetFormMode(1, 0);
    editor.show();
    ASSERT_EQ(messages.seen.size(), 1u);
    const QString opened = messages.seen[0].text;
    EXPECT_TRUE(opened.contains(u"기본값을 불러오지 못했습니다"_qs)) << opened.toStdString();
    EXPECT_FALSE(opened.contains(u"Error"_qs)) << opened.toStdString();

    messages.seen.clear();
    editor.btnSave->click();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.contains(u"저장할 수 없습니다"_qs)) << messages.seen[0].text.toStdString();
    EXPECT_FALSE(messages.seen[0].text.contains(u"반드시 입력해야합니다"_qs));
}

} // namespace
