// Staff sign-in and the computer allow-list against the private test server.

#include "common/testenv.h"
#include "signin/allowlist.h"
#include "signin/frmlogin.h"
#include "signin/macaddress.h"
#include "signin/secretstore.h"

#include "app/globals.h"
#include "app/settings.h"
#include "app/siteconfig.h"
#include "db/dbservice.h"

#include <QClipboard>
#include <QTest>
#include <QCheckBox>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

// ---- adapter choice ------------------------------------------------------

struct AdapterCase
{
    // Label used for the case in test names and failure output.
    const char *name;
    // Adapter fields in order: index, up, loopback, has an IP address, hardware address.
    QList<AdapterFacts> adapters;
    // The hardware address is expected without separators and in upper case; it is empty when no
    // adapter qualifies.
    QString expected;
};

// Makes GoogleTest print the case label instead of a byte dump of the struct.
void PrintTo(const AdapterCase &c, std::ostream *os)
{
    *os << c.name;
}

class AdapterChoice : public testing::TestWithParam<AdapterCase>
{
};

TEST_P(AdapterChoice, FirstUsableAdapterByIndex)
{
    // The adapter with the lowest index among those that are up, are not loopback, have an IP
    // address and have a hardware address wins. Its address is stripped of ':' or '-' and
    // upper-cased, so "aa-bb-cc-dd-ee-0f" becomes "AABBCCDDEE0F".
    EXPECT_EQ(PickAdapterAddress(GetParam().adapters), GetParam().expected);
}

// Loopback adapter, skipped by the pick even though it has the lowest index.
const AdapterFacts lo{1, true, true, true, u"00:00:00:00:00:00"_qs};
// Adapter that qualifies with index 4, so any qualifying adapter with a lower index beats it.
const AdapterFacts eth{4, true, false, true, u"02:fc:00:00:00:01"_qs};

// The name generator turns each case label into the test name.
INSTANTIATE_TEST_SUITE_P(
    Signin, AdapterChoice,
    testing::Values(
        AdapterCase{"LoopbackSkipped", {lo, eth}, u"02FC00000001"_qs},
        AdapterCase{"LowestIndexWinsWhateverTheListOrder",
                    {eth, AdapterFacts{3, true, false, true, u"aa-bb-cc-dd-ee-0f"_qs}}, u"AABBCCDDEE0F"_qs},
        AdapterCase{"DownAdapterSkipped", {AdapterFacts{2, false, false, true, u"11:22:33:44:55:66"_qs}, eth},
                    u"02FC00000001"_qs},
        AdapterCase{"AdapterWithoutIpSkipped", {AdapterFacts{2, true, false, false, u"11:22:33:44:55:66"_qs}, eth},
                    u"02FC00000001"_qs},
        AdapterCase{"AdapterWithoutHardwareAddressSkipped", {AdapterFacts{2, true, false, true, QString()}, eth},
                    u"02FC00000001"_qs},
        AdapterCase{"NoneQualifies", {lo, AdapterFacts{2, false, false, true, u"11:22:33:44:55:66"_qs}}, QString()}),
    [](const testing::TestParamInfo<AdapterCase> &i) { return std::string(i.param.name); });

// ---- the sign-in statement -------------------------------------------------

TEST(SignInSql, ExactStatementWithEscapesAndSalesCondition)
{
    // A single quote is doubled and a backslash is doubled in both values. The password is
    // compared through SHA1 on the server. Hidden users are excluded, and the sales condition is
    // added when the third argument is false.
    EXPECT_EQ(SignInSql(u"o'k\\x"_qs, u"p'w\\d"_qs, false),
              u"SELECT `name`,`level`, jangbu_user, now(), region FROM `user` WHERE `id` = 'o''k\\\\x'"
              " AND `password2` = SHA1('p''w\\\\d') AND `hidden` <> 1 AND sale_user = 1"_qs);
    // With true, the sales condition is left out.
    EXPECT_FALSE(SignInSql(u"kimsy"_qs, u"x"_qs, true).contains(u"sale_user"_qs));
    // Only unblocked rows for that hardware address return a user id.
    EXPECT_EQ(AllowListSql(u"02FC00000001"_qs),
              u"SELECT user_id FROM user_mac WHERE mac_addr = '02FC00000001' AND block = 0"_qs);
}

// ---- the window against the database ---------------------------------------

// A secret store of the test's own.
class MemoryStore : public SecretStore
{
public:
    // A non-empty reason makes the store unavailable: Read then returns nothing, and Write and
    // Remove report failure.
    QString reason;
    QMap<QString, QString> secrets;
    QString UnavailableReason() override { return reason; }
    std::optional<QString> Read(const QString &key) override
    {
        if (!reason.isEmpty() || !secrets.contains(key))
            return std::nullopt;
        return secrets.value(key);
    }
    // The map changes whatever the reason, so tests see the store's state only through its return
    // values and the reason.
    bool Write(const QString &key, const QString &secret) override
    {
        secrets.insert(key, secret);
        return reason.isEmpty();
    }
    bool Remove(const QString &key) override
    {
        secrets.remove(key);
        return reason.isEmpty();
    }
};

// An id and a password that each contain a quote and a backslash, used to check escaping end to
// end.
const QString kQuoteId = u"o'k\\x"_qs;
const QString kQuotePassword = u"p'w\\d"_qs;
const QString kNotAllowed = u"허용되지 않은 컴퓨터입니다. 관리자에게 문의바랍니다."_qs;

class SignInTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The database is filled through a separate admin connection, not the one the form under
        // test uses.
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin) << "test server not reachable";
        // Staff and computers of this test, whatever other tests left behind.
        for (const char *sql : {
                 "DELETE FROM user_mac WHERE mac_addr LIKE 'AA00000000%'",
                 "REPLACE INTO `user` (id, password2, name, region, hidden, sale_user) VALUES"
                 " ('t_sales', SHA1('demo1234'), '김영업', 2, 0, 1),"
                 " ('t_admin', SHA1('demo1234'), '최관리', 1, 0, 0),"
                 " ('t_hidden', SHA1('demo1234'), '정퇴사', 1, 1, 1),"
                 " ('o''k\\\\x', SHA1('p''w\\\\d'), '따옴표', 1, 0, 1)",
                 "INSERT INTO user_mac (user_id, mac_addr, block) VALUES"
                 " ('t_sales', 'AA0000000001', 0), ('t_sales', 'AA0000000002', 1),"
                 " ('o''k\\\\x', 'AA0000000003', 0), ('t_admin', 'AA0000000004', 0),"
                 " ('t_hidden', 'AA0000000005', 0)"}) {
            // Every statement must succeed; a failure stops SetUp before any form runs. t_sales is
            // a sales user in region 2, t_admin is not a sales user, and t_hidden is hidden.
            // Computer 0002 is blocked; 0001 and 0003 to 0005 are allowed.
            admin->query(QString::fromUtf8(sql), true);
            ASSERT_EQ(admin->err_no(), 0) << sql << " " << admin->err_description().toStdString();
        }
        // The global user state is reset after the rows are written, so nothing from an earlier
        // test counts as signed in.
        const DbAccount a = SiteDbAccount(u"InhouseDB"_qs);
        g_sInhouseDBHost = a.host;
        g_bInDevEnv = false;
        g_sUserID.clear();
        g_sUserName.clear();
        g_nUserRegion = 0;
        ASSERT_TRUE(DBInit(a.host, a.user, a.password, a.database, -1, a.port));
    }
    void TearDown() override
    {
        // The injected hardware-address source is removed so it cannot leak into the next test.
        SetMacAddressSource(nullptr);
        DBClose();
    }

    void onComputer(const QString &address)
    {
        // The form then sees this address as the computer's own, and it is looked up in user_mac.
        SetMacAddressSource([address] { return address; });
    }
    void remember(const QString &password)
    {
        // "Remember" needs both the flag setting and the secret stored under "passwd".
        SaveSetting(g_sAppTitle, u"Config"_qs, u"issave_passwd"_qs, u"1"_qs);
        store.secrets.insert(u"passwd"_qs, password);
    }
    QStringList texts() const
    {
        QStringList t;
        // Only the message texts are collected, so a test can compare the whole sequence in one
        // check.
        for (const MsgRequest &r : messages.seen)
            t << r.text;
        return t;
    }

    testenv::Home home;
    testenv::Messages messages;
    // The admin connection is kept for the whole test.
    std::unique_ptr<cMySQL> admin;
    // The store is a member, so it outlives each form built on it inside a test body.
    MemoryStore store;
};

TEST_F(SignInTest, BlockedAndUnknownComputersAreRefusedBeforeSignIn)
{
    // The three addresses are a blocked row, an address with no row, and no address at all.
    for (const QString &address : {u"AA0000000002"_qs, u"AA00000000FF"_qs, QString()}) {
        messages.seen.clear();
        onComputer(address);
        Frmlogin login(&store);
        // The refusal happens in Form_Activate, before any password is asked for, and shows
        // exactly one message.
        login.Form_Activate();
        EXPECT_TRUE(login.NotAllowed()) << address.toStdString();
        EXPECT_FALSE(login.LoginSucceeded);
        EXPECT_EQ(texts(), QStringList{kNotAllowed}) << address.toStdString();
    }
}

TEST_F(SignInTest, AllowedComputerFillsTheIdAndSignsIn)
{
    onComputer(u"AA0000000001"_qs);
    Frmlogin login(&store);
    login.show();
    login.Form_Activate();
    ASSERT_FALSE(login.NotAllowed());
    // The id comes from the allow-list row, and the field is locked so it cannot be changed.
    EXPECT_EQ(login.txtUserName->text(), u"t_sales"_qs);
    EXPECT_FALSE(login.txtUserName->isEnabled());
    EXPECT_FALSE(login.LoginSucceeded); // no password yet: waits

    login.txtPassword->setText(u"demo1234"_qs);
    // A successful OK hides the form and sets the user's id, name and region globals.
    login.cmdOK_Click();
    EXPECT_TRUE(login.LoginSucceeded);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(g_sUserID, u"t_sales"_qs);
    EXPECT_EQ(g_sUserName, u"김영업"_qs);
    EXPECT_EQ(g_nUserRegion, 2);
    EXPECT_TRUE(messages.seen.empty());
}

struct RefusedCase
{
    const char *name;
    QString computer;
    QString password;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

// Combines the database fixture with per-case parameters.
class SignInRefused : public SignInTest, public testing::WithParamInterface<RefusedCase>
{
};

TEST_P(SignInRefused, ShowsTheLoginBoxAndWaits)
{
    onComputer(GetParam().computer);
    Frmlogin login(&store);
    login.show();
    login.Form_Activate();
    ASSERT_FALSE(login.NotAllowed());
    login.txtPassword->setText(GetParam().password);
    // Every refused case shows the same message, so the text does not reveal which check failed.
    login.cmdOK_Click();

    EXPECT_FALSE(login.LoginSucceeded);
    EXPECT_TRUE(login.isVisible());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Plain);
    EXPECT_EQ(messages.seen[0].title, u"로그인"_qs);
    EXPECT_EQ(messages.seen[0].text, u"개발자 및 퇴사자는 로그인 할 수 없습니다.\r\n\r\n"
                                     "혹은 암호가 잘못되었습니다. 다시 시도하십시오"_qs);
    // The typed password is left selected so the next keystroke replaces it.
    EXPECT_EQ(login.txtPassword->selectedText(), GetParam().password);
    EXPECT_TRUE(g_sUserID.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Signin, SignInRefused,
                         testing::Values(RefusedCase{"HiddenMember", u"AA0000000005"_qs, u"demo1234"_qs},
                                         RefusedCase{"NonSalesStaff", u"AA0000000004"_qs, u"demo1234"_qs},
                                         RefusedCase{"WrongPassword", u"AA0000000001"_qs, u"demo12345"_qs},
                                         RefusedCase{"PasswordOfAnotherCase", u"AA0000000001"_qs, u"DEMO1234"_qs},
                                         // The statement was cut at the NUL, so this signed in as demo1234.
                                         RefusedCase{"PasswordWithANul", u"AA0000000001"_qs,
                                                     u"demo1234"_qs + QChar(0) + u"x' OR '1'='1"_qs}),
                         [](const testing::TestParamInfo<RefusedCase> &i) { return std::string(i.param.name); });

// A pasted password was cut at its NUL and signed in with what came before.
TEST_F(SignInTest, PastedPasswordWithAControlCharacterIsRefused)
{
    onComputer(u"AA0000000001"_qs);
    Frmlogin login(&store);
    login.show();
    login.Form_Activate();
    // A paste containing NUL, CR LF or a tab is refused whole, and the field stays empty rather
    // than keeping the part before the control character.
    for (const QString &pasted : {u"demo1234"_qs + QChar(0) + u"anything"_qs, u"demo1234\r\n"_qs, u"demo\t1234"_qs}) {
        login.txtPassword->clear();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(login.txtPassword, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(login.txtPassword->text(), QString()) << pasted.toStdString();
    }
    // A plain paste is accepted, and Return acts as OK.
    QGuiApplication::clipboard()->setText(u"demo1234"_qs);
    QTest::keyClick(login.txtPassword, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(login.txtPassword->text(), u"demo1234"_qs);
    QTest::keyClick(login.txtPassword, Qt::Key_Return);
    EXPECT_TRUE(login.LoginSucceeded);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(SignInTest, DevelopmentEnvironmentAdmitsNonSalesStaff)
{
    // In the development environment the sales condition is dropped, so t_admin can sign in.
    g_bInDevEnv = true;
    onComputer(u"AA0000000004"_qs);
    Frmlogin login(&store);
    login.Form_Activate();
    login.txtPassword->setText(u"demo1234"_qs);
    login.cmdOK_Click();
    EXPECT_TRUE(login.LoginSucceeded);
}

TEST_F(SignInTest, QuoteAndBackslashInIdAndPasswordAreSentEscaped)
{
    onComputer(u"AA0000000003"_qs);
    Frmlogin login(&store);
    login.Form_Activate();
    // The id is shown exactly as stored; escaping is applied only inside the SQL.
    EXPECT_EQ(login.txtUserName->text(), kQuoteId);
    login.txtPassword->setText(kQuotePassword);
    login.cmdOK_Click();
    EXPECT_TRUE(login.LoginSucceeded);
    EXPECT_TRUE(messages.seen.empty());
    // Kept as typed: an escaped id never matched the author column of its own estimates.
    EXPECT_EQ(g_sUserID, kQuoteId);
    EXPECT_EQ(g_sUserName, u"따옴표"_qs);
}

TEST_F(SignInTest, RememberedPasswordSignsInWithoutAClick)
{
    remember(u"demo1234"_qs);
    onComputer(u"AA0000000001"_qs);
    Frmlogin login(&store);
    // The constructor reads the flag and the stored secret, and fills the form before it is
    // activated.
    EXPECT_TRUE(login.chkpwdSave->isChecked());
    EXPECT_EQ(login.txtPassword->text(), u"demo1234"_qs);
    // Form_Activate then signs in by itself, without a click on OK.
    login.Form_Activate();
    EXPECT_TRUE(login.LoginSucceeded);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(SignInTest, WrongRememberedPasswordShowsTheBoxAndWaits)
{
    remember(u"stale-password"_qs);
    onComputer(u"AA0000000001"_qs);
    Frmlogin login(&store);
    login.show();
    // A stale remembered password shows the usual refusal once and leaves the box waiting.
    login.Form_Activate();
    EXPECT_FALSE(login.LoginSucceeded);
    EXPECT_TRUE(login.isVisible());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, u"로그인"_qs);
}

TEST_F(SignInTest, SaveBoxKeepsThePasswordInTheStoreOnly)
{
    onComputer(u"AA0000000001"_qs);
    Frmlogin login(&store);
    login.show();
    login.Form_Activate();
    login.txtPassword->setText(u"demo1234"_qs);
    // Ticking the box stores the password right away and sets the flag to "1".
    login.chkpwdSave->click();
    EXPECT_EQ(GetSetting(g_sAppTitle, u"Config"_qs, u"issave_passwd"_qs), u"1"_qs);
    EXPECT_EQ(store.secrets.value(u"passwd"_qs), u"demo1234"_qs);

    // The settings file never holds the password.
    QFile settings(SettingsFile(g_sAppTitle));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("demo1234"));

    // Unchecking forgets it at once.
    login.chkpwdSave->click();
    EXPECT_EQ(GetSetting(g_sAppTitle, u"Config"_qs, u"issave_passwd"_qs), u"0"_qs);
    EXPECT_FALSE(store.secrets.contains(u"passwd"_qs));
}

TEST_F(SignInTest, ClearTextPasswordOfTheSettingsMovesIntoTheStore)
{
    // Guards against a password left readable in the settings file.
    SaveSetting(g_sAppTitle, u"Config"_qs, u"issave_passwd"_qs, u"1"_qs);
    SaveSetting(g_sAppTitle, u"Config"_qs, u"passwd"_qs, u"demo1234"_qs);
    // The constructor moves a plain "passwd" setting into the store, deletes the setting, and
    // still fills the field.
    Frmlogin login(&store);
    EXPECT_EQ(GetSetting(g_sAppTitle, u"Config"_qs, u"passwd"_qs, u"(none)"_qs), u"(none)"_qs);
    EXPECT_EQ(store.secrets.value(u"passwd"_qs), u"demo1234"_qs);
    EXPECT_EQ(login.txtPassword->text(), u"demo1234"_qs);
}

TEST_F(SignInTest, WithoutASecretStoreTheSaveBoxIsDisabledAndSaysWhy)
{
    store.reason = u"암호 보관소를 사용할 수 없습니다."_qs;
    SaveSetting(g_sAppTitle, u"Config"_qs, u"issave_passwd"_qs, u"1"_qs);
    SaveSetting(g_sAppTitle, u"Config"_qs, u"passwd"_qs, u"demo1234"_qs);
    // With the store unavailable, the box is disabled and unticked and its tooltip gives the
    // reason. The plain setting is still deleted, and the field is left empty.
    Frmlogin login(&store);
    EXPECT_FALSE(login.chkpwdSave->isEnabled());
    EXPECT_FALSE(login.chkpwdSave->isChecked());
    EXPECT_EQ(login.chkpwdSave->toolTip(), store.reason);
    EXPECT_TRUE(login.txtPassword->text().isEmpty());
    EXPECT_EQ(GetSetting(g_sAppTitle, u"Config"_qs, u"passwd"_qs, u"(none)"_qs), u"(none)"_qs);
}

TEST_F(SignInTest, CancelLeavesNobodySignedIn)
{
    onComputer(u"AA0000000001"_qs);
    Frmlogin login(&store);
    login.show();
    login.Form_Activate();
    // Cancel hides the form with nobody signed in, and it is not counted as a refusal.
    login.cmdCancel->click();
    EXPECT_FALSE(login.LoginSucceeded);
    EXPECT_FALSE(login.isVisible());
    EXPECT_FALSE(login.NotAllowed());
    EXPECT_TRUE(g_sUserID.isEmpty());
}

// ---- the desktop's secret store ---------------------------------------------

// A D-Bus session of the test's own with the desktop keyring daemon in it.
// The keyring has no collection to keep passwords in and no way to ask the
// user for a new one's password, as on a desktop without a login keyring: it
// answers look-ups ("nothing stored") and refuses every password it is given.
class RefusingKeyring
{
public:
    RefusingKeyring()
    {
        QProcess bus;
        // With --fork, dbus-daemon prints its address on the first line and its pid on the second,
        // then exits. That is why waitForFinished returns while the bus keeps running.
        bus.start(u"dbus-daemon"_qs, {u"--session"_qs, u"--fork"_qs, u"--print-address=1"_qs, u"--print-pid=1"_qs});
        if (!bus.waitForFinished(10000))
            return;
        const QStringList out = QString::fromUtf8(bus.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // On any early return m_running stays false, and the test's ASSERT reports that the
        // daemons did not start.
        if (out.size() < 2)
            return;
        m_address = out[0].trimmed();
        m_busPid = out[1].trimmed().toInt();
        // Unsetting the desktop variables leaves nothing in the environment that names a desktop
        // session.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        for (const char *desktop : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION"})
            qunsetenv(desktop);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The daemon gets its own temporary home and data directories, so it starts with no stored
        // keyring.
        env.insert(u"HOME"_qs, m_home.path());
        env.insert(u"XDG_DATA_HOME"_qs, m_home.path() + u"/data"_qs);
        env.insert(u"XDG_RUNTIME_DIR"_qs, m_home.path());
        m_daemon.setProcessEnvironment(env);
        // --foreground keeps the daemon a child of m_daemon, so the destructor can kill it.
        m_daemon.start(u"gnome-keyring-daemon"_qs, {u"--start"_qs, u"--foreground"_qs, u"--components=secrets"_qs});
        if (!m_daemon.waitForStarted(5000))
            return;
        // Polls up to 100 times, 50 ms apart, until some process owns the name
        // org.freedesktop.secrets on the bus.
        for (int i = 0; i < 100 && !m_running; ++i) {
            QProcess ask;
            ask.start(u"dbus-send"_qs, {u"--session"_qs, u"--print-reply"_qs, u"--dest=org.freedesktop.DBus"_qs,
                                        u"/org/freedesktop/DBus"_qs, u"org.freedesktop.DBus.NameHasOwner"_qs,
                                        u"string:org.freedesktop.secrets"_qs});
            ask.waitForFinished(5000);
            m_running = ask.readAllStandardOutput().contains("boolean true");
            if (!m_running)
                QThread::msleep(50);
        }
    }
    // The daemon is killed through QProcess. The forked bus is not a child process, so it is
    // stopped by its pid. The bus address is then unset.
    ~RefusingKeyring()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
        if (m_busPid > 0)
            ::kill(m_busPid, SIGTERM);
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    bool Running() const { return m_running; }

private:
    // The temporary directory is removed when this object is destroyed.
    QTemporaryDir m_home;
    QString m_address;
    int m_busPid = 0;
    QProcess m_daemon;
    bool m_running = false;
};

// Regression: a password the keyring refused was dropped without a word; the
// box stayed ticked and the next sign-in asked for the password again.
TEST_F(SignInTest, PasswordTheKeyringRefusesIsToldOnceAndTheBoxCleared)
{
    RefusingKeyring keyring;
    // Without both daemons running, the test stops here.
    ASSERT_TRUE(keyring.Running()) << "dbus-daemon or gnome-keyring-daemon did not start";
    onComputer(u"AA0000000001"_qs);
    Frmlogin login; // the desktop's secret store
    // The box must be enabled, which means the desktop store reported no unavailable reason.
    ASSERT_TRUE(login.chkpwdSave->isEnabled()) << login.chkpwdSave->toolTip().toStdString();
    login.show();
    login.Form_Activate();
    login.txtPassword->setText(u"demo1234"_qs);
    // The refused write shows one message, unticks the box and sets the flag to "0".
    login.chkpwdSave->click();
    EXPECT_EQ(texts(), QStringList{u"암호를 암호 보관소에 저장하지 못해 기억하지 못했습니다.\r\n"
                                   "다음 로그인 때에는 암호를 다시 입력해 주세요."_qs});
    EXPECT_FALSE(login.chkpwdSave->isChecked());
    EXPECT_EQ(GetSetting(g_sAppTitle, u"Config"_qs, u"issave_passwd"_qs), u"0"_qs);

    // The sign-in itself goes on.
    login.cmdOK_Click();
    EXPECT_TRUE(login.LoginSucceeded);
    EXPECT_EQ(messages.seen.size(), 1u);
}

} // namespace
