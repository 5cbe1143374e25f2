// The account window under a real input method (ibus with the hangul engine
// under a private X server): keys and clicks are real X events, and what is
// saved is read back from the test server.
#include "admindb.h"

#include "admin/frmuser_add.h"
#include "app/hanengmode.h"
#include "common/imesession.h"
#include "controls/hctext.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace admintest;

namespace {

class AccountIme : public AdminDb
{
protected:
    static void SetUpTestSuite()
    {
        session = new imetest::ImeSession;
        if (!session->Start())
            return;
        static int argc = 1;
        static char name[] = "admin_ime_test";
        static char *argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
        delete session;
        session = nullptr;
    }
    void SetUp() override
    {
        // No input method is no reason to pass: the test fails.
        ASSERT_NE(app, nullptr) << "input method session did not start: " << session->Error().toStdString();
        AdminDb::SetUp();
    }

    bool click(QWidget *w)
    {
        const QPoint p = w->mapToGlobal(w->rect().center());
        return session->XdoTool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()),
                                 QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    static inline imetest::ImeSession *session = nullptr;
    static inline QApplication *app = nullptr;
};

// The company name composing when the ID field is clicked: the account was
// saved as "글hangul02".
TEST_F(AccountIme, AClickIntoTheIdFieldLeavesTheComposingSyllableInTheName)
{
    FrmUser_Add add;
    add.SetFormMode(1, nullptr, 0);
    add.show();
    add.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&add));
    imetest::ImeSession::settle(300);
    HCText *name = add.htField[FrmUser_Add::FieldUserName];
    HCText *id = add.htField[FrmUser_Add::FieldUserId];
    ASSERT_EQ(QApplication::focusWidget(), name->txtBox());
    SetHanEngMode(true, name->txtBox());
    imetest::ImeSession::settle(150);

    ASSERT_TRUE(session->Type(QStringLiteral("gksrmf"))); // 글 composing
    ASSERT_TRUE(click(id));
    ASSERT_EQ(QApplication::focusWidget(), id->txtBox());
    EXPECT_EQ(name->Text(), u"한글"_qs);
    EXPECT_EQ(id->Text(), QString());
    ASSERT_TRUE(session->Key(QStringLiteral("Hangul"))); // 한/영: the ID is typed in English
    ASSERT_TRUE(session->Type(QStringLiteral("t_hangul02")));
    EXPECT_EQ(id->Text(), u"t_hangul02"_qs);
    add.htField[FrmUser_Add::FieldPassword]->SetText(u"pw-ime"_qs);

    add.btnSave->click();
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(Value(*root, u"SELECT username FROM emailuser WHERE userid = 't_hangul02'"_qs), u"한글"_qs);
}

} // namespace
