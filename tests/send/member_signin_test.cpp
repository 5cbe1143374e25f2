// The mail-service member sign-in against the webhost.member table of the
// private test server, and the sign-in window's remembered password.

#include "sendenv.h"

#include "signin/frmemaillogin.h"
#include "signin/memberlogin.h"

#include "app/globals.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "common/lowport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Checks member sign-in against seeded rows in the webhost member table, and the sign-in window
// built on it. The fixture connects as admin and deletes and reseeds the test members before each
// test, then deletes them again afterwards. Home and messages hold the settings location and
// capture every message shown. The tests cover the name returned for each row shape, escaping of
// quoted ids and passwords, the window's success and failure paths, and how the remembered
// password moves between the settings file and the secret store.
const QString kConfig = u"Config"_qs;
// Exact text the window shows for a wrong id or password, including its CRLF line break.
const QString kWrong = u"ID 또는 비밀번호가 맞지 않습니다.\r\n확인후 다시 시도하여 주시기 바랍니다."_qs;

class MemberSignIn : public testing::Test
{
protected:
    void SetUp() override
    {
        g_sAppTitle = QString::fromLatin1(kAppTitle);
        web = testenv::AdminConnection(u"webhost"_qs);
        // Every test needs the live server, so the fixture stops here when no connection is made.
        ASSERT_TRUE(web) << "test server not reachable";
        // Deleting first clears rows left by an aborted run. The rows cover a company name, a NULL
        // or empty company with a person's name, neither name, and quotes in both id and password.
        for (const char *sql : {
                 "DELETE FROM member WHERE Mid LIKE 't14%' OR Mid LIKE 'o''neil%'",
                 "INSERT INTO member (Mid, Mpassword2, Mcompany, Mname) VALUES"
                 " ('t14_company', SHA1(MD5('pw1')), '한빛상사(주)', '김대표'),"
                 " ('t14_nullco', SHA1(MD5('pw2')), NULL, '이름만'),"
                 " ('t14_emptyco', SHA1(MD5('pw3')), '', '빈회사'),"
                 " ('t14_nobody', SHA1(MD5('pw4')), NULL, NULL),"
                 " ('t14_blank', SHA1(MD5('pw5')), '', ''),"
                 " ('o''neil', SHA1(MD5('it''s')), '오닐상회', 'O''Neil')",
             })
            ASSERT_TRUE(web->query(QString::fromUtf8(sql), false) || web->err_no() == 0) << sql;
    }
    void TearDown() override
    {
        // Skipped when SetUp could not connect.
        if (web)
            web->query(u"DELETE FROM member WHERE Mid LIKE 't14%' OR Mid LIKE 'o''neil%'"_qs, false);
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> web;
};

TEST_F(MemberSignIn, DisplayNamesAndEscapedIds)
{
    // The expected name is the company when it is non-empty, else the person's name, else
    // "Unknown". An empty expectation means no match, as with the upper-case "PW1".
    const struct
    {
        const char *id;
        const char *password;
        const char *name;
    } cases[] = {
        {"t14_company", "pw1", "한빛상사(주)"},
        {"t14_nullco", "pw2", "이름만"},
        {"t14_emptyco", "pw3", "빈회사"},
        {"t14_nobody", "pw4", "Unknown"},
        {"t14_blank", "pw5", "Unknown"},
        {"t14_company", "PW1", ""},
        {"o'neil", "it's", "오닐상회"},
        // A quote cannot open the statement to other members.
        {"t14_company' OR '1'='1", "x", ""},
        {"t14_company", "x') OR ('1'='1", ""},
    };
    for (const auto &c : cases) {
        // Starting at true proves the call clears the flag itself. A rejected password still
        // leaves it false; only the empty name marks the rejection.
        bool failed = true;
        EXPECT_EQ(priv_CheckMemberID(QString::fromUtf8(c.id), QString::fromUtf8(c.password), &failed),
                  QString::fromUtf8(c.name))
            << c.id;
        EXPECT_FALSE(failed) << c.id;
    }
    // Neither a match nor a rejection shows any message.
    EXPECT_TRUE(messages.seen.empty());
    // Each single quote is doubled inside the literal, so "o'k" becomes 'o''k'.
    EXPECT_EQ(MemberSignInSql(u"o'k"_qs, u"p'w"_qs),
              u"SELECT Mcompany, Mname FROM member WHERE Mid = 'o''k' AND Mpassword2 = sha1(md5('p''w'))"_qs);
}

TEST_F(MemberSignIn, WindowSignsInAndHandsTheMemberOver)
{
    sendenv::MemoryStore store;
    FrmEmailLogin w(&store);
    w.show();
    w.txtUserID->setText(u"t14_nullco"_qs);
    w.txtPassword->setText(u"wrong"_qs);
    w.cmdOK_Click();
    // A rejection shows exactly one message and returns focus to the password field for another
    // try.
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, kWrong);
    EXPECT_FALSE(w.LoginSucceeded);
    EXPECT_EQ(w.focusWidget(), w.txtPassword);

    messages.seen.clear();
    w.txtPassword->setText(u"pw2"_qs);
    w.cmdOK_Click();
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_TRUE(w.LoginSucceeded);
    EXPECT_EQ(w.EmailUserID, u"t14_nullco"_qs);
    EXPECT_EQ(w.EmailUserName, u"이름만"_qs);
    EXPECT_EQ(w.RestCnt, 999);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The id typed is remembered for the next time.
    EXPECT_EQ(GetSetting(g_sAppTitle, kConfig, u"email_userid"_qs), u"t14_nullco"_qs);
}

TEST_F(MemberSignIn, UnreachableServerIsOneMessage)
{
    // Nothing listens on this port, so connecting to the web database fails.
    const quint16 dead = quint16(testenv::FreeLowPort());
    Ini::Write(home.SitePath(), u"WebDB"_qs, u"Port"_qs, QString::number(dead));
    sendenv::MemoryStore store;
    FrmEmailLogin w(&store);
    w.show();
    w.txtUserID->setText(u"t14_company"_qs);
    w.txtPassword->setText(u"pw1"_qs);
    w.cmdOK_Click();
    ASSERT_EQ(messages.seen.size(), 1u);
    // The error text must not echo the typed password.
    EXPECT_TRUE(messages.seen[0].text.startsWith(u"Error 200"_qs)) << messages.seen[0].text.toStdString();
    EXPECT_FALSE(messages.seen[0].text.contains(u"pw1"_qs));
    EXPECT_FALSE(w.LoginSucceeded);
}

TEST_F(MemberSignIn, RememberedPasswordLivesInTheSecretStore)
{
    sendenv::MemoryStore store;
    // An older installation kept it in clear text.
    SaveSetting(g_sAppTitle, kConfig, u"email_userid"_qs, u"t14_company"_qs);
    SaveSetting(g_sAppTitle, kConfig, u"email_passwdsave"_qs, u"1"_qs);
    SaveSetting(g_sAppTitle, kConfig, u"email_passwd"_qs, u"pw1"_qs);
    {
        FrmEmailLogin w(&store);
        // Building the window moves the clear-text password into the store and deletes the
        // setting, so the default comes back.
        EXPECT_EQ(GetSetting(g_sAppTitle, kConfig, u"email_passwd"_qs, u"gone"_qs), u"gone"_qs);
        EXPECT_EQ(store.secrets.value(u"email_passwd"_qs), u"pw1"_qs);
        w.show();
        EXPECT_EQ(w.txtUserID->text(), u"t14_company"_qs);
        EXPECT_EQ(w.txtPassword->text(), u"pw1"_qs);
        EXPECT_TRUE(w.chkpwdSave->isChecked());
        // With a known id the caret starts in the password field.
        EXPECT_EQ(w.txtUserID->focusPolicy(), Qt::ClickFocus);

        // A changed password is remembered; unticking forgets it.
        w.txtPassword->setText(u"newpw"_qs);
        // setText emits no textEdited, while keyClicks are real typing. The expected value shows
        // that Cancel still keeps the final text.
        w.txtPassword->setFocus();
        QTest::keyClick(w.txtPassword, Qt::Key_End);
        QTest::keyClicks(w.txtPassword, u"!"_qs);
        w.cmdCancel_Click();
        EXPECT_EQ(store.secrets.value(u"email_passwd"_qs), u"newpw!"_qs);
    }
    {
        FrmEmailLogin w(&store);
        w.show();
        EXPECT_EQ(w.txtPassword->text(), u"newpw!"_qs);
        // Clicking unticks the box, which drops the secret at once and records "0".
        w.chkpwdSave->click();
        EXPECT_FALSE(store.secrets.contains(u"email_passwd"_qs));
        EXPECT_EQ(GetSetting(g_sAppTitle, kConfig, u"email_passwdsave"_qs), u"0"_qs);
    }
    {
        FrmEmailLogin w(&store);
        w.show();
        EXPECT_EQ(w.txtPassword->text(), QString());
    }
    // Nothing of it ever stood in the settings file again.
    QFile settings(SettingsFile(g_sAppTitle));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("newpw"));
}

TEST_F(MemberSignIn, WithoutASecretStoreNothingIsRemembered)
{
    sendenv::MemoryStore store;
    // A non-empty reason makes the store report itself unavailable.
    store.reason = u"암호 보관소를 사용할 수 없습니다."_qs;
    SaveSetting(g_sAppTitle, kConfig, u"email_passwdsave"_qs, u"1"_qs);
    SaveSetting(g_sAppTitle, kConfig, u"email_passwd"_qs, u"pw1"_qs);
    FrmEmailLogin w(&store);
    w.show();
    EXPECT_FALSE(w.chkpwdSave->isEnabled());
    EXPECT_EQ(w.chkpwdSave->toolTip(), store.reason);
    EXPECT_EQ(w.txtPassword->text(), QString());
    // The clear-text setting is still removed, even though it is never loaded into the field.
    EXPECT_EQ(GetSetting(g_sAppTitle, kConfig, u"email_passwd"_qs, u"gone"_qs), u"gone"_qs);
}

} // namespace
