// Hangul typed into the estimate editor's item grid through a real input
// method (ibus with the hangul engine under a private X server), saved with
// F3 and read back from the database.
#include "estimatedb.h"

#include "common/imesession.h"
#include "controls/hctext.h"
#include "app/hanengmode.h"
#include "estimate/frmmain_sub.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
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
        Exec(*admin, u"DELETE FROM estimate_master WHERE estim_r_printname IN ('입력기 시험상사', '한글상호', '한글')"_qs);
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

    // With ORVIN_IME_SHOTS naming a folder, a picture of the screen there
    // (the input method's mode indicator included, where it shows one).
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ORVIN_IME_SHOTS");
        if (folder.isEmpty())
            return;
        imetest::ImeSession::settle(100);
        EXPECT_TRUE(session->Shot(folder + u"/editor_ime_"_qs + name + u".png"_qs));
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

    void openNew()
    {
        editor = std::make_unique<FrmMain_Sub>();
        editor->SetFormMode(1, 0);
        editor->show();
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        imetest::ImeSession::settle(300);
        editor->txtData[15]->SetText(u"30일"_qs);
    }

    HCText *field(int index) const { return editor->txtData[size_t(index)]; }
    bool focused(int index) const { return QApplication::focusWidget() == field(index)->txtBox(); }
    bool hangul() const { return GetHanEngMode(QApplication::focusWidget()); }
    // Keys that finish the field: Tab, as a user leaves it.
    bool typeAndTab(const QString &keys) { return session->Type(keys) && session->Key(QStringLiteral("Tab")); }

    bool clickAt(QWidget *w, QPoint at)
    {
        const QPoint p = w->mapToGlobal(at);
        // xdotool waits for a move that never comes when the pointer is
        // already there (about 15 s), then clicks all the same.
        QStringList move{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
        if (QCursor::pos() != p)
            move.insert(1, QStringLiteral("--sync"));
        return session->XdoTool(move << QStringLiteral("click") << QStringLiteral("1"));
    }
    bool click(QWidget *w) { return clickAt(w, w->rect().center()); }
    bool clickCell(int col, int row)
    {
        SpreadGrid *g = editor->spList;
        return clickAt(g->viewport(), g->visualRect(g->model()->index(row - 1, col - 1)).center());
    }

    QString master(const char *column)
    {
        std::optional<RecordSet> r = admin->query(
            u"SELECT %1 FROM estimate_master WHERE estim_code = %2"_qs.arg(QLatin1String(column)).arg(editor->Code()),
            false);
        return r && !r->Eof() ? r->Fields(0).Value : u"(none)"_qs;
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

// Each field puts the input method back into the mode it was last used in;
// the item grid starts each edit in Hangul.
TEST_F(EditorIme, EachFieldKeepsItsOwnHangulOrEnglishMode)
{
    openNew();
    field(1)->txtBox()->setFocus(Qt::TabFocusReason); // 수신자상호
    imetest::ImeSession::settle(150);
    SetHanEngMode(false, field(1)->txtBox());
    imetest::ImeSession::settle(150);
    ASSERT_FALSE(hangul());
    ASSERT_TRUE(session->Key(QStringLiteral("Hangul"))); // 한/영
    shot(u"mode_0_switched_to_hangul"_qs);
    ASSERT_TRUE(hangul()) << "the program hears the 한/영 key";
    ASSERT_TRUE(session->Type(QStringLiteral("gksrmf")));
    shot(u"mode_1_hangul_typed"_qs);
    for (int i = 0; i < 3; ++i) // 수신자명, 팩스, 전화번호
        ASSERT_TRUE(session->Key(QStringLiteral("Tab")));
    ASSERT_TRUE(focused(4));
    ASSERT_TRUE(session->Key(QStringLiteral("Hangul")));
    shot(u"mode_1_switched_to_english"_qs);
    ASSERT_FALSE(hangul());
    ASSERT_TRUE(session->Type(QStringLiteral("0212345678")));
    shot(u"mode_2_english"_qs);

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(session->Key(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(focused(1));
    EXPECT_TRUE(hangul()) << "수신자상호 was last used in Hangul";
    ASSERT_TRUE(session->Key(QStringLiteral("End"))); // the field selects its text on the focus
    ASSERT_TRUE(typeAndTab(QStringLiteral("tkdgh")));
    EXPECT_EQ(field(1)->Text(), u"한글상호"_qs);
    shot(u"mode_3_back_in_hangul"_qs);

    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(session->Key(QStringLiteral("Tab")));
    ASSERT_TRUE(focused(4));
    EXPECT_FALSE(hangul()) << "전화번호 was last used in English";
    ASSERT_TRUE(typeAndTab(QStringLiteral("0298765432")));
    EXPECT_EQ(field(4)->Text(), u"0298765432"_qs);

    // The e-mail field, used once in English, is English again after a
    // Hangul field: letters prove it, digits would not.
    field(24)->txtBox()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(typeAndTab(QStringLiteral("sales")));
    field(2)->txtBox()->setFocus(Qt::TabFocusReason); // 수신자명, last used in Hangul
    ASSERT_TRUE(typeAndTab(QStringLiteral("ghdrlfehd")));
    EXPECT_EQ(field(2)->Text(), u"홍길동"_qs);
    field(24)->txtBox()->setFocus(Qt::TabFocusReason);
    imetest::ImeSession::settle(150);
    EXPECT_FALSE(hangul());
    ASSERT_TRUE(session->Type(QStringLiteral("kim")));
    EXPECT_EQ(field(24)->Text(), u"kim"_qs);
    shot(u"mode_4_mail_english"_qs);

    // From that English field straight to a new line's item name.
    ASSERT_TRUE(session->Key(QStringLiteral("F2")));
    ASSERT_EQ(editor->spList->MaxRows(), 1);
    EXPECT_TRUE(hangul());
    ASSERT_TRUE(session->Type(QStringLiteral("xoqmfflt")));
    ASSERT_TRUE(session->Key(QStringLiteral("Return")));
    EXPECT_EQ(editor->spList->GetText(2, 1), u"태블릿"_qs);
    shot(u"mode_5_item_hangul"_qs);
    // The mail field was left in English and stays so.
    field(24)->txtBox()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(session->Key(QStringLiteral("End")));
    ASSERT_TRUE(typeAndTab(QStringLiteral("@a.kr")));
    EXPECT_EQ(field(24)->Text(), u"kim@a.kr"_qs);

    ASSERT_TRUE(session->Key(QStringLiteral("F3")));
    ASSERT_EQ(editor->UpdateMode(), 2) << "saved";
    EXPECT_EQ(master("estim_r_printname"), u"한글상호"_qs);
    EXPECT_EQ(master("estim_r_tel"), u"0298765432"_qs);
    EXPECT_EQ(master("estim_r_email"), u"kim@a.kr"_qs);
    EXPECT_EQ(details("estid_name"), QStringList{u"태블릿"_qs});
}

// A click that moves the focus while a syllable is composing: the syllable
// stays once where it was typed, and the engine's repeat of it never reaches
// the clicked field or cell (수신자명 "다안녕", a filled cell's 요 overwritten
// by 릿 and saved).
TEST_F(EditorIme, AClickAwayLeavesTheComposingSyllableWhereItWasTyped)
{
    openNew();
    editor->txtData[2]->SetText(u"안녕"_qs);
    ASSERT_TRUE(session->Key(QStringLiteral("F2")));
    ASSERT_TRUE(session->Type(QStringLiteral("dy")));
    ASSERT_TRUE(session->Key(QStringLiteral("Return")));
    ASSERT_TRUE(session->Key(QStringLiteral("F2")));
    ASSERT_EQ(editor->spList->MaxRows(), 2);
    ASSERT_EQ(editor->spList->GetText(2, 1), u"요"_qs);

    field(1)->txtBox()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(session->Type(QStringLiteral("gksrmf"))); // 글 composing
    shot(u"click_1_composing"_qs);
    ASSERT_TRUE(click(field(2)));                          // 수신자명
    ASSERT_TRUE(focused(2));
    EXPECT_EQ(field(1)->Text(), u"한글"_qs);
    EXPECT_EQ(field(2)->Text(), u"안녕"_qs);
    shot(u"click_2_clicked"_qs);

    // From a new line's name to the filled cell above it.
    ASSERT_TRUE(clickCell(2, 2));
    ASSERT_TRUE(session->Type(QStringLiteral("xoqmfflt"))); // 릿 composing
    ASSERT_TRUE(clickCell(2, 1));
    EXPECT_EQ(editor->spList->GetText(2, 2), u"태블릿"_qs);
    EXPECT_EQ(editor->spList->GetText(2, 1), u"요"_qs);

    // From a header field to the filled cell.
    field(5)->txtBox()->setFocus(Qt::TabFocusReason);        // 수신처담당
    ASSERT_TRUE(session->Type(QStringLiteral("rla")));        // 김 composing
    ASSERT_TRUE(clickCell(2, 1));
    EXPECT_EQ(field(5)->Text(), u"김"_qs);
    EXPECT_EQ(editor->spList->GetText(2, 1), u"요"_qs);
    shot(u"click_3_cell"_qs);

    ASSERT_TRUE(session->Key(QStringLiteral("F3")));
    ASSERT_EQ(editor->UpdateMode(), 2) << "saved";
    EXPECT_EQ(master("estim_r_printname"), u"한글"_qs);
    EXPECT_EQ(master("estim_r_name"), u"안녕"_qs);
    EXPECT_EQ(master("estim_r_username"), u"김"_qs);
    EXPECT_EQ(details("estid_name"), (QStringList{u"요"_qs, u"태블릿"_qs}));
}

} // namespace
