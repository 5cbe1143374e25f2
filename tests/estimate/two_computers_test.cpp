// Two computers of the same author on one estimate, each a process with a
// connection of its own: both load it, the first saves a change, then the
// second saves. The second save is refused with one question, nothing
// written; "reload" shows the stored estimate, "overwrite" stores exactly
// the second window's estimate with its total equal to its lines.

#include "estimatedb.h"
#include "twocomputers.h"

#include "controls/hctext.h"
#include "core/estimatedigest.h"
#include "core/estimaterecords.h"
#include "estimate/frmmain_sub.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"

#include <QProcess>
#include <QPushButton>

using namespace estimatetest;
using twocomputers::Scenario;

namespace {

class TwoComputersTest : public testing::TestWithParam<Scenario>
{
protected:
    void SetUp() override
    {
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin) << "test server not reachable";
        Exec(*admin, u"DELETE FROM estimate_master WHERE estim_r_printname LIKE '두컴퓨터%'"_qs);
        ASSERT_TRUE(Connect(u"kimsy"_qs));
    }
    void TearDown() override { DBClose(); }

    Estimate base(const QString &name)
    {
        Estimate e;
        e.date = u"2024-05-15"_qs;
        e.effectDate = u"30일"_qs;
        e.rPrintName = name;
        e.rName = u"처음 담당"_qs;
        e.sName = u"오르빈소프트(주)"_qs;
        // Every field the editor requires, so that its save gets through.
        e.sSerial = u"123-45-67890"_qs;
        e.sCaptain = u"대표"_qs;
        e.sAddr = u"서울"_qs;
        e.sUptae = u"소매"_qs;
        e.sJongmok = u"소프트웨어"_qs;
        e.sTel = u"02-000-0000"_qs;
        e.sUserName = u"김선영"_qs;
        e.lines = {twocomputers::Line(u"L1"_qs, "1000"), twocomputers::Line(u"L2"_qs, "2000"),
                   twocomputers::Line(u"L3"_qs, "3000")};
        return e;
    }
    // The first computer, in its own process, loads, changes and saves.
    void first(long code, const char *scenario)
    {
        QProcess p;
        p.start(QStringLiteral(TWOPC_WORKER_PATH), {u"first"_qs, QString::number(code), QString::fromLatin1(scenario)});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        ASSERT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("saved"));
    }
    // Everything the estimate's save writes, as stored, as one text.
    QString stored(long code)
    {
        return Value(*admin, u"SELECT CONCAT_WS('|', m.estim_r_name, m.estim_r_tel, m.estim_supply, m.estim_tax,"
                              " m.estim_total, (SELECT GROUP_CONCAT(CONCAT(d.estid_name, '=', d.estid_price, '/',"
                              " d.estid_total) ORDER BY d.estid_name) FROM estimate_detail d"
                              " WHERE d.estim_code = m.estim_code)) FROM estimate_master m WHERE m.estim_code = %1"_qs
                                 .arg(code));
    }
    // The same text for a value.
    static QString text(Estimate e)
    {
        e.Recompute();
        std::sort(e.lines.begin(), e.lines.end(), [](const EstimateLine &a, const EstimateLine &b) { return a.name < b.name; });
        QStringList lines;
        for (const EstimateLine &l : e.lines)
            lines << l.name + u"="_qs + l.price.SqlText() + u"/"_qs + l.total.SqlText();
        return QStringList{e.rName, e.rTel, e.supply.SqlText(), e.tax.SqlText(), e.total.SqlText(), lines.join(u","_qs)}
            .join(u"|"_qs);
    }
    QString totalIsLines(long code)
    {
        return Value(*admin, u"SELECT m.estim_total = (SELECT SUM(d.estid_total) FROM estimate_detail d"
                              " WHERE d.estim_code = m.estim_code) FROM estimate_master m WHERE m.estim_code = %1"_qs
                                 .arg(code));
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
};

// Regression: the second computer wrote every loaded field and line back:
// the first change was lost in 4 of these 7, the master total no longer
// matched its lines in 2 (6,820.00 against 6,930.00), and after the first
// deleted a line every save of the second failed with no way out.
TEST_P(TwoComputersTest, TheSecondSaveIsRefusedThenReloadOrOverwrite)
{
    const Scenario &s = GetParam();
    Estimate saved = base(u"두컴퓨터 "_qs + QString::fromLatin1(s.name));
    ASSERT_TRUE(SaveEstimate(saved, u"kimsy"_qs).ok());
    Estimate second;
    ASSERT_TRUE(LoadEstimate(saved.code, &second).ok());
    first(saved.code, s.name);
    const QString afterFirst = stored(saved.code);
    ASSERT_NE(afterFirst, text(second));
    s.second(second);

    const StoreResult r = SaveEstimate(second, u"kimsy"_qs);
    ASSERT_EQ(r.status, StoreStatus::Changed) << StoreFailureText(r, QString()).toStdString();
    EXPECT_EQ(r.changedAt, Value(*admin, u"SELECT estim_editdate FROM estimate_master WHERE estim_code = %1"_qs.arg(saved.code)));
    EXPECT_TRUE(ChangedQuestionText(r.changedAt, r.changedBy).contains(r.changedAt));
    EXPECT_EQ(stored(saved.code), afterFirst) << "nothing written";

    // Reload: the stored estimate, which then saves without a question.
    Estimate reloaded;
    ASSERT_TRUE(LoadEstimate(saved.code, &reloaded).ok());
    EXPECT_EQ(text(reloaded), afterFirst);
    ASSERT_TRUE(SaveEstimate(reloaded, u"kimsy"_qs).ok());
    EXPECT_EQ(stored(saved.code), afterFirst);

    // Overwrite (from the second window, still as it was): exactly its
    // estimate, total = sum of lines.
    const QString mine = text(second);
    const StoreResult o = SaveEstimate(second, u"kimsy"_qs, true);
    ASSERT_TRUE(o.ok()) << StoreFailureText(o, QString()).toStdString();
    EXPECT_EQ(stored(saved.code), mine);
    EXPECT_EQ(totalIsLines(saved.code), u"1"_qs);
    // The list's refresh of the row reads the stored total.
    std::optional<RecordSet> row = admin->query(InsertDataSql(saved.code), true);
    ASSERT_TRUE(row && !row->Eof());
    EXPECT_EQ(Amount::ParseLeading(row->Fields(u"estim_total"_qs).Value), second.total);
    // And the window saves on from there without a question.
    second.rFax = u"031-000-0000"_qs;
    ASSERT_TRUE(SaveEstimate(second, u"kimsy"_qs).ok());
    EXPECT_EQ(Value(*admin, u"SELECT COUNT(*) FROM estimate_detail WHERE estim_code = %1"_qs.arg(saved.code)).toLong(),
              long(second.lines.size()));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, TwoComputersTest, testing::ValuesIn(twocomputers::kScenarios),
                         [](const testing::TestParamInfo<Scenario> &info) { return std::string(info.param.name); });

// The same through the editor window: one question naming when the
// estimate was changed; "예" shows the stored estimate, "아니요" stores the
// window's; the list is told to refresh the row either way.
TEST_F(TwoComputersTest, TheEditorAsksOnceAndReloadsOrOverwrites)
{
    QFile notice(home.File(u"FloatMsg"_qs));
    notice.open(QIODevice::WriteOnly);
    SetFloatMsgLauncher([](const QString &, const QString &) { return true; });
    for (const bool reload : {true, false}) {
        SCOPED_TRACE(reload);
        Estimate saved = base(reload ? u"두컴퓨터 편집기 다시"_qs : u"두컴퓨터 편집기 덮어"_qs);
        ASSERT_TRUE(SaveEstimate(saved, u"kimsy"_qs).ok());
        FrmMain_Sub editor;
        editor.SetFormMode(2, saved.code);
        std::vector<long> refreshed;
        QObject::connect(&editor, &FrmMain_Sub::Saved, [&](long code, int) { refreshed.push_back(code); });
        first(saved.code, "DeletesLine2ThenLine2Price");
        const QString afterFirst = stored(saved.code);
        editor.spList->SetText(ItemColPrice, 2, u"2800"_qs);
        editor.txtData[4]->SetText(u"02-3333-3333"_qs);
        const Estimate window = editor.CurrentEstimate();

        std::vector<QString> questions;
        messages.seen.clear();
        SetMessageHook([&](const MsgRequest &m) {
            messages.seen.push_back(m);
            if (m.kind != MsgKind::Question)
                return MsgAnswer::Ok;
            questions.push_back(m.text);
            return m.text == u"저장하시겠습니까?"_qs || reload ? MsgAnswer::Yes : MsgAnswer::No;
        });
        editor.btnSave->click();
        SetMessageHook(nullptr);
        ASSERT_EQ(questions.size(), 2u);
        EXPECT_TRUE(questions[1].contains(
            Value(*admin, u"SELECT estim_editdate FROM estimate_master WHERE estim_code = %1"_qs.arg(saved.code))))
            << questions[1].toStdString();
        EXPECT_EQ(messages.seen.size(), 2u) << "no other box";
        EXPECT_EQ(refreshed, std::vector<long>{saved.code});
        if (reload) {
            EXPECT_EQ(stored(saved.code), afterFirst);
            EXPECT_EQ(text(editor.CurrentEstimate()), afterFirst);
            EXPECT_EQ(editor.spList->MaxRows(), 2);
        } else {
            EXPECT_EQ(stored(saved.code), text(window));
            EXPECT_EQ(totalIsLines(saved.code), u"1"_qs);
        }
    }
    SetFloatMsgLauncher(nullptr);
    ResetFloatMsgLookup();
}

} // namespace
