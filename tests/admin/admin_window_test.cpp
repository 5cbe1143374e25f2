// The administration windows driven offscreen against the test server.

#include "admindb.h"

#include "admin/frmdetail.h"
#include "admin/frmfill_save.h"
#include "admin/frmmain2.h"
#include "admin/frmuser_add.h"
#include "app/settings.h"
#include "controls/hcterm.h"
#include "controls/hctext.h"
#include "grid/modexcel.h"
#include "grid/spreadgrid.h"
#include "grid/cfppreview.h"
#include "common/previewrows.h"
#include "grid/frmspprint_preview.h"
#include "grid/modspreadprint.h"
#include "grid/spreadpreviewview.h"
#include "app/globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace admintest;

namespace {

// Runs action on the next modal window as soon as it is shown (its exec()
// is running in the caller).
void onModal(std::function<void(QWidget *)> action)
{
    // The timer has no parent and polls every 10 ms until a modal window is active, so onModal
    // must be called before the call whose exec() blocks; the action then runs inside that exec's
    // event loop.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            // Stopping before running the action keeps it from firing again while the action
            // itself spins event loops (button clicks, message boxes).
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

class WindowTest : public AdminDb
{
protected:
    void SetUp() override
    {
        AdminDb::SetUp();
        // A fatal failure in the database set-up leaves nothing to test against, so no window is
        // built.
        if (HasFatalFailure())
            return;
        w = std::make_unique<FrmMain2>();
        w->Form_Load();
        // Only the tests' own accounts.
        search(u"테스트"_qs);
        // Three is the number of seeded test accounts; the check holds only when the search
        // matched exactly those.
        ASSERT_EQ(w->spList->MaxRows(), 3);
        // Messages and notices raised by loading and the first search are cleared so each test
        // sees only its own.
        messages.seen.clear();
        notices.clear();
    }
    void TearDown() override
    {
        // The window goes before the base tear-down, while its database is still there.
        w.reset();
        AdminDb::TearDown();
    }

    void activate()
    {
        w->show();
        QApplication::setActiveWindow(w.get());
        // Key events from QTest reach the search box and grid only once the window is really
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void search(const QString &text)
    {
        w->htFind->SetText(text);
        w->btnQuery_Click();
    }
    QStringList column(int col) const
    {
        QStringList out;
        // Grid rows are 1-based, from 1 to MaxRows inclusive.
        for (int r = 1; r <= w->spList->MaxRows(); ++r)
            out << w->spList->GetText(col, r);
        return out;
    }
    // indexOf gives -1 for an id not listed, so rowOf returns 0 then; t_beta at index 1 gives row
    // 2.
    int rowOf(const QString &userid) const { return int(column(ColUserId).indexOf(userid)) + 1; }
    // The window's actions work on the active row, so selecting means moving the active cell to
    // column 1 of that row.
    void select(const QString &userid) { w->spList->SetActiveCell(1, rowOf(userid)); }
    QStringList texts() const
    {
        QStringList out;
        for (const MsgRequest &m : messages.seen)
            out << m.text;
        return out;
    }

    std::unique_ptr<FrmMain2> w;
};

TEST_F(WindowTest, TheListShowsAccountsButNeverAPassword)
{
    EXPECT_EQ(w->windowTitle(), u"OrvinEstimate Ver.1.0.1 (HOST: 127.0.0.1) [박민경]"_qs);
    EXPECT_EQ(w->objectName(), u"FrmMain"_qs);
    EXPECT_EQ(column(ColUserName), (QStringList{u"가나테스트상사"_qs, u"다라테스트(주)"_qs, u"마바테스트"_qs}));
    EXPECT_EQ(column(ColHpNo), (QStringList{u"070-4321-1111"_qs, u"070-4321-2222"_qs, u"070-4321-3333"_qs}));
    // Every password cell shows the same fixed text rather than anything stored.
    EXPECT_EQ(column(ColPassword), QStringList(3, u"설정됨"_qs));
    EXPECT_EQ(column(ColRestCnt), (QStringList{u"10"_qs, u"0"_qs, u"3"_qs}));
    EXPECT_EQ(column(ColRegDate), QStringList(3, u"2026-01-05"_qs));
    // Stored test passwords start with "pw-" (pw-alpha below), so no cell in any column may begin
    // with it.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= MailUserColumnCount; ++c)
            EXPECT_FALSE(w->spList->GetText(c, r).startsWith(u"pw-"_qs)) << r << "," << c;
    // SetCol and SetRow choose the cell that CellTypeDetail describes.
    w->spList->SetCol(ColRestCnt);
    w->spList->SetRow(1);
    const CellTypeSpec spec = w->spList->CellTypeDetail();
    EXPECT_EQ(spec.type, CellTypeValue::Number);
    EXPECT_EQ(spec.decimals, 0);
    EXPECT_TRUE(spec.separators);
    EXPECT_EQ(spec.min, -999999999999.0);
    EXPECT_EQ(spec.max, 999999999999.0);
}

TEST_F(WindowTest, EnterInTheSearchBoxSearchesAndCClearsIt)
{
    activate();
    w->htFind->SetText(QString());
    // Searching "43212222" finds only t_beta, whose number is 070-4321-2222, so the search matches
    // phone numbers without their dashes.
    QTest::keyClicks(w->htFind->txtBox(), u"43212222"_qs);
    QTest::keyClick(w->htFind->txtBox(), Qt::Key_Return);
    EXPECT_EQ(column(ColUserId), QStringList{u"t_beta"_qs});
    // Exactly one notice per completed search.
    EXPECT_EQ(notices, QStringList{u"조회 완료 하였습니다./T500"_qs});
    w->btnClear->click();
    EXPECT_EQ(w->htFind->Text(), QString());
    // Clear also returns the focus to the search box for the next search text.
    EXPECT_TRUE(w->htFind->txtBox()->hasFocus());
}

TEST_F(WindowTest, FunctionKeysWorkFromTheSearchBoxAndTheGrid)
{
    activate();
    // F3 in the search box tops up the selected account; Escape closes the window.
    select(u"t_beta"_qs);
    bool opened = false;
    // Armed before F3, so it catches the top-up window the key opens; closing it ends that exec()
    // and lets keyClick return.
    onModal([&opened](QWidget *modal) {
        opened = qobject_cast<FrmFill_Save *>(modal) != nullptr;
        modal->close();
    });
    QTest::keyClick(w->htFind->txtBox(), Qt::Key_F3);
    EXPECT_TRUE(opened);
    // F5 in the grid searches.
    notices.clear();
    // Sent to the grid rather than the search box, to show both take the function keys.
    QTest::keyClick(w->spList, Qt::Key_F5);
    EXPECT_EQ(notices, QStringList{u"조회 완료 하였습니다./T500"_qs});
}

TEST_F(WindowTest, NothingSelectedIsToldPerAction)
{
    activate();
    // A search that matches nothing leaves the grid with no rows, so no account is selected.
    search(u"아무도없는검색어"_qs);
    ASSERT_EQ(w->spList->MaxRows(), 0);
    messages.seen.clear();
    // Each of the three actions reports its own message and opens nothing; the ledger stays null.
    w->btnEdit_Click();
    w->btnFill_Click();
    w->btnDetail_Click();
    EXPECT_EQ(texts(), (QStringList{u"먼저 그리드에서 수정할 자료를 선택하세요."_qs,
                                    u"먼저 유저내역에서 충전 할 유저를 선택 하세요."_qs,
                                    u"먼저 그리드에서 내역 확인 할 유저를 선택 하세요."_qs}));
    // After the messages the focus is back on the grid.
    EXPECT_TRUE(w->spList->hasFocus());
    EXPECT_EQ(w->Detail(), nullptr);
}

TEST_F(WindowTest, RequiredFieldsAreCheckedInOrder)
{
    FrmUser_Add add(w.get());
    add.SetFormMode(1, w.get(), 0);
    EXPECT_EQ(add.windowTitle(), u"고객등록 - 『신규등록』"_qs);
    // btnSave_Click is called without exec(), and each call stops at the first empty required
    // field, checked in the order name, ID, password.
    add.btnSave_Click();
    add.htField[FrmUser_Add::FieldUserName]->SetText(u"순서상사"_qs);
    add.btnSave_Click();
    add.htField[FrmUser_Add::FieldUserId]->SetText(u"t_order"_qs);
    add.btnSave_Click();
    EXPECT_EQ(texts(), (QStringList{u"[상호]은(는) 필수 입력 사항입니다."_qs, u"[ID]은(는) 필수 입력 사항입니다."_qs,
                                    u"[PW]은(는) 필수 입력 사항입니다."_qs}));
    for (const MsgRequest &m : messages.seen)
        EXPECT_EQ(m.title, u"필수입력"_qs);
    // 0 means no account with that id was stored.
    EXPECT_EQ(CodeOf(u"t_order"_qs), 0);
}

TEST_F(WindowTest, ANewAccountJoinsTheListWithTodayAndNoCredits)
{
    // A stored "1" makes the window open with the continue box ticked; the window writes the box's
    // state back, so after it is unticked the setting reads "0".
    SaveSetting(g_sAppTitle, u"Config"_qs, u"FRMUSER_ADD_CHKCUNTINUE"_qs, u"1"_qs);
    onModal([this](QWidget *modal) {
        auto *add = qobject_cast<FrmUser_Add *>(modal);
        ASSERT_TRUE(add);
        EXPECT_TRUE(add->chkContinue->isChecked());
        add->htField[FrmUser_Add::FieldUserName]->SetText(u"새테스트상사"_qs);
        add->htField[FrmUser_Add::FieldUserId]->SetText(u"t_new"_qs);
        add->htField[FrmUser_Add::FieldPassword]->SetText(u"secret-1"_qs);
        add->htField[FrmUser_Add::FieldHpNo]->SetText(u"02-1234-5678"_qs);
        // Saving with continue ticked keeps the window open and clears its fields for the next
        // account.
        add->btnSave->click();
        // "계속 등록하기": the window stays, empty, for the next account.
        EXPECT_TRUE(add->isVisible());
        EXPECT_EQ(add->htField[FrmUser_Add::FieldUserName]->Text(), QString());
        EXPECT_EQ(add->htField[FrmUser_Add::FieldPassword]->Text(), QString());
        add->chkContinue->setChecked(false);
        add->htField[FrmUser_Add::FieldUserName]->SetText(u"둘째테스트"_qs);
        add->htField[FrmUser_Add::FieldUserId]->SetText(u"t_new2"_qs);
        add->htField[FrmUser_Add::FieldPassword]->SetText(u"secret-2"_qs);
        // Saving with continue unticked closes the window, ending the exec() inside btnAdd_Click.
        add->btnSave->click();
    });
    w->btnAdd_Click();

    EXPECT_EQ(GetSetting(g_sAppTitle, u"Config"_qs, u"FRMUSER_ADD_CHKCUNTINUE"_qs), u"0"_qs);
    // Three seeded accounts plus the two just added.
    ASSERT_EQ(w->spList->MaxRows(), 5);
    const int row = rowOf(u"t_new"_qs);
    ASSERT_GT(row, 0);
    EXPECT_EQ(w->spList->GetText(ColUserName, row), u"새테스트상사"_qs);
    EXPECT_EQ(w->spList->GetText(ColHpNo, row), u"02-1234-5678"_qs);
    EXPECT_EQ(w->spList->GetText(ColRegDate, row), Today());
    EXPECT_EQ(w->spList->GetText(ColRestCnt, row), u"0"_qs);
    EXPECT_EQ(w->spList->GetText(ColPassword, row), u"설정됨"_qs);
    EXPECT_EQ(w->spList->GetText(ColCode, row), QString::number(CodeOf(u"t_new"_qs)));
    // After the window closes, the active row is the last account saved.
    EXPECT_EQ(w->spList->ActiveRow(), rowOf(u"t_new2"_qs));
    // CONCAT_WS joins with '|', and regdate = CURDATE() gives 1 when the account was registered
    // today.
    EXPECT_EQ(Value(*root, u"SELECT CONCAT_WS('|', hpno, userpw, restcnt, regdate = CURDATE()) FROM emailuser"
                            " WHERE userid = 't_new'"_qs),
              u"02-1234-5678|secret-1|0|1"_qs);
    // One notice for each of the two saves.
    EXPECT_EQ(notices, (QStringList{u"자료가 저장되었습니다./T500"_qs, u"자료가 저장되었습니다./T500"_qs}));
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(WindowTest, TheEditWindowNeverShowsThePasswordAndRefusesAnotherAccountsId)
{
    select(u"t_alpha"_qs);
    onModal([this](QWidget *modal) {
        auto *edit = qobject_cast<FrmUser_Add *>(modal);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->windowTitle(), u"고객등록 - 『수정』"_qs);
        EXPECT_EQ(edit->htField[FrmUser_Add::FieldUserId]->Text(), u"t_alpha"_qs);
        // A password is stored for t_alpha, yet the field opens empty.
        EXPECT_EQ(edit->htField[FrmUser_Add::FieldPassword]->Text(), QString());
        EXPECT_FALSE(edit->chkContinue->isEnabled());

        // Taking another account's id is refused with a message, and the window stays open.
        edit->htField[FrmUser_Add::FieldUserId]->SetText(u"t_beta"_qs);
        edit->btnSave->click();
        EXPECT_EQ(texts(), QStringList{u"[t_beta]은(는) 이미 사용중인 ID입니다."_qs});
        EXPECT_TRUE(edit->isVisible());

        // Its own id again, a new memo, the password left empty.
        edit->htField[FrmUser_Add::FieldUserId]->SetText(u"t_alpha"_qs);
        edit->htField[FrmUser_Add::FieldBigo]->SetText(u"메모 수정"_qs);
        // Saved with the password field empty, the stored password stays as it was, as the query
        // below confirms.
        edit->btnSave->click();
    });
    // The double-click opens the edit window modally; the onModal action above drives it and
    // closes it.
    emit w->spList->DblClick(1, rowOf(u"t_alpha"_qs)); // double-clicking a row edits it

    const int row = rowOf(u"t_alpha"_qs);
    EXPECT_EQ(w->spList->ActiveRow(), row);
    EXPECT_EQ(w->spList->GetText(ColBigo, row), u"메모 수정"_qs);
    EXPECT_EQ(w->spList->GetText(ColRestCnt, row), u"10"_qs);
    EXPECT_EQ(w->spList->GetText(ColPassword, row), u"설정됨"_qs);
    EXPECT_EQ(Value(*root, u"SELECT CONCAT(bigo, '|', userpw) FROM emailuser WHERE userid = 't_alpha'"_qs),
              u"메모 수정|pw-alpha"_qs);
    // Only the duplicate-id message was raised.
    EXPECT_EQ(messages.seen.size(), 1u);
}

TEST_F(WindowTest, ATopUpRaisesTheListedCredits)
{
    select(u"t_alpha"_qs);
    onModal([](QWidget *modal) {
        auto *fill = qobject_cast<FrmFill_Save *>(modal);
        ASSERT_TRUE(fill);
        EXPECT_EQ(fill->windowTitle(), u"등록 - 『신규등록』"_qs);
        EXPECT_EQ(fill->txtName->Text(), u"가나테스트상사"_qs);
        EXPECT_EQ(fill->txtUserId->Text(), u"t_alpha"_qs);
        EXPECT_TRUE(fill->txtName->Locked());
        // A price with a thousands separator is accepted and stored as 5000.
        fill->txtPrice->SetText(u"5,000"_qs);
        fill->txtCount->SetText(u"5"_qs);
        fill->btnSave->click();
    });
    w->btnFill_Click();
    const long alpha = CodeOf(u"t_alpha"_qs);
    // 10 credits before plus 5 topped up gives 15.
    EXPECT_EQ(w->spList->GetText(ColRestCnt, rowOf(u"t_alpha"_qs)), u"15"_qs);
    EXPECT_EQ(RestOf(alpha), 15);
    EXPECT_EQ(Value(*root, u"SELECT CONCAT(inprice, '|', appcnt) FROM emaillog WHERE ucode = %1"_qs.arg(alpha)),
              u"5000|5"_qs);
    EXPECT_EQ(notices, QStringList{u"자료가 저장되었습니다./T500"_qs});
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(WindowTest, TopUpValuesThatAreNotWholeNumbersAreRefused)
{
    const long alpha = CodeOf(u"t_alpha"_qs);
    FrmFill_Save fill(w.get());
    fill.SetFormMode(alpha, u"가나테스트상사"_qs, u"t_alpha"_qs, 1, w.get());
    struct Case
    {
        const char16_t *price, *count, *message;
    };
    // A count of zero or nothing fails on the count; a price that is not a whole number fails on
    // the price even when the count is valid.
    for (const Case &c : {Case{u"1000", u"0", u"충전 건수를 정확히 입력하세요."},
                          Case{u"1000", u"", u"충전 건수를 정확히 입력하세요."},
                          Case{u"1; DROP", u"5", u"입금액을 정확히 입력하세요."},
                          Case{u"abc", u"5", u"입금액을 정확히 입력하세요."}}) {
        messages.seen.clear();
        // Pasted text reaches the box as it stands.
        fill.txtPrice->txtBox()->setText(QString::fromUtf16(c.price));
        fill.txtCount->txtBox()->setText(QString::fromUtf16(c.count));
        fill.btnSave_Click();
        EXPECT_EQ(texts(), QStringList{QString::fromUtf16(c.message)})
            << QString::fromUtf16(c.price).toStdString() << " / " << QString::fromUtf16(c.count).toStdString();
    }
    // After every refused case nothing is saved: no ledger row, and the credits stay at 10.
    EXPECT_FALSE(fill.m_bSaved);
    EXPECT_EQ(LedgerRows(alpha), 0);
    EXPECT_EQ(RestOf(alpha), 10);
}

TEST_F(WindowTest, ATopUpForARemovedAccountLeavesNoLedgerRow)
{
    const long beta = CodeOf(u"t_beta"_qs);
    FrmFill_Save fill(w.get());
    fill.SetFormMode(beta, u"다라테스트(주)"_qs, u"t_beta"_qs, 1, w.get());
    // The price is left unset; only the count is given.
    fill.txtCount->SetText(u"5"_qs);
    // Deleting the account after the window is set up makes the save fail on the server side, with
    // a message and no notice.
    Exec(*root, u"DELETE FROM emailuser WHERE code = %1"_qs.arg(beta));
    fill.btnSave_Click();
    EXPECT_EQ(texts(), QStringList{u"데이터 처리중 문제가 발생하였습니다. 다시 처리하여 주시기 바랍니다."_qs});
    EXPECT_FALSE(fill.m_bSaved);
    EXPECT_EQ(LedgerRows(beta), 0);
    EXPECT_TRUE(notices.isEmpty());
}

class LedgerTest : public WindowTest
{
protected:
    // Five ledger entries are added for t_alpha; the 2025 one lies outside the period openLedger
    // sets, so four are listed.
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        alpha = CodeOf(u"t_alpha"_qs);
        struct Entry
        {
            const char *date, *time;
            int gubun, price, count;
            const char *bigo;
        };
        for (const Entry &e : {Entry{"2025-06-01", "10:00", 1, 10000, 10, "오래된 충전"},
                               Entry{"2026-05-01", "08:00", 1, 20000, 20, ""},
                               Entry{"2026-03-02", "14:10", 0, 0, 4, "발송"},
                               Entry{"2026-03-02", "09:30", 1, 50000, 50, "충전 A"},
                               Entry{"2026-04-15", "11:00", 0, 0, 7, "발송 B"}})
            Exec(*root, u"INSERT INTO emaillog (regdate, regtime, gubun, inprice, appcnt, ucode, recuserid, recusername,"
                         " bigo) VALUES ('%1', '%2', %3, %4, %5, %6, 't_alpha', '가나테스트상사', '%7')"_qs
                            .arg(QString::fromUtf8(e.date), QString::fromUtf8(e.time), QString::number(e.gubun),
                                 QString::number(e.price), QString::number(e.count), QString::number(alpha),
                                 QString::fromUtf8(e.bigo)));
        // Documents are recorded instead of opened, and the hook reports success.
        SetOpenDocumentHook([this](const QString &path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override
    {
        // Cleared so later tests open documents normally again.
        SetOpenDocumentHook(nullptr);
        WindowTest::TearDown();
    }
    FrmDetail *openLedger()
    {
        select(u"t_alpha"_qs);
        w->btnDetail_Click();
        FrmDetail *d = w->Detail();
        if (d) {
            // SetText1 and SetText2 set the start and end of the period.
            d->htDate->SetText1(u"2026-01-01"_qs);
            d->htDate->SetText2(u"2026-12-31"_qs);
        }
        return d;
    }
    QStringList ledger(FrmDetail *d, int kind)
    {
        // Checking the kind's option button before the query selects what the query lists.
        d->OptGubun[size_t(kind)]->setChecked(true);
        d->btnQuery_Click();
        QStringList rows;
        for (int r = 1; r <= d->spList->MaxRows(); ++r) {
            QStringList cells;
            // Each row becomes its cells from LogColDate to LogColBigo joined with '|'.
            for (int c = LogColDate; c <= LogColBigo; ++c)
                cells << d->spList->GetText(c, r);
            rows << cells.join(u'|');
        }
        return rows;
    }

    long alpha = 0;
    QStringList opened;
};

TEST_F(LedgerTest, FilteredByKindAndPeriod)
{
    FrmDetail *d = openLedger();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), u"[가나테스트상사] 충전 & 사용 내역"_qs);
    const QStringList all = ledger(d, LedgerAll);
    // Rows come ordered by date and time, not by insert order: 09:30 precedes 14:10 on 2026-03-02.
    EXPECT_EQ(all, (QStringList{u"2026-03-02|09:30|충전|50|50000|가나테스트상사|충전 A"_qs,
                                u"2026-03-02|14:10|사용|4|0|가나테스트상사|발송"_qs,
                                u"2026-04-15|11:00|사용|7|0|가나테스트상사|발송 B"_qs,
                                u"2026-05-01|08:00|충전|20|20000|가나테스트상사|"_qs}));
    EXPECT_EQ(ledger(d, LedgerTopUps), (QStringList{all[0], all[3]}));
    EXPECT_EQ(ledger(d, LedgerUses), (QStringList{all[1], all[2]}));
    d->htDate->SetText1(u"2026-03-03"_qs);
    d->htDate->SetText2(u"2026-04-30"_qs);
    // Narrowing the period to 03-03 to 04-30 leaves only the 04-15 entry.
    EXPECT_EQ(ledger(d, LedgerAll), QStringList{all[2]});
    EXPECT_EQ(notices.last(), u"조회 완료 하였습니다./T500"_qs);

    // 인쇄: the ledger in the grid print preview, with the window's arguments.
    ASSERT_TRUE(d->btnPrint->isEnabled());
    FpPreview()->SetAppName(u"OrvinEstimate"_qs);
    // Printing through the preview puts out as many rows as the grid holds.
    EXPECT_EQ(RowsPrintedThroughPreview(d->btnPrint), d->spList->MaxRows());
    const SpreadPrintSettings &ps = d->spList->PrintSettings();
    EXPECT_EQ(ps.header, SpreadHeaderText(d->windowTitle(), g_sCompanyName, QString(), 16));
    EXPECT_EQ(ps.footer, QString());
    EXPECT_EQ((std::vector<int>{ps.marginLeft, ps.marginRight, ps.marginTop, ps.marginBottom}),
              (std::vector<int>{432, 288, 720, 720}));
    EXPECT_EQ(PrintState().regKey, u"FrmDetail"_qs);
    // Releases the preview object taken by FpPreview above.
    ReleaseFpPreview();
}

TEST_F(LedgerTest, TheExcelButtonWritesTheLedgerWithItsHeadings)
{
    FrmDetail *d = openLedger();
    ASSERT_TRUE(d);
    ledger(d, LedgerAll);
    messages.seen.clear();
    d->btnExcel->click();
    ASSERT_EQ(opened.size(), 1);
    // The exported file lies under ExpExcel in the test home and begins with "Exp".
    EXPECT_TRUE(opened[0].startsWith(home.File(u"ExpExcel/Exp"_qs))) << opened[0].toStdString();
    EXPECT_EQ(texts(), QStringList{u"엑셀로 자료를 내보내기 하시겠습니까?"_qs});

    QProcess p;
    // The script prints the workbook as JSON; the test waits up to 60 s for it.
    p.start(u"/usr/bin/python3"_qs, {testenv::SourceDir() + u"/tests/common/read_xlsx.py"_qs, opened[0]});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QJsonArray cells = QJsonDocument::fromJson(p.readAllStandardOutput())
                                 .object()[u"sheets"_qs][0][u"cells"_qs]
                                 .toArray();
    QStringList firstTwoRows;
    for (const QJsonValue &c : cells)
        if (c[u"row"_qs].toInt() <= 2)
            firstTwoRows << c[u"value"_qs].toVariant().toString();
    EXPECT_EQ(firstTwoRows, (QStringList{u"일    자"_qs, u"시  간"_qs, u"구  분"_qs, u"건    수"_qs, u"금    액"_qs,
                                         u"상    호"_qs, u"메    모"_qs, u"IDX"_qs, u"2026-03-02"_qs, u"09:30"_qs,
                                         u"충전"_qs, u"50"_qs, u"50000"_qs, u"가나테스트상사"_qs, u"충전 A"_qs,
                                         d->spList->GetText(LogColIdx, 1)}));
}

TEST_F(LedgerTest, ClosingTheListSavesItsLayoutClosesTheLedgerAndEndsTheProgram)
{
    w->show();
    FrmDetail *d = openLedger();
    ASSERT_TRUE(d && d->isVisible());
    // Closing the list emits closed once, hides the open ledger and writes a layout file for each
    // of the two windows.
    QSignalSpy closed(w.get(), &FrmMain2::closed);
    w->BtnClose->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(QFile::exists(home.File(u"FormIni/FrmMain.ini"_qs)));
    EXPECT_TRUE(QFile::exists(home.File(u"FormIni/FrmDetail.ini"_qs)));
}

} // namespace
