// The estimate editor against the test server, driven as the list window and
// a user would drive it.

#include "estimatedb.h"

#include "common/dbproxy.h"

#include "app/inifile.h"
#include "app/settings.h"
#include "controls/hcdateadv.h"
#include "controls/hctext.h"
#include "estimate/editorrecords.h"
#include "core/estimaterecords.h"
#include "estimate/frmclient_search.h"
#include "estimate/frmmain_sub.h"
#include "grid/modformini.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"
#include "grid/spreadmodel.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace EstimateStore;

using namespace estimatetest;

namespace {

class EditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QFile notice(home.File(u"FloatMsg"_qs)); // the notice program is looked up before it starts
        notice.open(QIODevice::WriteOnly);
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin) << "test server not reachable";
        today = Value(*admin, u"SELECT DATE_FORMAT(CURDATE(), '%Y-%m%d')"_qs);
        Exec(*admin, u"DELETE FROM estimate_master WHERE estim_serial LIKE '%1%' OR estim_r_printname LIKE '편집기%'"_qs
                         .arg(today));
        SetFloatMsgLauncher([this](const QString &, const QString &parameters) {
            notices << parameters;
            return true;
        });
        ASSERT_TRUE(Connect(u"kimsy"_qs));
        g_sUserName = u"김선영"_qs;
        g_nUserRegion = 1;
    }
    void TearDown() override
    {
        editor.reset();
        DBClose();
        SetFloatMsgLauncher(nullptr);
        ResetFloatMsgLookup();
    }

    FrmMain_Sub &open(int mode, long code = 0)
    {
        editor = std::make_unique<FrmMain_Sub>();
        editor->SetFormMode(mode, code);
        editor->show();
        return *editor;
    }

    // A line as a user fills it: name, quantity, price.
    void addLine(const QString &name, const QString &count, const QString &price)
    {
        editor->btnRecAdd->click();
        const int n = editor->spList->MaxRows();
        editor->spList->SetText(2, n, name);
        editor->spList->SetText(4, n, count);
        editor->spList->SetText(5, n, price);
    }

    void fillRecipient(const QString &name)
    {
        editor->txtData[1]->SetText(name);
        editor->txtData[15]->SetText(u"30일"_qs);
    }

    bool save()
    {
        messages.seen.clear();
        messages.answer = MsgAnswer::Yes;
        editor->btnSave->click();
        for (const MsgRequest &r : messages.seen)
            if (r.text.startsWith(u"수정된 내용이 없거나, 자료저장을 실패하였습니다."_qs))
                return false;
        return editor->UpdateMode() == 2;
    }

    QString masterValue(const QString &column)
    {
        return Value(*admin, u"SELECT %1 FROM estimate_master WHERE estim_code = %2"_qs.arg(column).arg(editor->Code()));
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
    std::unique_ptr<FrmMain_Sub> editor;
    QString today;
    QStringList notices;
};

TEST_F(EditorTest, NewEstimateShowsPresetTodayAndVatSeparate)
{
    FrmMain_Sub &e = open(1);
    EXPECT_EQ(e.txtData[8]->Text(), u"오르빈소프트(주)"_qs); // preset of the sample site
    EXPECT_EQ(e.txtData[7]->Text(), u"214-86-55021"_qs);
    EXPECT_EQ(e.txtData[11]->Text(), u"소매"_qs);
    EXPECT_EQ(e.txtData[12]->Text(), u"소프트웨어"_qs);
    EXPECT_EQ(e.txtData[13]->Text(), u"02-2108-4400"_qs); // region 1
    EXPECT_EQ(e.txtData[14]->Text(), u"김선영"_qs);
    EXPECT_EQ(e.txtData[15]->Text(), u"30일"_qs);          // from options
    EXPECT_EQ(e.txtData[25]->Text(), u"* 상기와 같이 견적서를 제출하오니 검토 후 연락 바랍니다."_qs);
    EXPECT_EQ(e.txtData[26]->Text(), u"▣ 결제계좌 : 한빛은행 301-22-118840 [예금주:오르빈소프트(주)]"_qs);
    EXPECT_EQ(e.txtData[27]->Text(), u"고객의 업무를 가볍게, 오르빈소프트가 함께합니다."_qs);
    EXPECT_EQ(e.txtData[19]->Text(), u"2. 납기: 발주 후 7일 이내"_qs); // remark line 1 from options
    EXPECT_EQ(e.mbDate->Text(), QDate::currentDate().toString(u"yyyy-MM-dd"_qs));
    EXPECT_TRUE(e.optVat[1]->isChecked());
    EXPECT_FALSE(e.btnPrint->isEnabled());
    EXPECT_FALSE(e.btnImage->isEnabled());
    EXPECT_FALSE(e.btnReceipt->isEnabled());
    EXPECT_EQ(e.txtData[0]->Text(), QString());
}

// The auto-fill once wrote a fixed business type over the company's own.
TEST_F(EditorTest, AutoFillTakesTheBusinessTypeOfTheSiteAndStoresIt)
{
    Ini::Write(home.SitePath(), u"SupplierPreset"_qs, u"Uptae"_qs, u"제조업, 도소매"_qs);
    Ini::Write(home.SitePath(), u"SupplierPreset"_qs, u"Jongmok"_qs, u"산업용 계측기기"_qs);
    FrmMain_Sub &e = open(1);
    e.txtData[11]->SetText(u"지난 업태"_qs);
    e.txtData[12]->SetText(QString());
    e.btnAutoInput->click();
    EXPECT_EQ(e.txtData[11]->Text(), u"제조업, 도소매"_qs);
    EXPECT_EQ(e.txtData[12]->Text(), u"산업용 계측기기"_qs);
    EXPECT_EQ(e.txtData[8]->Text(), u"오르빈소프트(주)"_qs);
    fillRecipient(u"편집기 업태 거래처"_qs);
    addLine(u"계측기"_qs, u"1"_qs, u"1000"_qs);
    ASSERT_TRUE(save());
    EXPECT_EQ(masterValue(u"estim_s_uptae"_qs), u"제조업, 도소매"_qs);
    EXPECT_EQ(masterValue(u"estim_s_jongmok"_qs), u"산업용 계측기기"_qs);
}

TEST_F(EditorTest, ElevenLinesAtMost)
{
    FrmMain_Sub &e = open(1);
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    QTest::keyClick(e.txtData[1]->findChild<QLineEdit *>(), Qt::Key_F2); // F2 adds a line like its button
    EXPECT_EQ(e.spList->MaxRows(), 1);
    for (int i = 1; i < 11; ++i)
        e.btnRecAdd->click();
    EXPECT_TRUE(messages.seen.empty());
    e.btnRecAdd->click();
    EXPECT_EQ(e.spList->MaxRows(), 11);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, u"품목의 최대 등록 수량은 11개입니다."_qs);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Plain);
}

TEST_F(EditorTest, VatModeSwitchRecomputesLinesAndTotals)
{
    FrmMain_Sub &e = open(1);
    addLine(u"모니터"_qs, u"3"_qs, u"1000"_qs);
    e.SumTotals();
    EXPECT_EQ(e.txtData[16]->Text(), u"3,000.00"_qs);
    EXPECT_EQ(e.txtData[17]->Text(), u"300.00"_qs);
    EXPECT_EQ(e.txtData[18]->Text(), u"3,300.00"_qs);

    e.optVat[0]->click();
    const EstimateLine line = e.CurrentEstimate().lines.at(0);
    EXPECT_EQ(line.supply.SqlText(), u"2727.27"_qs);
    EXPECT_EQ(line.tax.SqlText(), u"272.73"_qs);
    EXPECT_EQ(line.total.SqlText(), u"3000.00"_qs);
    EXPECT_EQ(e.spList->GetText(ItemColSupply, 1), u"2727.27"_qs); // the grid shows what is stored
    EXPECT_EQ(e.txtData[16]->Text(), u"2,727.27"_qs);
    EXPECT_EQ(e.txtData[17]->Text(), u"272.73"_qs);
    EXPECT_EQ(e.txtData[18]->Text(), u"3,000.00"_qs);

    e.optVat[1]->click();
    EXPECT_EQ(e.txtData[18]->Text(), u"3,300.00"_qs);
}

// Typing as a user does: the line and the totals follow every committed cell.
TEST_F(EditorTest, TypedQuantityAndPriceUpdateTheLineAndTotals)
{
    FrmMain_Sub &e = open(1);
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    e.btnRecAdd->click();
    auto type = [&e](int col, const QString &text) {
        e.spList->SetActiveCell(col, 1);
        e.spList->setFocus();
        QTest::keyClick(e.spList, text.at(0).toLatin1());
        QWidget *cellEditor = QApplication::focusWidget();
        ASSERT_NE(cellEditor, e.spList);
        QTest::keyClicks(cellEditor, text.mid(1));
        QTest::keyClick(cellEditor, Qt::Key_Return);
        QApplication::processEvents();
    };
    type(4, u"12"_qs);
    type(5, u"2500"_qs);
    e.BtnClose->setFocus(); // leaving the grid sums as well
    QApplication::processEvents();
    EXPECT_EQ(e.spList->GetText(ItemColSupply, 1), u"30000.00"_qs);
    EXPECT_EQ(e.spList->GetText(ItemColTotal, 1), u"33000.00"_qs);
    EXPECT_EQ(e.txtData[16]->Text(), u"30,000.00"_qs);
    EXPECT_EQ(e.txtData[18]->Text(), u"33,000.00"_qs);
}

TEST_F(EditorTest, SerialsOfTheDayCountUpAndResavingUpdatesTheSameRows)
{
    open(1);
    fillRecipient(u"편집기 첫 거래처"_qs);
    addLine(u"노트북"_qs, u"2"_qs, u"1190000"_qs);
    ASSERT_TRUE(save());
    EXPECT_EQ(editor->txtData[0]->Text(), today + u"0001"_qs);
    EXPECT_EQ(masterValue(u"estim_state"_qs), u"발행"_qs);
    EXPECT_EQ(masterValue(u"estim_insemp"_qs), u"kimsy"_qs);
    EXPECT_EQ(masterValue(u"estim_total"_qs), u"2618000.00"_qs);
    EXPECT_TRUE(editor->btnPrint->isEnabled());
    EXPECT_TRUE(notices.join(u""_qs).contains(u"자료가 저장되었습니다."_qs));
    const QString firstLine = editor->spList->GetText(1, 1);
    EXPECT_FALSE(firstLine.isEmpty());
    // Remembered for the next new estimate.
    EXPECT_EQ(GetSetting(g_sAppTitle, u"공급자"_qs, u"상호"_qs), u"오르빈소프트(주)"_qs);

    // Save again a second later: same rows, a new line inserted, editor and
    // time changed, serial kept and still shown.
    const QString firstEdit = masterValue(u"estim_editdate"_qs);
    Exec(*admin, u"UPDATE estimate_master SET estim_editemp = 'someone' WHERE estim_code = %1"_qs.arg(editor->Code()));
    QThread::sleep(1);
    addLine(u"설치비"_qs, u"1"_qs, u"150000"_qs);
    editor->txtData[25]->SetText(u"O'Neil's 견적 \\ 확인"_qs);
    ASSERT_TRUE(save());
    EXPECT_EQ(editor->txtData[0]->Text(), today + u"0001"_qs);
    EXPECT_EQ(masterValue(u"estim_serial"_qs), today + u"0001"_qs);
    EXPECT_EQ(masterValue(u"estim_editemp"_qs), u"kimsy"_qs);
    EXPECT_NE(masterValue(u"estim_editdate"_qs), firstEdit);
    EXPECT_EQ(masterValue(u"estim_bigo0"_qs), u"O'Neil's 견적 \\ 확인"_qs);
    EXPECT_EQ(editor->spList->GetText(1, 1), firstLine);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estim_code = %1"_qs.arg(editor->Code())),
              u"2"_qs);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_r_printname LIKE '편집기%'"_qs), u"1"_qs);

    // The next new estimate of the day.
    messages.answer = MsgAnswer::No;
    editor->BtnClose->click();
    open(1);
    fillRecipient(u"편집기 둘째 거래처"_qs);
    ASSERT_TRUE(save());
    EXPECT_EQ(editor->txtData[0]->Text(), today + u"0002"_qs);
}

TEST_F(EditorTest, ClosingANeverSavedEstimateLeavesNoTraceAndAsksNothing)
{
    const QString before = Value(*admin, u"SELECT COUNT(*) FROM estimate_master"_qs);
    open(1);
    fillRecipient(u"편집기 닫기"_qs);
    addLine(u"키보드"_qs, u"1"_qs, u"39000"_qs);
    messages.seen.clear();
    editor->BtnClose->click();
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_FALSE(editor->isVisible());
    editor.reset();
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master"_qs), before);
    EXPECT_EQ(GetSQLValue(u"SELECT @@autocommit"_qs), u"1"_qs);
}

TEST_F(EditorTest, DeletedLineComesBackWhenClosedWithoutSaving)
{
    open(1);
    fillRecipient(u"편집기 삭제"_qs);
    addLine(u"하나"_qs, u"1"_qs, u"100"_qs);
    addLine(u"둘"_qs, u"2"_qs, u"200"_qs);
    ASSERT_TRUE(save());
    const long code = editor->Code();
    messages.answer = MsgAnswer::No;
    editor->BtnClose->click();

    open(2, code);
    ASSERT_EQ(editor->spList->MaxRows(), 2);
    // Nothing is held open on the server while the user types.
    EXPECT_EQ(GetSQLValue(u"SELECT @@autocommit"_qs), u"1"_qs);
    editor->spList->SetActiveCell(2, 1);
    messages.answer = MsgAnswer::Yes;
    editor->btnRecDel->click();
    EXPECT_EQ(editor->spList->MaxRows(), 1);
    EXPECT_EQ(editor->spList->GetText(2, 1), u"둘"_qs);
    EXPECT_EQ(editor->spList->GetText(ItemColTotal, 1), u"440.00"_qs);
    EXPECT_EQ(editor->txtData[18]->Text(), u"440.00"_qs);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estim_code = %1"_qs.arg(code)), u"2"_qs);

    messages.answer = MsgAnswer::No; // "저장 후 종료하시겠습니까?"
    messages.seen.clear();
    editor->BtnClose->click();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, u"저장 후 종료하시겠습니까?"_qs);
    EXPECT_FALSE(messages.seen[0].defaultYes);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estim_code = %1"_qs.arg(code)), u"2"_qs);
}

TEST_F(EditorTest, AnotherAuthorsEstimateIsReadOnly)
{
    Exec(*admin, InsertEstimateSql(today + u"0009"_qs, QDate::currentDate().toString(u"yyyy-MM-dd"_qs), u"발행"_qs,
                                   u"leejh"_qs, u"편집기 남의 것"_qs, 1100));
    const long code = Value(*admin, u"SELECT LAST_INSERT_ID()"_qs).toLong();
    FrmMain_Sub &e = open(2, code);
    EXPECT_EQ(e.txtData[1]->Text(), u"편집기 남의 것"_qs);
    EXPECT_FALSE(e.btnSave->isEnabled());
    EXPECT_FALSE(e.btnRecAdd->isEnabled());
    EXPECT_FALSE(e.btnRecDel->isEnabled());
    EXPECT_TRUE(e.btnPrint->isEnabled());
    EXPECT_TRUE(e.btnImage->isEnabled());
    // The F-keys act only through enabled buttons.
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    QTest::keyClick(e.txtData[1]->findChild<QLineEdit *>(), Qt::Key_F2);
    EXPECT_EQ(e.spList->MaxRows(), 0);
    // Even a save forced past the window changes nothing on the server.
    Estimate forced = e.CurrentEstimate();
    EXPECT_EQ(SaveEstimate(forced, g_sUserID).status, StoreStatus::Failed);
    messages.seen.clear();
    e.BtnClose->click();
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(EditorTest, UnknownVatValueShowsSeparateAndSaysSo)
{
    Exec(*admin, InsertEstimateSql(today + u"0008"_qs, QDate::currentDate().toString(u"yyyy-MM-dd"_qs), u"발행"_qs,
                                   u"kimsy"_qs, u"편집기 VAT"_qs, 0));
    const long code = Value(*admin, u"SELECT LAST_INSERT_ID()"_qs).toLong();
    Exec(*admin, u"UPDATE estimate_master SET estim_vat = 7 WHERE estim_code = %1"_qs.arg(code));
    FrmMain_Sub &e = open(2, code);
    EXPECT_TRUE(e.optVat[1]->isChecked());
    EXPECT_FALSE(e.lblVatNotice->isHidden());
    EXPECT_TRUE(e.lblVatNotice->text().contains(u"7"_qs));
    messages.answer = MsgAnswer::No;
    e.BtnClose->click();
    EXPECT_EQ(Value(*admin, u"SELECT estim_vat FROM estimate_master WHERE estim_code = %1"_qs.arg(code)), u"7"_qs);
}

TEST_F(EditorTest, EnterInRecipientWithOneMatchFillsSixFields)
{
    Exec(*admin, u"INSERT INTO estimate_master (estim_serial, estim_date, estim_r_printname, estim_r_name, estim_r_tel,"
                  " estim_r_fax, estim_r_username, estim_r_userhp, estim_r_email, estim_insemp) VALUES"
                  " ('1999-01010001', '1999-01-01', '편집기유일상사', '홍길동', '02-111-2222', '02-111-2223',"
                  " '구매 김대리', '010-1234-5678', 'a@b.example', 'leejh'),"
                  " ('1999-01010002', '1999-01-01', '편집기유일상사', '홍길동', '02-111-2222', '02-111-2223',"
                  " '구매 김대리', '010-1234-5678', 'other@b.example', 'leejh')"_qs);
    FrmMain_Sub &e = open(1);
    e.activateWindow();
    e.txtData[1]->setFocus();
    e.txtData[1]->SetText(u"유일상사"_qs);
    QWidget *box = e.txtData[1]->findChild<QLineEdit *>();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(e.txtData[1]->Text(), u"편집기유일상사"_qs);
    EXPECT_EQ(e.txtData[2]->Text(), u"홍길동"_qs);
    EXPECT_EQ(e.txtData[3]->Text(), u"02-111-2223"_qs);
    EXPECT_EQ(e.txtData[4]->Text(), u"02-111-2222"_qs);
    EXPECT_EQ(e.txtData[5]->Text(), u"구매 김대리"_qs);
    EXPECT_EQ(e.txtData[6]->Text(), u"010-1234-5678"_qs);
    EXPECT_EQ(e.txtData[24]->Text(), QString()); // the e-mail is not taken over
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Exec(*admin, u"DELETE FROM estimate_master WHERE estim_serial LIKE '1999-0101%'"_qs);
}

// The lookup's grid once ignored the shortcuts every other grid answers.
TEST_F(EditorTest, ClientLookupGridAnswersTheGridShortcuts)
{
    FrmClient_Search lookup;
    lookup.show();
    QApplication::setActiveWindow(&lookup);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lookup));
    SpreadGrid *grid = lookup.spList;
    grid->SetMaxRows(3);
    for (int r = 1; r <= 3; ++r)
        grid->SetText(1, r, u"거래처 %1"_qs.arg(r));
    grid->SetActiveCell(1, 2);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier); // hides the active row
    EXPECT_TRUE(grid->Model()->RowHidden(2));
    grid->SetActiveCell(1, 3);
    QTest::keyClick(grid, Qt::Key_W, Qt::ControlModifier); // shows the rows around it
    EXPECT_FALSE(grid->Model()->RowHidden(2));
    messages.seen.clear();
    QTest::keyClick(grid, Qt::Key_H, Qt::ControlModifier); // the shortcut list
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.contains(u"Ctrl + F : 찾기"_qs)) << messages.seen[0].text.toStdString();
    int finds = 0;
    QTimer::singleShot(0, [&finds] {
        if (QWidget *d = QApplication::activeModalWidget()) {
            ++finds;
            d->close();
        }
    });
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier); // the find dialog
    EXPECT_EQ(finds, 1);
    EXPECT_FALSE(lookup.Chosen());
}

TEST_F(EditorTest, RequiredFieldsAreCheckedInOrder)
{
    FrmMain_Sub &e = open(1);
    e.txtData[15]->SetText(QString());
    e.txtData[1]->SetText(QString());
    EXPECT_FALSE(e.CheckInput());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, u"<견적정보 - 유효기간> 은 반드시 입력해야합니다."_qs);
    e.txtData[15]->SetText(u"30일"_qs);
    EXPECT_FALSE(e.CheckInput());
    EXPECT_EQ(messages.seen.back().text, u"<견적정보 - 수신인> 은 반드시 입력해야합니다."_qs);
    e.txtData[1]->SetText(u"수신"_qs);
    e.txtData[14]->SetText(QString());
    EXPECT_FALSE(e.CheckInput());
    EXPECT_EQ(messages.seen.back().text, u"<공급자 - 담당자> 는 반드시 입력해야합니다."_qs);
    e.txtData[14]->SetText(u"담당"_qs);
    EXPECT_TRUE(e.CheckInput()); // no item lines is fine
}

// Regression: after a failed save the codes of lines inserted before the
// failure stayed in the grid although the rollback removed their rows, and
// every later save failed.
TEST_F(EditorTest, FailedSaveThenCorrectedSaveStoresEverythingOnce)
{
    open(1);
    fillRecipient(u"편집기 실패후 저장"_qs);
    addLine(u"정상 품목"_qs, u"1"_qs, u"1000"_qs);
    addLine(QString(300, QChar(u'가')), u"1"_qs, u"2000"_qs); // longer than the column: refused
    EXPECT_FALSE(save());
    EXPECT_EQ(editor->UpdateMode(), 1);
    EXPECT_EQ(editor->txtData[0]->Text(), QString());
    EXPECT_EQ(editor->spList->GetText(1, 1), QString());
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_r_printname = '편집기 실패후 저장'"_qs),
              u"0"_qs);

    editor->spList->SetText(2, 2, u"고친 품목"_qs);
    ASSERT_TRUE(save());
    const QString code = QString::number(editor->Code());
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_r_printname = '편집기 실패후 저장'"_qs),
              u"1"_qs);
    EXPECT_EQ(Value(*admin, u"SELECT GROUP_CONCAT(estid_name ORDER BY estid_code) FROM estimate_detail"
                             " WHERE estim_code = %1"_qs.arg(code)),
              u"정상 품목,고친 품목"_qs);
    EXPECT_EQ(masterValue(u"estim_total"_qs), u"3300.00"_qs);
    EXPECT_EQ(Value(*admin, u"SELECT SUM(estid_total) FROM estimate_detail WHERE estim_code = %1"_qs.arg(code)),
              u"3300.00"_qs);
    EXPECT_EQ(editor->txtData[0]->Text(), today + u"0001"_qs);
}

// A save that keeps meeting another computer's (a cluster's certification
// failure at every run, here a trigger answering the line's insert with the
// deadlock error) ends after the store's last run in one message in words,
// and the editor keeps what was typed.
TEST_F(EditorTest, ASaveThatAlwaysConflictsEndsInOneMessage)
{
    Exec(*admin, u"DROP TRIGGER IF EXISTS orvin_test_conflict"_qs);
    Exec(*admin, u"CREATE TRIGGER orvin_test_conflict BEFORE INSERT ON estimate_detail FOR EACH ROW"
                 " SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213,"
                 " MESSAGE_TEXT = 'Deadlock found when trying to get lock; try restarting transaction'"_qs);
    open(1);
    fillRecipient(u"편집기 충돌"_qs);
    addLine(u"충돌 품목"_qs, u"1"_qs, u"1000"_qs);
    const bool saved = save();
    std::vector<MsgRequest> seen; // besides the question whether to save
    std::copy_if(messages.seen.begin(), messages.seen.end(), std::back_inserter(seen),
                 [](const MsgRequest &r) { return r.kind != MsgKind::Question; });
    admin->query(u"DROP TRIGGER IF EXISTS orvin_test_conflict"_qs, true);
    EXPECT_FALSE(saved);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].text.contains(u"다른 컴퓨터의 저장과 겹쳐"_qs)) << seen[0].text.toStdString();
    EXPECT_FALSE(seen[0].text.contains(u"Deadlock"_qs));
    EXPECT_EQ(editor->UpdateMode(), 1);
    EXPECT_EQ(editor->spList->GetText(2, 1), u"충돌 품목"_qs);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_r_printname = '편집기 충돌'"_qs), u"0"_qs);
}

// One typed character; beyond Latin-1 as its text alone (no key on a
// keyboard layout has it).
void typeChar(QWidget *w, QChar c)
{
    if (c.unicode() < 0x100)
        QTest::keyClick(w, char(c.unicode()));
    else
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types into a cell of line 1 the way a user does: the first key opens the
// cell's edit box, Enter commits it.
void typeCell(FrmMain_Sub &e, int col, const QString &text)
{
    e.spList->SetActiveCell(col, 1);
    e.spList->setFocus();
    typeChar(e.spList, text.at(0));
    QWidget *cellEditor = QApplication::focusWidget();
    ASSERT_NE(cellEditor, e.spList);
    for (QChar c : text.mid(1))
        typeChar(cellEditor, c);
    QTest::keyClick(cellEditor, Qt::Key_Return);
    QApplication::processEvents();
}

struct RoadCase
{
    const char *name;
    const char *count, *price; // as typed
    int vat;
    const char *countCell, *priceCell, *supply, *total; // as the grid and the database hold them
};

class AmountRoad : public EditorTest, public testing::WithParamInterface<RoadCase>
{};

// The same digits everywhere: typed, in the cell, stored, and in the editor
// opened again.
TEST_P(AmountRoad, TypedShownStoredAndReopenedAlike)
{
    const RoadCase &c = GetParam();
    FrmMain_Sub &e = open(1);
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    fillRecipient(u"편집기 금액 %1"_qs.arg(QLatin1String(c.name)));
    e.optVat[c.vat]->click();
    e.btnRecAdd->click();
    e.spList->SetText(ItemColName, 1, u"품목"_qs);
    typeCell(e, ItemColQty, QString::fromUtf8(c.count));
    typeCell(e, ItemColPrice, QString::fromUtf8(c.price));
    e.BtnClose->setFocus();
    QApplication::processEvents();
    const QStringList shown = {e.spList->GetText(ItemColQty, 1), e.spList->GetText(ItemColPrice, 1),
                               e.spList->GetText(ItemColSupply, 1), e.spList->GetText(ItemColTotal, 1)};
    const QStringList expected = {QString::fromLatin1(c.countCell), QString::fromLatin1(c.priceCell),
                                  QString::fromLatin1(c.supply), QString::fromLatin1(c.total)};
    EXPECT_EQ(shown, expected);
    // What the cells show is the value they hold.
    for (int col : {ItemColQty, ItemColPrice, ItemColSupply, ItemColTotal})
        EXPECT_EQ(e.spList->Model()->DisplayText(col, 1), Amount::Parse(e.spList->GetText(col, 1))->DisplayText())
            << "column " << col;
    EXPECT_EQ(e.txtData[18]->Text(), Amount::Parse(QString::fromLatin1(c.total))->DisplayText());
    ASSERT_TRUE(save());
    const long code = e.Code();
    EXPECT_EQ(Value(*admin, u"SELECT CONCAT_WS(',', estid_count, estid_price, estid_supply, estid_total)"
                             " FROM estimate_detail WHERE estim_code = %1"_qs.arg(code)),
              expected.join(u','));
    EXPECT_EQ(masterValue(u"estim_total"_qs), QString::fromLatin1(c.total));
    messages.answer = MsgAnswer::No;
    e.BtnClose->click();
    FrmMain_Sub &again = open(2, code);
    EXPECT_EQ((QStringList{again.spList->GetText(ItemColQty, 1), again.spList->GetText(ItemColPrice, 1),
                           again.spList->GetText(ItemColSupply, 1), again.spList->GetText(ItemColTotal, 1)}),
              expected);
    EXPECT_EQ(again.txtData[18]->Text(), Amount::Parse(QString::fromLatin1(c.total))->DisplayText());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AmountRoad,
    testing::Values(
        // Regression: "1,000" x "2,500" showed 2,500,000 and stored 1 x 2.
        RoadCase{"separators", "1,000", "2,500", 1, "1000.00", "2500.00", "2500000.00", "2750000.00"},
        // Regression: the amount was computed from 12345.678, not from the
        // 12,345.68 the cell showed.
        RoadCase{"third_decimal", "3", "12345.678", 1, "3.00", "12345.68", "37037.04", "40740.74"},
        RoadCase{"half_cent_separate", "1.5", "0.33", 1, "1.50", "0.33", "0.50", "0.55"},
        RoadCase{"half_cent_included", "1.5", "0.33", 0, "1.50", "0.33", "0.45", "0.50"},
        RoadCase{"exact_half_separate", "0.01", "14.50", 1, "0.01", "14.50", "0.15", "0.16"},
        RoadCase{"exact_half_included", "0.01", "14.50", 0, "0.01", "14.50", "0.14", "0.15"},
        // Regression: each of these showed 1.00 (or 431.70) in the cell and
        // stored 1.01 (or 431.71).
        RoadCase{"exponent", "1", "1.005e0", 1, "1.00", "1.01", "1.01", "1.11"},
        RoadCase{"blank_after_sign", "2", "- 1.005", 1, "2.00", "-1.01", "-2.02", "-2.22"},
        RoadCase{"no_break_space", "3", "1.005\u00a0", 1, "3.00", "1.01", "3.03", "3.33"},
        RoadCase{"ideographic_space", "4", "\u30001.005", 1, "4.00", "1.01", "4.04", "4.44"},
        RoadCase{"doubled_separator", "1", "43,,1.705", 1, "1.00", "431.71", "431.71", "474.88"}),
    [](const auto &info) { return std::string(info.param.name); });

// Regression: stored amounts from 10^15 up read as 0. The store reads the
// whole range of the DECIMAL(18,2) columns; the editor, whose cells stop at
// 99,999,999.99, says so instead of showing (and saving back) its limit.
TEST_F(EditorTest, StoredAmountsBeyondTheCellsAreReadExactlyAndNotSavedBack)
{
    open(1);
    fillRecipient(u"편집기 큰 금액"_qs);
    addLine(u"대형 설비"_qs, u"1"_qs, u"1"_qs);
    ASSERT_TRUE(save());
    const long code = editor->Code();
    messages.answer = MsgAnswer::No;
    editor->BtnClose->click();

    for (const QString &stored : {u"9876543210987654.32"_qs, u"9999999999999999.99"_qs}) {
        SCOPED_TRACE(stored.toStdString());
        Exec(*admin, u"UPDATE estimate_master SET estim_vat = '0', estim_supply = %1, estim_tax = 0, estim_total = %1"
                      " WHERE estim_code = %2"_qs.arg(stored).arg(code));
        Exec(*admin, u"UPDATE estimate_detail SET estid_price = %1, estid_supply = %1, estid_tax = 0,"
                      " estid_total = %1 WHERE estim_code = %2"_qs.arg(stored).arg(code));
        Estimate e;
        ASSERT_TRUE(LoadEstimate(code, &e).ok());
        EXPECT_EQ(e.total.SqlText(), stored);
        ASSERT_EQ(e.lines.size(), 1u);
        EXPECT_EQ(e.lines[0].price.SqlText(), stored);

        messages.seen.clear();
        FrmMain_Sub &again = open(2, code);
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].text, LineOutOfRangeMessage(LineOutOfRange{1, ItemColPrice}));
        EXPECT_FALSE(again.btnSave->isEnabled());
        EXPECT_TRUE(again.btnPrint->isEnabled()) << "printed as stored";
        editor.reset();
        EXPECT_EQ(Value(*admin, u"SELECT estim_total FROM estimate_master WHERE estim_code = %1"_qs.arg(code)), stored);
    }
}

// Regression: a line deleted in the editor came back in the database after a
// failed save, and the next save stored totals that did not match the lines.
TEST_F(EditorTest, FailedSaveAfterALineDeletionChangesNothing)
{
    open(1);
    fillRecipient(u"편집기 삭제후 실패"_qs);
    addLine(u"지울 품목"_qs, u"1"_qs, u"100"_qs);
    addLine(u"남길 품목"_qs, u"2"_qs, u"200"_qs);
    ASSERT_TRUE(save());
    const long code = editor->Code();
    editor->spList->SetActiveCell(2, 1);
    messages.answer = MsgAnswer::Yes;
    editor->btnRecDel->click();
    editor->spList->SetText(ItemColName, 1, QString(300, QChar(u'가'))); // refused by the server
    EXPECT_FALSE(save());
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estim_code = %1"_qs.arg(code)), u"2"_qs);
    EXPECT_EQ(editor->spList->MaxRows(), 1);

    editor->spList->SetText(ItemColName, 1, u"남길 품목"_qs);
    ASSERT_TRUE(save());
    EXPECT_EQ(Value(*admin, u"SELECT GROUP_CONCAT(estid_name) FROM estimate_detail WHERE estim_code = %1"_qs.arg(code)),
              u"남길 품목"_qs);
    EXPECT_EQ(masterValue(u"estim_total"_qs), u"440.00"_qs);
    EXPECT_EQ(Value(*admin, u"SELECT SUM(estid_total) FROM estimate_detail WHERE estim_code = %1"_qs.arg(code)),
              u"440.00"_qs);
}

// Regression: with the server gone, one save showed the same connection box
// five times and more before its own message.
TEST_F(EditorTest, ServerGoneDuringASaveShowsOneMessageAndKeepsTheInput)
{
    Ini::Write(home.SitePath(), u"Database"_qs, u"Compression"_qs, u"0"_qs);
    testenv::DbProxy proxy(testenv::DbPort());
    DBClose();
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    ASSERT_TRUE(DBInit(u"127.0.0.1"_qs, a.user, a.password, a.database, -1, proxy.Port()));
    open(1);
    fillRecipient(u"편집기 서버없음"_qs);
    addLine(u"품목"_qs, u"1"_qs, u"1000"_qs);
    proxy.Refuse(true);
    admin->query(u"KILL %1"_qs.arg(MainConnection()->thread_id()), true);
    EXPECT_FALSE(save());
    ASSERT_EQ(messages.seen.size(), 2u); // the question, then one message
    EXPECT_EQ(messages.seen[0].text, u"저장하시겠습니까?"_qs);
    EXPECT_TRUE(messages.seen[1].text.contains(u"입력한 내용은 그대로 있습니다"_qs)) << messages.seen[1].text.toStdString();
    EXPECT_EQ(editor->txtData[1]->Text(), u"편집기 서버없음"_qs);
    EXPECT_EQ(editor->spList->GetText(ItemColName, 1), u"품목"_qs);

    proxy.Refuse(false);
    ASSERT_TRUE(save());
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_r_printname = '편집기 서버없음'"_qs),
              u"1"_qs);
    editor.reset();
    DBClose();
}

// Text cells and header fields took any length, and the server then refused
// the save with an error that named no field.
TEST_F(EditorTest, ItemNameAndTradeNameStopAtWhatTheirColumnsHold)
{
    FrmMain_Sub &e = open(1);
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    e.btnRecAdd->click();
    QWidget *cell = e.spList->CurrentEditor();
    ASSERT_NE(cell, nullptr);
    QTest::keyClicks(cell, QString(201, u'a')); // 201 bytes
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(e.spList->GetText(ItemColName, 1), QString(200, u'a'));

    QLineEdit *tradeName = e.txtData[1]->txtBox();
    tradeName->setFocus();
    tradeName->clear();
    QTest::keyClicks(tradeName, QString(101, u'b'));
    EXPECT_EQ(e.txtData[1]->Text(), QString(100, u'b'));
    QGuiApplication::clipboard()->setText(QString(101, u'가'));
    tradeName->clear();
    QTest::keyClick(tradeName, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.txtData[1]->Text(), QString()) << "a paste too long is refused whole";
    EXPECT_TRUE(messages.seen.empty());
}

// The limits are the server's: each field's column holds exactly that many
// characters.
TEST_F(EditorTest, FieldLimitsAreTheColumnSizesOfTheSchema)
{
    auto size = [this](const char *table, const char *column) {
        return Value(*admin, u"SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA ="
                              " 'vorn_inhouse' AND TABLE_NAME = '%1' AND COLUMN_NAME = '%2'"_qs
                                 .arg(QLatin1String(table), QLatin1String(column)));
    };
    for (const ColumnLimit &l : kFieldLimits)
        EXPECT_EQ(size("estimate_master", l.column), QString::number(l.chars)) << l.column;
    for (const ColumnLimit &l : kItemTextLimits)
        EXPECT_EQ(size("estimate_detail", l.column), QString::number(l.chars)) << l.column;
}

// An amount beyond the cells' range was shown cut while another was stored.
TEST_F(EditorTest, LineAmountOutOfRangeRefusesTheSaveNamingTheLine)
{
    open(1);
    fillRecipient(u"편집기 범위초과"_qs);
    addLine(u"정상 품목"_qs, u"1"_qs, u"1000"_qs);
    addLine(u"큰 품목"_qs, u"10000"_qs, u"99999"_qs); // supply 999,990,000
    EXPECT_FALSE(save());
    ASSERT_EQ(messages.seen.size(), 2u); // the question, then one message
    EXPECT_EQ(messages.seen[1].text,
              u"<품목 2행 - 공급가액> 값이 입력 범위(-99,999,999.99 ~ 99,999,999.99)를 벗어나 저장할 수 없습니다."_qs);
    EXPECT_EQ(editor->spList->ActiveRow(), 2);
    EXPECT_EQ(editor->UpdateMode(), 1);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_r_printname = '편집기 범위초과'"_qs),
              u"0"_qs);

    editor->spList->SetText(ItemColQty, 2, u"900"_qs); // total 98,999,010.00
    EXPECT_TRUE(save());
}

// The three total fields showed "1,341,111.1" beside the grid's "111,111.10".
TEST_F(EditorTest, TotalFieldsShowTheGridsDigits)
{
    FrmMain_Sub &e = open(1);
    addLine(u"품목"_qs, u"1"_qs, u"111111.1"_qs);
    e.SumTotals();
    const SpreadModel *grid = e.spList->Model();
    EXPECT_EQ(grid->DisplayText(ItemColSupply, 1), u"111,111.10"_qs);
    EXPECT_EQ(e.txtData[16]->Text(), grid->DisplayText(ItemColSupply, 1));
    EXPECT_EQ(e.txtData[18]->Text(), grid->DisplayText(ItemColTotal, 1));
    addLine(u"품목"_qs, u"12"_qs, u"102500"_qs);
    e.SumTotals();
    EXPECT_EQ(e.txtData[16]->Text(), u"1,341,111.10"_qs);
    EXPECT_EQ(e.txtData[17]->Text(), u"134,111.11"_qs);
    EXPECT_EQ(e.txtData[18]->Text(), u"1,475,222.21"_qs);
}

// ---- layout, keys and messages -----------------------------------------------

// The layout file was read before the grid had its columns, and the grid's
// design then set its own widths: a stored 40 came back as 26.
TEST_F(EditorTest, StoredColumnWidthsFontAndRowHeightComeBack)
{
    ASSERT_TRUE(QDir().mkpath(home.File(u"FormIni"_qs)));
    const QString file = FormIniPath(u"FrmMain_Sub"_qs);
    const std::pair<int, double> widths[] = {{ItemColName, 40}, {ItemColBigo, 7.5}, {ItemColSort, 12}};
    for (const auto &[col, width] : widths)
        Ini::Write(file, u"spList_ColsWidth"_qs, QString::number(col), QString::number(width));
    Ini::Write(file, u"spList_General"_qs, u"RowHeight"_qs, u"20"_qs);
    FrmMain_Sub &e = open(1);
    for (const auto &[col, width] : widths)
        EXPECT_EQ(e.spList->ColWidth(col), width) << "column " << col;
    EXPECT_EQ(e.spList->ColWidth(ItemColStand), 22) << "a column the file does not name keeps its design";
    EXPECT_EQ(e.spList->RowHeight(-1), 20);
}

// A line of the grid at (col, row), or where the focus is when it is not in
// the grid.
QString focusPlace(FrmMain_Sub &e)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == e.spList || e.spList->isAncestorOf(focus)))
        return u"cell %1,%2"_qs.arg(e.spList->ActiveCol()).arg(e.spList->ActiveRow());
    return focus ? focus->objectName() + u" "_qs + QString::fromLatin1(focus->metaObject()->className()) : u"none"_qs;
}

// Shift+Tab wrapped around inside the item grid and never left it; Tab in
// the memo put a tab into it instead of moving on.
TEST_F(EditorTest, TabAndShiftTabLeaveTheGridAtItsEndsAndTheMemoMovesOn)
{
    FrmMain_Sub &e = open(1);
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    addLine(u"하나"_qs, u"1"_qs, u"100"_qs);
    addLine(u"둘"_qs, u"2"_qs, u"200"_qs);
    e.btnRecDel->setObjectName(u"btnRecDel"_qs);
    e.optVat[0]->setObjectName(u"optVat0"_qs);
    struct Case
    {
        int col, row;
        bool back;
        QString lands;
    } const cases[] = {
        {ItemColName, 1, true, u"btnRecDel QPushButton"_qs}, // before the first cell: the previous control
        {ItemColStand, 1, true, u"cell 2,1"_qs},             // otherwise one cell back
        {ItemColName, 2, true, u"cell 11,1"_qs},
        {ItemColStand, 2, false, u"cell 4,2"_qs},
        {ItemColSort, 2, false, u"optVat0 QRadioButton"_qs}, // after the last cell: the next control
    };
    for (const Case &c : cases) {
        e.spList->SetActiveCell(c.col, c.row);
        e.spList->SetFocus();
        QWidget *box = QApplication::focusWidget();
        ASSERT_NE(box, nullptr);
        if (c.back)
            QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(focusPlace(e), c.lands) << "from " << c.col << "," << c.row << (c.back ? " back" : "");
    }

    e.txtBigo->setPlainText(u"메모"_qs);
    e.txtBigo->setFocus();
    e.txtBigo->moveCursor(QTextCursor::End);
    QTest::keyClick(e.txtBigo, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), e.txtBigo);
    EXPECT_EQ(e.txtBigo->toPlainText(), u"메모"_qs);
    e.txtBigo->setFocus();
    QTest::keyClick(e.txtBigo, Qt::Key_Tab, Qt::ControlModifier); // a tab, if one is wanted
    EXPECT_EQ(QApplication::focusWidget(), e.txtBigo);
    EXPECT_EQ(e.txtBigo->toPlainText(), u"메모\t"_qs);
}

// F3 in a refused date showed the date message, then saved anyway and the
// server refused the date with a raw "Error 1292" box.
TEST_F(EditorTest, F3InARefusedDateShowsTheDateMessageAndSendsNothing)
{
    FrmMain_Sub &e = open(1);
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    fillRecipient(u"편집기 날짜거부"_qs);
    addLine(u"품목"_qs, u"1"_qs, u"100"_qs);
    auto *box = qobject_cast<QLineEdit *>(e.mbDate->hWnd());
    ASSERT_NE(box, nullptr);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, "20240230");
    ASSERT_EQ(box->displayText(), u"2024-02-30"_qs);
    messages.seen.clear();
    const auto questions = [] {
        return GetSQLValue(u"SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS"
                           " WHERE VARIABLE_NAME = 'Questions'"_qs).toLong();
    };
    const long before = questions();
    QTest::keyClick(box, Qt::Key_F3);
    EXPECT_EQ(questions(), before + 1) << "only the count itself reached the server";
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, u"날짜입력 확인"_qs);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(e.UpdateMode(), 1);

    // Corrected, the same key saves.
    box->setCursorPosition(8);
    QTest::keyClicks(box, "28");
    messages.seen.clear();
    QTest::keyClick(box, Qt::Key_F3);
    EXPECT_EQ(e.UpdateMode(), 2);
    EXPECT_EQ(masterValue(u"estim_date"_qs), u"2024-02-28"_qs);
}

// F4 right after opening a saved estimate did nothing and said nothing: no
// line was active.
TEST_F(EditorTest, OpenedEstimateStartsOnItsFirstLineAndF4DeletesIt)
{
    open(1);
    fillRecipient(u"편집기 F4"_qs);
    addLine(u"첫째"_qs, u"1"_qs, u"100"_qs);
    addLine(u"둘째"_qs, u"1"_qs, u"200"_qs);
    ASSERT_TRUE(save());
    const long code = editor->Code();
    messages.answer = MsgAnswer::No;
    editor->BtnClose->click();

    FrmMain_Sub &e = open(2, code);
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    EXPECT_EQ(e.spList->ActiveRow(), 1);
    EXPECT_EQ(e.spList->ActiveCol(), ItemColName);
    messages.seen.clear();
    messages.answer = MsgAnswer::Yes;
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &e, Qt::Key_F4);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, u"1행을 삭제하시겠습니까?"_qs);
    ASSERT_EQ(e.spList->MaxRows(), 1);
    EXPECT_EQ(e.spList->GetText(ItemColName, 1), u"둘째"_qs);
}

// Two saves of an unchanged estimate in one second failed with "수정된 내용이
// 없거나, 자료저장을 실패하였습니다.": the server counted no changed row.
TEST_F(EditorTest, UnchangedEstimateSavedTwiceInOneSecond)
{
    open(1);
    fillRecipient(u"편집기 같은초"_qs);
    addLine(u"품목"_qs, u"1"_qs, u"100"_qs);
    ASSERT_TRUE(save());
    // The server's clock stands still for this session: every save below
    // writes the same edit time.
    SQLExecute(u"SET timestamp = UNIX_TIMESTAMP()"_qs);
    notices.clear();
    EXPECT_TRUE(save());
    EXPECT_TRUE(save());
    EXPECT_EQ(notices.size(), 2);
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master WHERE estim_r_printname = '편집기 같은초'"_qs),
              u"1"_qs);
}

// "자료가 저장되었습니다." came before the COMMIT, and so also for a save the
// server never committed.
TEST_F(EditorTest, SavedNoticeFollowsACommitTheServerAccepted)
{
    open(1);
    fillRecipient(u"편집기 알림"_qs);
    addLine(u"품목"_qs, u"1"_qs, u"100"_qs);
    const QString saved = FloatMsgParameters(u"자료가 저장되었습니다."_qs, 500);
    qsizetype noticesAtCommit = -1;
    SetSaveProbe([&](const QString &sql) {
        if (sql == u"COMMIT"_qs)
            noticesAtCommit = notices.size();
    });
    ASSERT_TRUE(save());
    EXPECT_EQ(noticesAtCommit, 0);
    EXPECT_EQ(notices, QStringList{saved});

    // The connection dies as the COMMIT leaves: no notice, one message.
    notices.clear();
    editor->txtData[2]->SetText(u"바뀐 이름"_qs);
    SetSaveProbe([this](const QString &sql) {
        if (sql == u"COMMIT"_qs)
            admin->query(u"KILL %1"_qs.arg(MainConnection()->thread_id()), true);
    });
    EXPECT_FALSE(save());
    SetSaveProbe(nullptr);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(messages.seen.size(), 2u); // the question, then one message
    EXPECT_EQ(masterValue(u"estim_r_name"_qs), QString());
}

// Without the server's date the serial was the day's sequence alone
// ("0001") and was stored.
TEST_F(EditorTest, SaveIsRefusedWhenTheServersDateCannotBeRead)
{
    open(1);
    fillRecipient(u"편집기 날짜없음"_qs);
    addLine(u"품목"_qs, u"1"_qs, u"100"_qs);
    const QString before = Value(*admin, u"SELECT COUNT(*) FROM estimate_master"_qs);
    SetSaveProbe([this](const QString &sql) {
        if (sql == u"SELECT now()"_qs) // the serial's reading of the date
            admin->query(u"KILL %1"_qs.arg(MainConnection()->thread_id()), true);
    });
    EXPECT_FALSE(save());
    SetSaveProbe(nullptr);
    ASSERT_EQ(messages.seen.size(), 2u); // the question, then one message
    EXPECT_TRUE(messages.seen[1].text.startsWith(u"수정된 내용이 없거나, 자료저장을 실패하였습니다."_qs))
        << messages.seen[1].text.toStdString();
    EXPECT_FALSE(messages.seen[1].text.contains(u"Error"_qs)) << messages.seen[1].text.toStdString();
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_master"_qs), before);
    EXPECT_EQ(editor->txtData[0]->Text(), QString());
    EXPECT_EQ(editor->UpdateMode(), 1);
}

} // namespace
