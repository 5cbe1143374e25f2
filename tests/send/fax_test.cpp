// The fax window and library against the test database, with the stand-in
// fax command of scripts/fax-standin.sh; and the preview's hand-over of the
// page image.

#include "sendenv.h"

#include "send/bizmoashot/moashot.h"
#include "send/faxrules.h"
#include "send/frmsendfax.h"
#include "send/frmsendmail.h"
#include "send/pagehandover.h"
#include "send/sendglobals.h"

#include "app/globals.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "app/siteconfig.h"
#include "db/dbservice.h"
#include "grid/modwinapi.h"
#include "signin/frmemaillogin.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

namespace {

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class FaxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_sAppTitle = QString::fromLatin1(kAppTitle);
        const DbAccount a = SiteDbAccount(u"InhouseDB"_qs);
        ASSERT_TRUE(DBInit(a.host, a.user, a.password, a.database, -1, a.port));
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin);
        admin->query(u"DELETE FROM estimate_master WHERE estim_serial LIKE 'T14FAX%'"_qs, false);
        record = home.File(u"fax-record.txt"_qs);
        qputenv("ORVIN_FAX_RECORD", record.toUtf8());
        Ini::Write(home.SitePath(), u"Fax"_qs, u"Command"_qs, testenv::SourceDir() + u"/scripts/fax-standin.sh"_qs);
        SetFloatMsgLauncher([this](const QString &, const QString &parameters) {
            notices << parameters;
            return true;
        });
        QFile(home.File(u"FloatMsg"_qs)).open(QIODevice::WriteOnly);
        ResetFloatMsgLookup();
        page = home.File(u"prtimg.jpg"_qs);
        QImage image(200, 280, QImage::Format_RGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(page, "JPG"));
        g_sFilePath = page;
    }
    void TearDown() override
    {
        if (admin)
            admin->query(u"DELETE FROM estimate_master WHERE estim_serial LIKE 'T14FAX%'"_qs, false);
        qunsetenv("ORVIN_FAX_RECORD");
        SetFloatMsgLauncher(nullptr);
        DBClose();
    }

    long newEstimate(int history)
    {
        const QString serial = u"T14FAX%1"_qs.arg(++serials);
        admin->query(u"INSERT INTO estimate_master (estim_serial, estim_date, estim_sendfax) VALUES ('"_qs + serial
                         + u"', CURDATE(), "_qs + QString::number(history) + u")"_qs,
                     false);
        return GetSQLValue(u"SELECT estim_code FROM estimate_master WHERE estim_serial = '"_qs + serial + u"'"_qs).toLong();
    }
    int history(long code)
    {
        return GetSQLValue(u"SELECT estim_sendfax FROM estimate_master WHERE estim_code = "_qs + QString::number(code)).toInt();
    }

    // Faxes the page of one document with a window as the preview opens it.
    std::unique_ptr<FrmSendFax> fax(long code, short loadedHistory, short status, const QString &number)
    {
        g_iMasterCode = code;
        g_iFaxStatus = loadedHistory;
        g_iStatus = status;
        auto w = std::make_unique<FrmSendFax>();
        w->show();
        w->TxtSendName->setText(number);
        w->BtnSend_Click();
        return w;
    }

    testenv::Home home;
    testenv::Messages messages;
    std::unique_ptr<cMySQL> admin;
    QString record;
    QString page;
    QStringList notices;
    int serials = 0;
};

TEST_F(FaxTest, HistoryTableAndWhatTheCommandIsGiven)
{
    const struct
    {
        short old;
        short status;
        int expected;
    } cases[] = {{0, 0, 1}, {2, 0, 3}, {3, 0, 3}, {0, 1, 2}};
    for (const auto &c : cases) {
        const long code = newEstimate(c.old);
        auto w = fax(code, c.old, c.status, u" 02-2108 4401 "_qs);
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_EQ(history(code), c.expected) << c.old << "," << c.status;
    }
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(notices.size(), 4);
    EXPECT_EQ(notices.value(0), u" 팩스를 전송하였습니다./T500"_qs);
    // One call per fax, the number and the page as separate arguments, the
    // account in the environment and the password only on standard input.
    const QString one = u"arg=-n\narg=-d\narg=02-2108 4401\narg="_qs + page + u"\nfaxuser=orvinsoft\npassword=given\n"_qs;
    const QString text = readText(record);
    EXPECT_EQ(text.count(u"--\n"_qs), 4);
    EXPECT_TRUE(text.startsWith(one)) << text.toStdString();
    EXPECT_FALSE(text.contains(SiteValue(u"Fax"_qs, u"Password"_qs)));
}

// Regression: the fax command inherited the open connections to the
// database server (the program's over the network, the fixture's over the
// local socket).
TEST_F(FaxTest, TheCommandInheritsNoConnection)
{
    int sockets = 0;
    for (const auto &fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(fd.path(), error).string().starts_with("socket:"))
            ++sockets;
    }
    ASSERT_GE(sockets, 2) << "the test process holds its connections";

    const QString fds = home.File(u"fax-fds.txt"_qs);
    qputenv("ORVIN_FAX_FDS", fds.toUtf8());
    const long code = newEstimate(0);
    auto w = fax(code, 0, 0, u"0221084401"_qs);
    qunsetenv("ORVIN_FAX_FDS");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    const QString listing = readText(fds);
    EXPECT_TRUE(listing.contains(u"pipe:"_qs)) << "the command's own list, its password on a pipe:\n"
                                                << listing.toStdString();
    EXPECT_FALSE(listing.contains(u"socket:"_qs)) << listing.toStdString();
}

// Regression: the new value was computed from what the editor had loaded, so
// the statement faxed after the estimate from one editor stored 2, not 3.
TEST_F(FaxTest, EstimateThenStatementFromOneEditorGivesThree)
{
    const long code = newEstimate(0);
    fax(code, 0, 0, u"0221084401"_qs);
    fax(code, 0, 1, u"0221084401"_qs);
    EXPECT_EQ(history(code), 3);
}

TEST_F(FaxTest, NumbersRefusedBeforeTheLibrary)
{
    const long code = newEstimate(0);
    const struct
    {
        const char *number;
        const char *message;
    } cases[] = {
        {"   ", "보내는 사람 명을 입력하세요."},
        {"-o x", "팩스번호는 숫자, +, - 와 공백으로만 입력하세요."},
        {"02;touch /tmp/x", "팩스번호는 숫자, +, - 와 공백으로만 입력하세요."},
    };
    for (const auto &c : cases) {
        messages.seen.clear();
        auto w = fax(code, 0, 0, QString::fromUtf8(c.number));
        ASSERT_EQ(messages.seen.size(), 1u) << c.number;
        EXPECT_EQ(messages.seen[0].text, QString::fromUtf8(c.message));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->focusWidget(), w->TxtSendName);
    }
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_EQ(history(code), 0);
    // The library refuses such a number on its own as well.
    EXPECT_EQ(MoashotSendFAX("id", "pw", "", "-o x", page.toUtf8().constData(), "", "", ""), -1);
    EXPECT_FALSE(QFile::exists(record));
}

// Regression: a fax the library did not take was reported as sent, the
// window closed and the history was set.
TEST_F(FaxTest, FailingCommandKeepsTheWindowAndTheHistory)
{
    const long code = newEstimate(2);
    Ini::Write(home.SitePath(), u"Fax"_qs, u"Command"_qs, u"/bin/false"_qs);
    auto w = fax(code, 2, 0, u"0221084401"_qs);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, u"팩스를 전송하지 못했습니다.\r\n\r\n팩스 전송 프로그램이 오류 코드 1로 끝났습니다."_qs);
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_TRUE(w->BtnSend->isEnabled());
    EXPECT_FALSE(w->pnlSending->isVisible());
    EXPECT_EQ(history(code), 2);
    EXPECT_TRUE(notices.isEmpty());

    Ini::Write(home.SitePath(), u"Fax"_qs, u"Command"_qs, home.File(u"no-such-sendfax"_qs));
    messages.seen.clear();
    w->BtnSend_Click();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, u"팩스를 전송하지 못했습니다.\r\n\r\n팩스 전송 프로그램을 실행할 수 없습니다."_qs);
    EXPECT_EQ(w->LastResult(), -2);
    EXPECT_EQ(history(code), 2);
}

// ---- the preview's hand-over -------------------------------------------------------------

QImage pagePicture(const QColor &mark)
{
    QImage image(300, 420, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 20; y < 60; ++y)
        for (int x = 20; x < 120; ++x)
            image.setPixelColor(x, y, mark);
    return image;
}

// Regression: a conversion that made no JPEG mailed or faxed the previous
// customer's page and reported success.
TEST_F(FaxTest, FailedConversionStopsWithoutAStaleAttachment)
{
    SaveSetting(g_sAppTitle, u"Config"_qs, u"NoticeSkip_EMail1Page"_qs, u"1"_qs);
    const QString oldJpeg = JpegPathFor(WorkBmpPath());
    ASSERT_TRUE(pagePicture(Qt::red).save(oldJpeg, "JPG"));
    g_sFilePath = oldJpeg;
    const long code = newEstimate(0);
    bool opened = false;
    // A timer of this test's own: it goes with the test when no window ran
    // an event loop.
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    closer.start(0);
    const bool handed = SendPreviewPage(nullptr, PageSendKind::Fax, pagePicture(Qt::blue), {code, 0, 0},
                                        [](const QString &) { /* a converter that writes nothing */ });
    EXPECT_FALSE(handed);
    EXPECT_FALSE(opened);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.startsWith(u"미리보기 이미지를 JPG로 변환하지 못해 전송하지 않았습니다."_qs));
    EXPECT_FALSE(QFile::exists(oldJpeg));
    EXPECT_EQ(history(code), 0);
}

TEST_F(FaxTest, HandOverMakesFreshFilesAndOpensTheFaxWindow)
{
    // A program folder whose name holds "bmp" keeps it.
    const QString folder = home.File(u"bmp-work"_qs);
    QDir().mkpath(folder);
    QFile::copy(home.SitePath(), folder + u"/site.ini"_qs);
    qputenv("ORVIN_ESTIMATE_HOME", folder.toUtf8());
    const QString oldJpeg = folder + u"/prtimg.jpg"_qs;
    ASSERT_TRUE(pagePicture(Qt::red).save(oldJpeg, "JPG"));

    messages.answer = MsgAnswer::Yes;
    QString faxPath;
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&faxPath] {
        if (auto *w = qobject_cast<FrmSendFax *>(QApplication::activeModalWidget())) {
            faxPath = g_sFilePath;
            w->close();
        }
    });
    closer.start(0);
    EXPECT_TRUE(SendPreviewPage(nullptr, PageSendKind::Fax, pagePicture(Qt::blue), {77, 2, 1}));
    qputenv("ORVIN_ESTIMATE_HOME", home.Path().toUtf8());

    ASSERT_EQ(messages.seen.size(), 1u);
    // Before a fax the question once spoke of e-mail.
    EXPECT_EQ(messages.seen[0].text, u"1페이지만 팩스로 전송됩니다.(2페이지 이상은 지원되지 않습니다.)\r\n\r\n앞으로 이 메시지를 생략하시겠습니까?"_qs);
    EXPECT_FALSE(messages.seen[0].defaultYes);
    EXPECT_EQ(GetSetting(g_sAppTitle, u"Config"_qs, u"NoticeSkip_EMail1Page"_qs), u"1"_qs);
    EXPECT_EQ(faxPath, oldJpeg);
    EXPECT_EQ(g_iMasterCode, 77);
    EXPECT_EQ(g_iStatus, 1);
    EXPECT_EQ(g_iFaxStatus, 2);
    // The JPEG is the new page (blue mark), not the old one (red).
    const QImage made = QImageReader(faxPath).read();
    ASSERT_FALSE(made.isNull());
    const QColor mark = made.pixelColor(60, 40);
    EXPECT_GT(mark.blue(), 200);
    EXPECT_LT(mark.red(), 60);
    EXPECT_TRUE(QFile::exists(folder + u"/prtimg.bmp"_qs));
}

TEST_F(FaxTest, MailHandOverSignsTheMemberInThenOpensTheMailWindow)
{
    SaveSetting(g_sAppTitle, u"Config"_qs, u"NoticeSkip_EMail1Page"_qs, u"1"_qs);
    sendenv::MemoryStore store;
    QString mailPath;
    QString memberName;
    QStringList offered;
    bool mailWindow = false;
    // First the sign-in (the demo member of the test data), then the mail
    // window, which is closed unsent.
    QTimer signIn;
    signIn.setInterval(20);
    QObject::connect(&signIn, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *login = qobject_cast<FrmEmailLogin *>(modal)) {
            login->txtUserID->setText(u"orvin_demo"_qs);
            login->txtPassword->setText(u"mail1234"_qs);
            login->cmdOK_Click();
        } else if (auto *mail = qobject_cast<FrmSendMail *>(modal)) {
            mailWindow = true;
            mailPath = g_sFilePath;
            memberName = mail->LabName->text();
            offered = {mail->TxtReceName->text(), mail->TxtRecMail->text(), mail->TxtSubject->text()};
            mail->BtnClose->click();
            signIn.stop();
        }
    });
    signIn.start();
    FaxDocument document;
    document.mail = {u"김고객"_qs, u"kim@hanbit.example"_qs, u"[오르빈소프트(주)] 견적서 (No.2026-12130001)"_qs};
    EXPECT_TRUE(SendPreviewPage(nullptr, PageSendKind::Mail, pagePicture(Qt::blue), document, {}, &store));
    EXPECT_TRUE(messages.seen.empty()) << messages.seen.front().text.toStdString();
    EXPECT_TRUE(mailWindow);
    EXPECT_EQ(mailPath, JpegPathFor(WorkBmpPath()));
    EXPECT_EQ(memberName, u"오르빈소프트(주)"_qs);
    // The estimate's recipient and a subject are offered in the empty fields.
    EXPECT_EQ(offered, (QStringList{u"김고객"_qs, u"kim@hanbit.example"_qs, u"[오르빈소프트(주)] 견적서 (No.2026-12130001)"_qs}));
    EXPECT_EQ(g_sEmailUserID, u"orvin_demo"_qs);
    EXPECT_EQ(g_nRestCnt, 999);
    EXPECT_FALSE(g_bMailSent);
}

} // namespace
