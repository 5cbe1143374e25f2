// Saving while the server makes the program wait: another user's lock on the
// same estimate, and a server that stops answering. The wait shows a notice
// with 취소, ends within its bound or on 취소 with one message, changes
// nothing, and the next save goes through once.

#include "estimatedb.h"

#include "app/serverwait.h"
#include "common/privateserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace EstimateStore;

using namespace estimatetest;

namespace {

Estimate draft(const QString &name)
{
    Estimate e = Draft(name, {Line("모니터", "3", "1000"), Line("키보드", "2", "500")});
    e.rName = u"첫 담당"_qs;
    return e;
}

QWidget *visibleNotice()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kServerWaitNoticeName) && w->isVisible())
            return w;
    return nullptr;
}

// What a save looked like from the user's side.
struct Watched
{
    StoreResult result;
    qint64 waitedMs = 0;
    bool sawNotice = false;
    QString noticeText;
    bool noticeFixed = false; // not resizable, and its whole content shown
};

// Saves, watching the screen meanwhile; with clickCancel, presses 취소 as
// soon as the notice shows.
Watched saveWatched(Estimate &e, bool clickCancel)
{
    Watched w;
    QTimer watcher;
    watcher.setInterval(50);
    bool clicked = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget *notice = visibleNotice();
        if (!notice)
            return;
        if (!w.sawNotice) {
            w.sawNotice = true;
            if (auto *label = notice->findChild<QLabel *>(u"lblWait"_qs))
                w.noticeText = label->text();
            w.noticeFixed = notice->minimumSize() == notice->maximumSize()
                && notice->size().expandedTo(notice->sizeHint()) == notice->size();
            const QString shots = qEnvironmentVariable("ORVIN_TEST_SHOT_DIR");
            if (!shots.isEmpty())
                notice->grab().save(shots + u"/wait-notice.png"_qs);
        }
        if (clickCancel && !clicked) {
            auto *button = notice->findChild<QPushButton *>(u"cmdCancel"_qs);
            if (button && button->isVisible()) {
                clicked = true;
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    });
    watcher.start();
    QElapsedTimer clock;
    clock.start();
    w.result = SaveEstimate(e, u"kimsy"_qs);
    w.waitedMs = clock.elapsed();
    return w;
}

long count(cMySQL &admin, const QString &name)
{
    return Value(admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_r_printname = '%1'"_qs.arg(name)).toLong();
}

class LockedEstimateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin);
        other = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(other);
        Exec(*admin, u"DELETE FROM estimate_master WHERE estim_r_printname LIKE '대기시험%'"_qs);
    }
    void TearDown() override
    {
        other.reset();
        DBClose();
    }
    void connect(int lockWait)
    {
        Ini::Write(home.SitePath(), u"Database"_qs, u"LockWaitTimeout"_qs, QString::number(lockWait));
        ASSERT_TRUE(Connect(u"kimsy"_qs));
        saved = draft(name);
        ASSERT_TRUE(SaveEstimate(saved, u"kimsy"_qs).ok());
    }
    // Another computer holds the estimate's row, as a save of its own does.
    void lockRow()
    {
        Exec(*other, u"START TRANSACTION"_qs);
        Exec(*other, u"SELECT estim_code FROM estimate_master WHERE estim_code = %1 FOR UPDATE"_qs.arg(saved.code));
    }
    void release() { Exec(*other, u"ROLLBACK"_qs); }
    QString storedName() { return Value(*admin, u"SELECT estim_r_name FROM estimate_master WHERE estim_code = %1"_qs.arg(saved.code)); }

    const QString name = u"대기시험 잠금"_qs;
    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
    std::unique_ptr<cMySQL> other;
    Estimate saved;
};

// The window froze for the server's 50 s lock wait without a word, then
// showed a raw "Error 1205" box.
TEST_F(LockedEstimateTest, ALockedEstimateShowsTheNoticeAndFailsWithinItsBoundInKorean)
{
    connect(2);
    lockRow();
    Estimate e = saved;
    e.rName = u"둘째 담당"_qs;
    const Watched w = saveWatched(e, false);
    std::printf("[ figure ] locked estimate: save gave up after %lld ms (lock wait 2 s)\n", qlonglong(w.waitedMs));

    EXPECT_TRUE(w.sawNotice);
    EXPECT_TRUE(w.noticeText.contains(u"서버의 응답을 기다리고 있습니다"_qs)) << w.noticeText.toStdString();
    // A resizable notice got the window manager's resize strip along its
    // bottom edge, which looked like a cut-off part of the notice.
    EXPECT_TRUE(w.noticeFixed);
    EXPECT_GE(w.waitedMs, 1800);
    EXPECT_LT(w.waitedMs, 4000);
    EXPECT_EQ(w.result.status, StoreStatus::Failed);
    EXPECT_EQ(w.result.errorNumber, 1205);
    const QString text = StoreFailureText(w.result, u"저장하지 못했습니다."_qs);
    EXPECT_TRUE(text.contains(u"다른 사용자가 같은 견적서를 수정하고 있습니다"_qs)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"1205"_qs)) << text.toStdString();
    EXPECT_TRUE(messages.seen.empty()); // the window says it, once
    EXPECT_EQ(e.rName, u"둘째 담당"_qs);

    release();
    EXPECT_EQ(storedName(), u"첫 담당"_qs);
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    EXPECT_EQ(storedName(), u"둘째 담당"_qs);
    EXPECT_EQ(count(*admin, name), 1);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estim_code = %1"_qs.arg(saved.code)), u"2"_qs);
}

// There was no way out of a long wait but to kill the program.
TEST_F(LockedEstimateTest, CancelAsksTheServerToStopAndKeepsTheConnection)
{
    connect(20);
    const unsigned long session = MainConnection()->thread_id();
    lockRow();
    Estimate e = saved;
    e.rName = u"둘째 담당"_qs;
    const Watched w = saveWatched(e, true);
    std::printf("[ figure ] locked estimate: 취소 ended the save after %lld ms\n", qlonglong(w.waitedMs));

    EXPECT_TRUE(w.sawNotice);
    EXPECT_LT(w.waitedMs, 3000);
    EXPECT_EQ(w.result.stop, StatementStop::Cancelled);
    const QString text = StoreFailureText(w.result, u"저장하지 못했습니다."_qs);
    EXPECT_TRUE(text.contains(u"취소"_qs)) << text.toStdString();
    EXPECT_TRUE(messages.seen.empty());
    // KILL QUERY stopped the statement; the session itself lives on.
    EXPECT_EQ(MainConnection()->thread_id(), session);

    release();
    EXPECT_EQ(storedName(), u"첫 담당"_qs);
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    EXPECT_EQ(storedName(), u"둘째 담당"_qs);
    EXPECT_EQ(count(*admin, name), 1);
}

struct FrozenCase
{
    const char *name;
    int readTimeout;
    bool clickCancel;
    StatementStop stop;
    qint64 minMs, maxMs;
};

class FrozenServerSaveTest : public testing::TestWithParam<FrozenCase>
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
        admin = server->Admin(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin);
        Exec(*admin, u"DELETE FROM estimate_master WHERE estim_r_printname LIKE '대기시험%'"_qs);
        Ini::Write(home.SitePath(), u"InhouseDB"_qs, u"Port"_qs, QString::number(server->Port()));
        for (const char *key : {"ReadTimeout", "WriteTimeout"})
            Ini::Write(home.SitePath(), u"Database"_qs, QString::fromLatin1(key),
                       QString::number(GetParam().readTimeout));
        ASSERT_TRUE(Connect(u"kimsy"_qs));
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

testenv::PrivateServer *FrozenServerSaveTest::server = nullptr;

// A server that stopped answering froze the window for as long as it was
// silent (60 s measured, no limit), and 취소 must still end the wait when the
// server cannot even take KILL QUERY.
TEST_P(FrozenServerSaveTest, TheWaitEndsWithOneMessageAndTheNextSaveGoesThroughOnce)
{
    const FrozenCase &c = GetParam();
    const QString name = u"대기시험 "_qs + QString::fromLatin1(c.name);
    Estimate e = draft(name);
    ASSERT_TRUE(SaveEstimate(e, u"kimsy"_qs).ok());
    e.rName = u"둘째 담당"_qs;

    server->Freeze();
    const Watched w = saveWatched(e, c.clickCancel);
    server->Resume();
    std::printf("[ figure ] frozen server, %s: save ended after %lld ms\n", c.name, qlonglong(w.waitedMs));

    EXPECT_TRUE(w.sawNotice);
    EXPECT_GE(w.waitedMs, c.minMs);
    EXPECT_LT(w.waitedMs, c.maxMs);
    EXPECT_FALSE(w.result.ok());
    EXPECT_EQ(w.result.stop, c.stop);
    const QString text = StoreFailureText(w.result, u"저장하지 못했습니다."_qs);
    EXPECT_TRUE(text.contains(StatementStopText(w.result.errorNumber, c.stop))) << text.toStdString();
    EXPECT_TRUE(messages.seen.empty());

    // Awake again: the next save reconnects and stores the estimate once.
    const StoreResult again = SaveEstimate(e, u"kimsy"_qs);
    ASSERT_TRUE(again.ok()) << StoreFailureText(again, QString()).toStdString();
    EXPECT_EQ(count(*admin, name), 1);
    EXPECT_EQ(Value(*admin, u"SELECT estim_r_name FROM estimate_master WHERE estim_code = %1"_qs.arg(e.code)),
              u"둘째 담당"_qs);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, FrozenServerSaveTest,
    testing::Values(FrozenCase{"TimeOut", 2, false, StatementStop::TimedOut, 1800, 3500},
                    FrozenCase{"Cancel", 30, true, StatementStop::Cancelled, 700, 6000}),
    [](const testing::TestParamInfo<FrozenCase> &info) { return std::string(info.param.name); });

} // namespace
