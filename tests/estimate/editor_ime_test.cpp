// Hangul typed into the estimate editor's item grid through a real input
// method (ibus with the hangul engine under a private X server), saved with
// F3 and read back from the database.
#include "estimatedb.h"

#include "common/imesession.h"
#include "controls/hctext.h"
#include "estimate/frmmain_sub.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"

#include <QApplication>
#include <QTest>

using namespace estimatetest;

namespace {

constexpr char kEditorImeName[] = "estimate_ime_test";

class EditorIme : public imetest::ImeSuite<kEditorImeName, 9>
{
protected:
    void SetUp() override
    {
        // No input method is no reason to pass: the test fails.
        ASSERT_NE(app, nullptr) << "input method session did not start: " << session->Error().toStdString();
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin) << "test server not reachable";
        Exec(*admin, u"DELETE FROM estimate_master WHERE estim_r_printname = '입력기 시험상사'"_qs);
        QFile notice(home.File(u"FloatMsg"_qs));
        notice.open(QIODevice::WriteOnly);
        SetFloatMsgLauncher([](const QString &, const QString &) { return true; });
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

    // With ORVIN_IME_SHOTS naming a folder, a picture of the window there.
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ORVIN_IME_SHOTS");
        if (!folder.isEmpty())
            editor->grab().save(folder + u"/editor_ime_"_qs + name + u".png"_qs);
    }

    QStringList details(const char *column)
    {
        RecordSet rs;
        std::optional<RecordSet> r = admin->query(
            u"SELECT %1 FROM estimate_detail WHERE estim_code = %2 ORDER BY estid_code"_qs.arg(QLatin1String(column))
                .arg(editor->Code()),
            false);
        QStringList values;
        for (; r && !r->Eof(); r->MoveNext())
            values << r->Fields(0).Value;
        return values;
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
    std::unique_ptr<FrmMain_Sub> editor;
};

// The grid opened its cell editor in the middle of a composition and the
// input method was reset: 한글 was stored as 한ㄱㅡㄹ, 태블릿 as 태브ㄹ릿.
TEST_F(EditorIme, HangulTypedIntoNewLinesAndAfterEnterIsStoredWhole)
{
    editor = std::make_unique<FrmMain_Sub>();
    editor->SetFormMode(1, 0);
    editor->show();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    imetest::ImeSession::settle(300);
    editor->txtData[1]->SetText(u"입력기 시험상사"_qs);
    editor->txtData[15]->SetText(u"30일"_qs);

    ASSERT_TRUE(session->Key(QStringLiteral("F2")));
    ASSERT_EQ(editor->spList->MaxRows(), 1);
    ASSERT_TRUE(session->Type(QStringLiteral("gksr")));        // 한 and ㄱ being composed ...
    shot(u"composing"_qs);
    ASSERT_TRUE(session->Type(QStringLiteral("mf")));          // ... 한글, into the new line's name
    ASSERT_TRUE(session->Key(QStringLiteral("Tab")));
    ASSERT_TRUE(session->Type(QStringLiteral("akffh")));       // 말로, into its standard
    ASSERT_TRUE(session->Key(QStringLiteral("Return")));
    ASSERT_TRUE(session->Type(QStringLiteral("xoqmfflt")));    // 태블릿 after Enter replaces it
    ASSERT_TRUE(session->Key(QStringLiteral("Return")));
    ASSERT_TRUE(session->Key(QStringLiteral("F2")));
    ASSERT_EQ(editor->spList->MaxRows(), 2);
    ASSERT_TRUE(session->Type(QStringLiteral("gksrmf")));
    ASSERT_TRUE(session->Key(QStringLiteral("Return")));
    ASSERT_TRUE(session->Type(QStringLiteral("xoqmfflt")));
    ASSERT_TRUE(session->Key(QStringLiteral("Return")));
    EXPECT_EQ(editor->spList->GetText(2, 2), u"태블릿"_qs) << "what the screen shows";
    shot(u"typed"_qs);

    ASSERT_TRUE(session->Key(QStringLiteral("F3")));
    ASSERT_EQ(editor->UpdateMode(), 2) << "saved";
    EXPECT_EQ(details("estid_name"), (QStringList{u"한글"_qs, u"태블릿"_qs}));
    EXPECT_EQ(details("estid_stand"), (QStringList{u"태블릿"_qs, QString()}));
}

} // namespace
