// The estimate list window against the private test server.

#include "estimatedb.h"

#include "core/estimaterecords.h"
#include "estimate/frmmain_admin.h"
#include "estimate/frmmain_sub.h"

#include "app/appservices.h"
#include "app/settings.h"
#include "controls/hcterm.h"
#include "controls/hctext.h"
#include "grid/cfppreview.h"
#include "common/previewrows.h"
#include "grid/frmspprint_preview.h"
#include "grid/spreadpreviewview.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"

#include "app/serverwait.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace estimatetest;

namespace {

// Each test starts from a known server state: SetUp removes the 1998 rows and those carrying
// today's serial prefix, seeds March and April 1998 through the admin connection, then connects
// the program's own service layer as t_me and loads the list window.
class ListWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin) << "test server not reachable";
        // Today's date in the serial's own form, year-monthday, which prefixes every estimate
        // numbered today.
        today = Value(*admin, u"SELECT DATE_FORMAT(CURDATE(), '%Y-%m%d')"_qs);
        // The second pattern becomes today's prefix followed by %, so copies and new estimates
        // from earlier runs are removed and the next one made today is numbered 0001, as the copy
        // and add tests expect.
        Exec(*admin, u"DELETE FROM estimate_master WHERE estim_serial LIKE '1998-%' OR estim_serial LIKE '%1%'"_qs
                         .arg(today));
        // March 1998: one estimate per state and author; April: 60 of one day.
        struct Row
        {
            const char *serial, *date, *state, *author, *name;
            double total;
        };
        // Two estimates per author, with states empty, 발행 and 계약; t_me owns the first two, so
        // state and delete tests can act on both own and foreign rows.
        for (const Row &r : {Row{"1998-03010001", "1998-03-01", "", "t_me", "빈상태상사", 1000},
                             Row{"1998-03020001", "1998-03-02", "발행", "t_me", "발행상사", 2000},
                             Row{"1998-03020002", "1998-03-02", "계약", "t_other", "계약상사", 1000},
                             Row{"1998-03100001", "1998-03-10", "", "t_other", "남의빈상태", 3000}})
            Exec(*admin, InsertEstimateSql(QString::fromUtf8(r.serial), QString::fromUtf8(r.date),
                                           QString::fromUtf8(r.state), QString::fromUtf8(r.author),
                                           QString::fromUtf8(r.name), r.total));
        // One detail line on the 계약 estimate, so the copy test can check that details are copied
        // along.
        Exec(*admin, u"INSERT INTO estimate_detail (estim_code, estid_name, estid_total) SELECT estim_code, '품목',"
                      " 1000 FROM estimate_master WHERE estim_serial = '1998-03020002'"_qs);
        // seq_1_to_60 yields the numbers 1 to 60: sixty 발행 estimates of 1998-04-01 with serials
        // ending 0001 to 0060 and totals equal to their number, for the limit test.
        Exec(*admin, u"INSERT INTO estimate_master (estim_serial, estim_date, estim_state, estim_insemp, estim_total)"
                      " SELECT CONCAT('1998-0401', LPAD(seq, 4, '0')), '1998-04-01', '발행', 't_other', seq"
                      " FROM seq_1_to_60"_qs);

        ASSERT_TRUE(Connect(u"t_me"_qs));
        // Notices are collected here instead of starting a process; the lambda captures this, so
        // TearDown removes it before the fixture goes away.
        SetFloatMsgLauncher([this](const QString &, const QString &parameters) {
            notices << parameters;
            return true;
        });
        ResetFloatMsgLookup();
        QFile::copy(QCoreApplication::applicationFilePath(), home.File(u"FloatMsg"_qs)); // any file will do

        w = std::make_unique<FrmMain_Admin>();
        w->Form_Load();
        // Loading must show no message box, so later tests count messages from zero.
        ASSERT_TRUE(messages.seen.empty());
    }
    void TearDown() override
    {
        // The window is destroyed while launcher and connection still exist; then the launcher
        // holding this is removed and the connection closed.
        w.reset();
        SetFloatMsgLauncher(nullptr);
        DBClose();
    }

    // A search of March 1998 (or all days).
    void search(bool ignorePeriod = false)
    {
        // Checking chkSel drops the date period from the search, as SerialPrefixAndAmount shows.
        w->chkSel->setChecked(ignorePeriod);
        w->mbDate->SetText1(u"1998-03-01"_qs);
        w->mbDate->SetText2(u"1998-03-31"_qs);
        w->QueryList(-1, -1);
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r <= w->spList->MaxRows(); ++r)
            out << w->spList->GetText(col, r);
        return out;
    }
    // Row of the serial in column 3, counted from 1, or 0 when absent, since indexOf gives -1.
    int rowOf(const QString &serial) const
    {
        return int(column(3).indexOf(serial)) + 1;
    }
    // Reads a counter of the service layer's own session, so comparing it before and after an
    // action shows whether the window sent any UPDATE or DELETE.
    long sessionCount(const char *statement)
    {
        return GetSQLValue(u"SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = '%1'"_qs
                               .arg(QLatin1String(statement)))
            .toLong();
    }
    // Reads through the admin connection, apart from the window's, so it shows what is stored
    // rather than what the grid holds.
    QString stateInDb(const QString &serial)
    {
        return Value(*admin, u"SELECT estim_state FROM estimate_master WHERE estim_serial = '%1'"_qs.arg(serial));
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
    std::unique_ptr<FrmMain_Admin> w;
    QString today;
    QStringList notices;
};

// Columns 1, 2, 6 and 13 are hidden; the other tests read the author from column 2, the serial
// from 3, the total from 14 and the state from 16.
TEST_F(ListWindowTest, CaptionAndGridLayout)
{
    EXPECT_TRUE(w->windowTitle().startsWith(u"사내견적서"_qs + VersionCaption(QStringLiteral(ORVIN_VERSION))))
        << w->windowTitle().toStdString();
    EXPECT_TRUE(w->windowTitle().contains(u" (HOST: "_qs + g_sInhouseDBHost + u")"_qs));
    EXPECT_EQ(w->spList->MaxCols(), 17);
    EXPECT_EQ(w->spList->GetText(16, 0), u"결    과"_qs);
    for (int c : {1, 2, 6, 13}) {
        w->spList->SetCol(c);
        EXPECT_TRUE(w->spList->ColHidden()) << c;
    }
}

// 인쇄 F7 hands the list to the print preview with the window's caption as
// title, the company at the left, the list's margins and no footer.
TEST_F(ListWindowTest, PrintOpensThePreviewOfTheListWithItsArguments)
{
    search();
    ASSERT_TRUE(w->btnPrint->isEnabled());
    FpPreview()->SetAppName(u"OrvinEstimate"_qs);
    // Every row of the grid must reach the preview.
    EXPECT_EQ(RowsPrintedThroughPreview(w->btnPrint), w->spList->MaxRows());
    const SpreadPrintSettings &ps = w->spList->PrintSettings();
    EXPECT_EQ(ps.header, SpreadHeaderText(w->windowTitle(), g_sCompanyName, QString(), 16));
    EXPECT_EQ(ps.footer, QString());
    EXPECT_EQ((std::vector<int>{ps.marginLeft, ps.marginRight, ps.marginTop, ps.marginBottom}),
              (std::vector<int>{432, 288, 720, 720}));
    EXPECT_EQ(ps.orientation, 1);
    EXPECT_EQ(PrintState().regKey, u"FrmMain_Admin"_qs);
    EXPECT_EQ(PrintState().scalingAllowed, 1);
    EXPECT_TRUE(messages.seen.empty());
    ReleaseFpPreview();
}

TEST_F(ListWindowTest, StatesAndPeriod)
{
    search();
    EXPECT_EQ(column(3), (QStringList{u"1998-03100001"_qs, u"1998-03020002"_qs, u"1998-03020001"_qs,
                                      u"1998-03010001"_qs})); // highest serial first
    EXPECT_EQ(column(16), (QStringList{QString(), u"계약"_qs, u"발행"_qs, QString()}));
    // Row 2 is the 계약 estimate, whose state shows in red; the long search test checks that 발행 does
    // not.
    w->spList->SetCol(16);
    w->spList->SetRow(2);
    EXPECT_EQ(w->spList->ForeColor(), kColorRed);

    // With these two boxes off only the estimates without a state remain.
    w->chkState[0]->setChecked(false);
    w->chkState[1]->setChecked(false);
    search();
    EXPECT_EQ(column(3), (QStringList{u"1998-03100001"_qs, u"1998-03010001"_qs}));
    EXPECT_EQ(column(16), (QStringList{QString(), QString()}));
    // The options are remembered for the next opening.
    EXPECT_EQ(GetSetting(g_sAppTitle, u"검색조건"_qs, u"발행건만"_qs), u"0"_qs);
    // A second window loads the saved choices and comes up with the first state box cleared.
    FrmMain_Admin again;
    again.Form_Load();
    EXPECT_FALSE(again.chkState[0]->isChecked());
    EXPECT_TRUE(again.chkLimit->isChecked());
}

TEST_F(ListWindowTest, SerialPrefixAndAmount)
{
    // txtInput[0] filters by serial prefix: 1998-0302 matches the two estimates of 2 March.
    w->txtInput[0]->SetText(u"1998-0302"_qs);
    search();
    EXPECT_EQ(column(3), (QStringList{u"1998-03020002"_qs, u"1998-03020001"_qs}));

    // With the start moved to 5 March both 2 March estimates fall outside the period.
    w->mbDate->SetText1(u"1998-03-05"_qs); // the period still applies...
    w->QueryList(-1, -1);
    EXPECT_EQ(w->spList->MaxRows(), 0);
    w->chkSel->setChecked(true); // ...unless it is ignored
    w->QueryList(-1, -1);
    EXPECT_EQ(w->spList->MaxRows(), 2);

    w->txtInput[0]->SetText(QString());
    // The amount box keeps estimates whose total equals it: 1000 leaves the two rows of 1000 and
    // drops 2000 and 3000.
    w->txtInput[6]->SetText(u"0"_qs);
    search();
    EXPECT_EQ(w->spList->MaxRows(), 4); // 0 adds no condition
    w->txtInput[6]->SetText(u"1000"_qs);
    search();
    EXPECT_EQ(column(3), (QStringList{u"1998-03020002"_qs, u"1998-03010001"_qs}));
}

// Regression: the amount columns, limited like typed cells, showed
// 99,999,999.99 for every larger estimate; they show what the columns hold.
TEST_F(ListWindowTest, AmountsShowTheColumnsWholeRange)
{
    // Both totals are far above 99,999,999.99; the grid must keep the stored text and display it
    // as Amount formats it.
    const std::pair<QString, QString> stored[] = {{u"1998-03010001"_qs, u"9999999999999999.99"_qs},
                                                  {u"1998-03020001"_qs, u"9876543210987654.32"_qs}};
    for (const auto &[serial, total] : stored)
        Exec(*admin, u"UPDATE estimate_master SET estim_total = %1 WHERE estim_serial = '%2'"_qs.arg(total, serial));
    search();
    for (const auto &[serial, total] : stored) {
        const int row = rowOf(serial);
        ASSERT_GT(row, 0) << serial.toStdString();
        EXPECT_EQ(w->spList->GetText(14, row), total);
        EXPECT_EQ(w->spList->Model()->DisplayText(14, row), Amount::Parse(total)->DisplayText());
    }
}

// The backslash reached LIKE as its escape character: searching for it found nothing.
TEST_F(ListWindowTest, SearchForABackslashFindsIt)
{
    // A recipient name containing a backslash; the backslash alone or with its neighbours must
    // find exactly this row, so it reaches LIKE as a plain character.
    Exec(*admin, InsertEstimateSql(u"1998-03150001"_qs, u"1998-03-15"_qs, QString(), u"t_me"_qs, u"역삼\\지점"_qs, 500));
    for (const QString &text : {u"\\"_qs, u"역삼\\지"_qs}) {
        w->txtInput[1]->SetText(text);
        search();
        EXPECT_EQ(column(3), QStringList{u"1998-03150001"_qs}) << text.toStdString();
    }
}

// Sixty estimates of 1 April match the prefix; with limit 50 and the highest serials first, the
// grid runs from 0060 down to 0011.
TEST_F(ListWindowTest, LimitOfFiftyShowsTheHighestSerials)
{
    w->txtInput[0]->SetText(u"1998-0401"_qs);
    w->chkLimit->setChecked(true);
    w->txtLimit->SetText(u"50"_qs);
    search(true);
    ASSERT_EQ(w->spList->MaxRows(), 50);
    EXPECT_EQ(w->spList->GetText(3, 1), u"1998-04010060"_qs);
    EXPECT_EQ(w->spList->GetText(3, 50), u"1998-04010011"_qs);

    // Only a positive whole number reaches the statement.
    w->txtLimit->SetText(u"7"_qs);
    search(true);
    EXPECT_EQ(w->spList->MaxRows(), 7);
    // 0 is not a positive whole number and brings no message, yet the grid still stops at 50 rows,
    // not at the 7 used before.
    w->txtLimit->SetText(u"0"_qs);
    search(true);
    EXPECT_EQ(w->spList->MaxRows(), 50);
    EXPECT_TRUE(messages.seen.empty());

    // Without the limit all sixty rows come back.
    w->chkLimit->setChecked(false);
    search(true);
    EXPECT_EQ(w->spList->MaxRows(), 60);
}

// A search fills the grid as the rows arrive, growing it in steps: it ends
// with exactly the rows found, in order, the last one filled like the first,
// and a narrower search after a wide one leaves no rows behind.
TEST_F(ListWindowTest, ALongSearchFillsExactlyItsRows)
{
    // 2500 estimates of 1 May: odd numbers are 계약, even ones 발행, and each total equals the number,
    // so every row's cells follow from its serial.
    Exec(*admin, u"INSERT INTO estimate_master (estim_serial, estim_date, estim_state, estim_insemp, estim_s_name,"
                  " estim_total) SELECT CONCAT('1998-0501', LPAD(seq, 4, '0')), '1998-05-01',"
                  " IF(seq % 2, '계약', '발행'), 't_other', '긴목록상사', seq FROM seq_1_to_2500"_qs);
    w->txtInput[0]->SetText(u"1998-0501"_qs);
    w->chkLimit->setChecked(false);
    search(true);
    ASSERT_EQ(w->spList->MaxRows(), 2500);
    // The first and last rows, and rows on both sides of 1024 and 2048, where a grid grown in
    // steps would begin a new block.
    for (int row : {1, 1024, 1025, 2048, 2049, 2500}) {
        // Serials come highest first, so row 1 holds 2500 and row 2500 holds 1.
        const int seq = 2501 - row;
        EXPECT_EQ(w->spList->GetText(3, row), u"1998-0501%1"_qs.arg(seq, 4, 10, QLatin1Char('0'))) << row;
        EXPECT_EQ(w->spList->GetText(4, row), u"긴목록상사"_qs) << row;
        EXPECT_EQ(w->spList->GetText(14, row), u"%1.00"_qs.arg(seq)) << row;
        EXPECT_EQ(w->spList->GetText(16, row), seq % 2 ? u"계약"_qs : u"발행"_qs) << row;
        w->spList->SetCol(16);
        w->spList->SetRow(row);
        EXPECT_EQ(w->spList->ForeColor() == kColorRed, seq % 2 == 1) << row;
    }
    EXPECT_TRUE(messages.seen.empty());

    // The narrower prefix matches numbers 1 to 99, so 99 rows remain, ending with 0001, and none
    // of the wider search is left over.
    w->txtInput[0]->SetText(u"1998-050100"_qs);
    search(true);
    EXPECT_EQ(w->spList->MaxRows(), 99);
    EXPECT_EQ(w->spList->GetText(3, 99), u"1998-05010001"_qs);
}

TEST_F(ListWindowTest, CopyBecomesRowOneWithTodaysSerialAndTheUserAsAuthor)
{
    search();
    const int source = rowOf(u"1998-03020002"_qs);
    ASSERT_GT(source, 0);
    // The code is read before copying, because the copy is inserted as row 1 and moves the source
    // one row down.
    const long sourceCode = w->GetRowCode(source);
    w->spList->SetActiveCell(3, source);
    w->btnCopy_Click();

    // The confirmation is the only message box; the success goes to the notice launcher.
    ASSERT_EQ(messages.seen.size(), 1u); // the question
    EXPECT_EQ(messages.seen[0].text, u"현재 선택된 견적서를 복사하시겠습니까?"_qs);
    EXPECT_TRUE(messages.seen[0].plain);
    EXPECT_EQ(notices, QStringList{FloatMsgParameters(u"정상적으로 복사되었습니다."_qs, 500)});
    ASSERT_EQ(w->spList->MaxRows(), 5);
    // The copy gets today's first serial, since SetUp removed today's serials, but keeps the
    // source's date, state and recipient; its author becomes the signed-in t_me.
    EXPECT_EQ(w->spList->GetText(3, 1), today + u"0001"_qs);
    EXPECT_EQ(w->spList->GetText(5, 1), u"1998-03-02"_qs);
    EXPECT_EQ(w->spList->GetText(16, 1), u"계약"_qs);
    EXPECT_EQ(w->spList->GetText(2, 1), u"t_me"_qs);
    EXPECT_EQ(w->spList->GetText(7, 1), u"계약상사"_qs);
    EXPECT_EQ(w->spList->GetText(3, source + 1), u"1998-03020002"_qs); // the source moved down
    const long copy = w->GetRowCode(1);
    // The detail line seeded in SetUp is copied too, and estim_copycode points back at the source.
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estim_code = %1"_qs.arg(copy)), u"1"_qs);
    EXPECT_EQ(Value(*admin, u"SELECT estim_copycode FROM estimate_master WHERE estim_code = %1"_qs.arg(copy)),
              QString::number(sourceCode));
}

// On an empty grid the window says there is nothing to copy and asks no question.
TEST_F(ListWindowTest, CopyOnAnEmptyGridAsksNothing)
{
    w->mbDate->SetText1(u"1990-01-01"_qs);
    w->mbDate->SetText2(u"1990-01-01"_qs);
    w->QueryList(-1, -1);
    ASSERT_EQ(w->spList->MaxRows(), 0);
    w->btnCopy_Click();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Plain);
    EXPECT_EQ(messages.seen[0].text, u"복사 대상의 견적서가 존재하지 않습니다."_qs);
}

// On the user's own estimate each double-click on the state cell stores the next state: empty, 발행,
// 계약, then 발행 again, each with a notice and no message box.
TEST_F(ListWindowTest, StateDoubleClickCyclesOwnEstimates)
{
    search();
    const int row = rowOf(u"1998-03010001"_qs);
    w->spList_DblClick(16, row);
    EXPECT_EQ(w->spList->GetText(16, row), u"발행"_qs);
    EXPECT_EQ(stateInDb(u"1998-03010001"_qs), u"발행"_qs);
    w->spList_DblClick(16, row);
    EXPECT_EQ(stateInDb(u"1998-03010001"_qs), u"계약"_qs);
    w->spList_DblClick(16, row);
    EXPECT_EQ(stateInDb(u"1998-03010001"_qs), u"발행"_qs);
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(notices.size(), 3);
}

// An estimate of t_other: the session's UPDATE counter must not move, so the refusal comes before
// any statement is sent.
TEST_F(ListWindowTest, StateOfAnotherAuthorShowsTheMessageAndSendsNothing)
{
    search();
    const int row = rowOf(u"1998-03020002"_qs);
    const long updates = sessionCount("COM_UPDATE");
    w->spList_DblClick(16, row);
    EXPECT_EQ(sessionCount("COM_UPDATE"), updates);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, u"이미 추가된 견적서의 수정, 삭제는 본인만 가능합니다."_qs);
    EXPECT_EQ(w->spList->GetText(16, row), u"계약"_qs);
    EXPECT_EQ(stateInDb(u"1998-03020002"_qs), u"계약"_qs);
}

// Writing t_me into the hidden author cell makes the grid claim ownership; the stored row must
// still stay 계약 and the window report that nothing was saved.
TEST_F(ListWindowTest, ServerRefusesAnotherAuthorsEstimateEvenWhenTheGridIsWrong)
{
    // Guards against an author check that lives only in a grid cell.
    search();
    const int row = rowOf(u"1998-03020002"_qs);
    w->spList->SetText(2, row, u"t_me"_qs);
    w->spList_DblClick(16, row);
    EXPECT_EQ(stateInDb(u"1998-03020002"_qs), u"계약"_qs);
    EXPECT_EQ(w->spList->GetText(16, row), u"계약"_qs); // the grid keeps what is stored
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, u"수정된 내용이 없거나, 자료저장을 실패하였습니다."_qs);

    messages.seen.clear();
    w->spList->SetActiveCell(3, row);
    // Deleting the same row asks first, then warns with the row's code; the row stays in the grid
    // and on the server.
    w->RecDelete();
    ASSERT_EQ(messages.seen.size(), 2u); // the question, then the refusal
    EXPECT_EQ(messages.seen[1].kind, MsgKind::Warn);
    EXPECT_EQ(messages.seen[1].text, u"코드[%1]에 해당하는 자료를 삭제할 수 없습니다."_qs.arg(w->GetRowCode(row)));
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_serial = '1998-03020002'"_qs), u"1"_qs);
    EXPECT_EQ(w->spList->MaxRows(), 4);
}

// A state change or deletion blocked by another user's lock showed a raw
// "Error 1205" box and then the window's own refusal on top: two boxes,
// neither saying what happened.
TEST_F(ListWindowTest, AChangeBlockedByAnotherUsersLockEndsInOneMessageInWords)
{
    search();
    const int row = rowOf(u"1998-03010001"_qs);
    // The window's session waits at most one second for row locks, so the blocked change fails
    // quickly with error 1205.
    SQLExecute(u"SET SESSION innodb_lock_wait_timeout = 1"_qs);
    std::unique_ptr<cMySQL> other = testenv::AdminConnection(u"vorn_inhouse"_qs);
    ASSERT_TRUE(other);
    // A second connection holds the row in an open transaction until the ROLLBACK below.
    Exec(*other, u"START TRANSACTION"_qs);
    Exec(*other, u"SELECT estim_code FROM estimate_master WHERE estim_serial = '1998-03010001' FOR UPDATE"_qs);
    const QString lock = StatementStopText(1205, StatementStop::None);

    w->spList_DblClick(16, row);
    ASSERT_EQ(messages.seen.size(), 1u);
    // One box: the window's own refusal, a blank line, then the lock text.
    EXPECT_EQ(messages.seen[0].text, u"수정된 내용이 없거나, 자료저장을 실패하였습니다.\r\n\r\n"_qs + lock);
    EXPECT_EQ(w->spList->GetText(16, row), QString()); // the grid keeps what is stored

    messages.seen.clear();
    w->spList->SetActiveCell(3, row);
    w->RecDelete();
    ASSERT_EQ(messages.seen.size(), 2u); // the question, then one refusal
    EXPECT_TRUE(messages.seen[1].text.endsWith(lock)) << messages.seen[1].text.toStdString();
    // After the rollback the row still exists with its empty state, so neither the change nor the
    // delete got through.
    Exec(*other, u"ROLLBACK"_qs);
    EXPECT_EQ(stateInDb(u"1998-03010001"_qs), QString());
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_serial = '1998-03010001'"_qs), u"1"_qs);
}

// Regression: the search ran on the window's thread with no end while
// another user held the table, and once its rows began to arrive no notice
// or cancel reached it. It now waits with the notice, ends at the session's
// lock bound or on 취소 with one message, and leaves the grid empty.
TEST_F(ListWindowTest, ASearchHeldByATableLockEndsInOneMessageWithTheNotice)
{
    // Runs twice: once ended by a lock bound of 2 seconds, once by 취소 under a bound of 30 seconds,
    // so only the cancel can end that run within the 10 seconds checked below.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "lock bound");
        search();
        ASSERT_GT(w->spList->MaxRows(), 0);
        messages.seen.clear();
        SQLExecute(u"SET SESSION lock_wait_timeout = %1"_qs.arg(cancel ? 30 : 2));
        std::unique_ptr<cMySQL> other = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(other);
        // The write lock on the table holds back the window's SELECT until the bound passes or 취소
        // is pressed.
        Exec(*other, u"LOCK TABLES estimate_master WRITE"_qs);

        bool sawNotice = false;
        // Polls every 50 ms for the visible notice and, in the cancel run, clicks its enabled 취소
        // button; this fires only if events keep being processed while search() waits.
        QTimer watcher;
        watcher.setInterval(50);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() != QLatin1String(kServerWaitNoticeName) || !top->isVisible())
                    continue;
                sawNotice = true;
                auto *button = top->findChild<QPushButton *>(u"cmdCancel"_qs);
                if (cancel && button && button->isVisible() && button->isEnabled())
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        watcher.start();
        QElapsedTimer clock;
        clock.start();
        search();
        const qint64 waited = clock.elapsed();
        watcher.stop();
        Exec(*other, u"UNLOCK TABLES"_qs);

        EXPECT_TRUE(sawNotice);
        EXPECT_LT(waited, 10000);
        ASSERT_EQ(messages.seen.size(), 1u);
        // Both ends report error 1205, told apart only by how the statement stopped.
        EXPECT_EQ(messages.seen[0].text,
                  StatementStopText(1205, cancel ? StatementStop::Cancelled : StatementStop::None));
        // The rows shown before the blocked search are cleared, not kept.
        EXPECT_EQ(w->spList->MaxRows(), 0);

        messages.seen.clear();
        // The same connection then searches without a message and finds the four March rows.
        search(); // the connection is usable again
        EXPECT_TRUE(messages.seen.empty());
        EXPECT_EQ(column(3).size(), 4);
    }
}

TEST_F(ListWindowTest, DeleteOnAnEmptyGridSendsNothing)
{
    w->mbDate->SetText1(u"1990-01-01"_qs);
    w->mbDate->SetText2(u"1990-01-01"_qs);
    w->QueryList(-1, -1);
    ASSERT_EQ(w->spList->MaxRows(), 0);
    // No DELETE may reach the server from an empty grid.
    const long deletes = sessionCount("COM_DELETE");
    w->RecDelete();
    EXPECT_EQ(sessionCount("COM_DELETE"), deletes);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, u"먼저 그리드에서 삭제할 자료를 선택하세요."_qs);
}

TEST_F(ListWindowTest, DeleteOwnEstimateAfterYes)
{
    search();
    const int row = rowOf(u"1998-03020001"_qs);
    w->spList->SetActiveCell(3, row);
    // Answering No leaves all four rows; Yes then deletes the row on the server and in the grid,
    // with a notice instead of a box.
    messages.answer = MsgAnswer::No;
    w->RecDelete();
    EXPECT_EQ(w->spList->MaxRows(), 4);
    messages.answer = MsgAnswer::Yes;
    w->RecDelete();
    EXPECT_EQ(messages.seen.back().title, u"삭제"_qs);
    EXPECT_EQ(w->spList->MaxRows(), 3);
    EXPECT_FALSE(column(3).contains(u"1998-03020001"_qs));
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_serial = '1998-03020001'"_qs), u"0"_qs);
    EXPECT_EQ(notices, QStringList{FloatMsgParameters(u"자료를 삭제하였습니다."_qs, 500)});
}

} // namespace

namespace {

// The road of a new estimate: "추가 F2" opens the editor, the save shows the
// estimate as the list's first row at once, "수정" opens it again.
TEST_F(ListWindowTest, AddOpensTheEditorAndTheSavedEstimateLeadsTheList)
{
    // btnRecAdd->click() returns only when the modal editor closes, so the zero-delay timer runs
    // inside the editor's event loop and drives it from there.
    search();
    const int before = w->spList->MaxRows();
    const QString firstSerialBefore = w->spList->GetText(3, 1);
    g_sUserName = u"테스트"_qs;
    long saved = 0;
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<FrmMain_Sub *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        // Mode 1 is a new estimate; the edit further down opens in mode 2.
        EXPECT_EQ(editor->UpdateMode(), 1);
        editor->txtData[1]->SetText(u"목록에서 새로"_qs);
        editor->txtData[15]->SetText(u"30일"_qs);
        editor->btnRecAdd->click();
        editor->spList->SetText(2, 1, u"품목"_qs);
        editor->spList->SetText(4, 1, u"2"_qs);
        editor->spList->SetText(5, 1, u"500"_qs);
        messages.answer = MsgAnswer::Yes;
        editor->btnSave->click();
        // The first save must already give the estimate a code.
        saved = editor->Code();
        // Regression: the second save of a new estimate rewrote the list's
        // active row, which by then showed another estimate.
        editor->txtData[1]->SetText(u"목록에서 두 번째 저장"_qs);
        editor->btnSave->click();
        // No at the closing question closes without another save.
        messages.answer = MsgAnswer::No;
        editor->BtnClose->click();
    });
    w->btnRecAdd->click();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(w->spList->MaxRows(), before + 1);
    EXPECT_EQ(w->GetRowCode(1), saved);
    bool serialShown = false;
    // The serial is looked for in every column of row 1.
    for (int c = 1; c <= w->spList->MaxCols(); ++c)
        serialShown |= w->spList->GetText(c, 1) == today + u"0001"_qs;
    EXPECT_TRUE(serialShown);
    EXPECT_TRUE(column(7).contains(u"목록에서 두 번째 저장"_qs) || [&] {
        for (int c = 1; c <= w->spList->MaxCols(); ++c)
            if (w->spList->GetText(c, 1) == u"목록에서 두 번째 저장"_qs)
                return true;
        return false;
    }());
    // The second save must not write over row 2, which shows the estimate that led the list
    // before.
    EXPECT_EQ(w->spList->GetText(3, 2), firstSerialBefore); // the row below keeps its estimate
    for (const MsgRequest &m : messages.seen)
        EXPECT_FALSE(m.text.startsWith(u"수정된 내용이 없거나"_qs)) << m.text.toStdString();

    // Editing row 1 reopens the saved estimate with the second name and its one line.
    w->spList->SetActiveCell(3, 1);
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<FrmMain_Sub *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->UpdateMode(), 2);
        EXPECT_EQ(editor->txtData[1]->Text(), u"목록에서 두 번째 저장"_qs);
        EXPECT_EQ(editor->spList->MaxRows(), 1);
        messages.answer = MsgAnswer::No;
        editor->BtnClose->click();
    });
    w->btnRecEdit->click();
}

} // namespace

namespace {

// Regression: the signed-in id was kept escaped ("o''k\\x") and compared with
// the author column as typed, so a member whose id holds a quote or a
// backslash could not edit, change the state of or delete their own estimates.
TEST_F(ListWindowTest, IdWithAQuoteAndABackslashWorksOnItsOwnEstimate)
{
    // An id holding a quote and a backslash; the user row is written with the escaped id, and the
    // service layer reconnects as this user.
    const QString id = u"o'k\\x"_qs;
    Exec(*admin, u"REPLACE INTO `user` (id, password2, name, region, hidden, sale_user)"
                  " VALUES ('%1', SHA1('demo1234'), '따옴표', 1, 0, 1)"_qs.arg(EscapeSQL(id)));
    DBClose();
    ASSERT_TRUE(Connect(id));
    g_sUserName = u"따옴표"_qs;
    search();

    long code = 0;
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<FrmMain_Sub *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->txtData[1]->SetText(u"따옴표 거래처"_qs);
        editor->txtData[15]->SetText(u"30일"_qs);
        messages.answer = MsgAnswer::Yes;
        editor->btnSave->click();
        code = editor->Code();
        messages.answer = MsgAnswer::No;
        editor->BtnClose->click();
    });
    w->btnRecAdd->click();
    ASSERT_GT(code, 0);
    const QString where = u" FROM estimate_master WHERE estim_code = %1"_qs.arg(code);
    // The author column holds the id as typed, not in escaped form.
    EXPECT_EQ(Value(*admin, u"SELECT estim_insemp"_qs + where), id);

    // Edit: the editor opens it as its author's, and the change is stored.
    w->spList->SetActiveCell(3, 1);
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<FrmMain_Sub *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        // An enabled save button means the editor treats the estimate as its author's.
        EXPECT_TRUE(editor->btnSave->isEnabled());
        editor->txtData[2]->SetText(u"홍길동"_qs);
        messages.answer = MsgAnswer::Yes; // "저장 후 종료하시겠습니까?"
        editor->BtnClose->click();
    });
    w->btnRecEdit->click();
    EXPECT_EQ(Value(*admin, u"SELECT estim_r_name"_qs + where), u"홍길동"_qs);

    // The state, then the deletion.
    ASSERT_EQ(w->GetRowCode(1), code);
    // The insert statement stores a new estimate as 발행, so one double-click moves it to 계약.
    w->spList_DblClick(16, 1);
    EXPECT_EQ(Value(*admin, u"SELECT estim_state"_qs + where), u"계약"_qs);
    w->spList->SetActiveCell(3, 1);
    messages.answer = MsgAnswer::Yes;
    w->RecDelete();
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*)"_qs + where), u"0"_qs);
    // Neither the author refusal nor the nothing-saved message may appear anywhere in this run.
    for (const MsgRequest &m : messages.seen)
        EXPECT_NE(m.text, u"이미 추가된 견적서의 수정, 삭제는 본인만 가능합니다."_qs);
    for (const MsgRequest &m : messages.seen)
        EXPECT_FALSE(m.text.startsWith(u"수정된 내용이 없거나"_qs)) << m.text.toStdString();
}

// The focus stayed wherever it was when the list window became active again;
// the user starts there with a search by recipient company.
TEST_F(ListWindowTest, ActivationPutsTheFocusIntoTheRecipientSearch)
{
    // The focus is put into the grid, another window takes activation, and coming back must move
    // the focus into the inner box of txtInput[1].
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->spList->setFocus();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(QApplication::focusWidget(), w->txtInput[1]->txtBox());
}

} // namespace
