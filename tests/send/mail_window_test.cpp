// The mail window against the private SMTP server of scripts/test.sh and an
// HTTP server in this process (the web gateway): what arrives, what fails,
// the send checks, the attachment limit and the external sender's files.

#include "sendenv.h"

#include "send/externalsender.h"
#include "send/frmsendmail.h"
#include "send/mailrules.h"
#include "send/sendglobals.h"
#include "send/smtpsender.h"

#include "app/globals.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "app/siteconfig.h"
#include "db/dbservice.h"
#include "deploy/serveraddress.h"
#include "grid/modwinapi.h"
#include "text/cp949.h"
#include "common/lowport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <httplib.h>
#include <mutex>
#include <thread>

namespace {

// Section name for every SaveSetting and GetSetting call in these tests, so values the window
// saves can be read back from the same place.
const QString kConfig = u"Config"_qs;
// Expected first line of every failure box. SMTP failures add a blank line and then the reason
// (checked as kFailed + "\r\n\r\n"). A failed external program shows this line alone.
const QString kFailed = u"이메일 전송 실패!"_qs;

// Returns an empty array when the file cannot be opened. A missing capture file then compares
// unequal to any non-empty expectation instead of stopping the test.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Called from tests and from SetUp, so each write replaces the whole file rather than appending to
// it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT_TRUE in a void helper returns only from this helper. The failure is recorded, but the
    // calling test carries on without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A loopback port nobody listens on.
quint16 deadPort()
{
    // Narrowed to quint16 because the DeadServer case writes it into the site file through
    // QString::number.
    return quint16(testenv::FreeLowPort());
}

// Each test gets a fresh home directory, a database session, a site file aimed at the local SMTP
// server, and a captured float-message launcher. EachTransportFailureSaysSoOnceAndKeepsTheWindow
// calls SetUp and TearDown again itself, so both must be safe to run more than once on the same
// fixture.
class MailWindowTest : public testing::Test
{
public:
    // The steps run in order. The database is opened and admin is obtained before setLimit,
    // because setLimit issues its queries through admin. The site keys are then written before any
    // window is built, since the window reads the account when it loads.
    void SetUp() override
    {
        REQUIRE_SMTP();
        g_sAppTitle = QString::fromLatin1(kAppTitle);
        const DbAccount a = SiteDbAccount(u"InhouseDB"_qs);
        ASSERT_TRUE(DBInit(a.host, a.user, a.password, a.database, -1, a.port));
        admin = testenv::AdminConnection(u"vorn_inhouse"_qs);
        ASSERT_TRUE(admin);
        // Removes any attachment-limit row left in the options table. A new window then shows the
        // default 5MB that OversizedSlot and AttachmentLimitComesFromOptions expect.
        setLimit(QString());
        // The maker's server is the test server (STARTTLS offered).
        site(u"Host"_qs, u"127.0.0.1"_qs);
        // Every Mail key is rewritten on each SetUp call, so a wrong password or dead port set by
        // one failure case does not reach the next.
        site(u"Port"_qs, sendenv::SmtpPort());
        site(u"User"_qs, sendenv::SmtpUser());
        site(u"Password"_qs, sendenv::SmtpPassword());
        site(u"SSL"_qs, u"0"_qs);
        site(u"CAFile"_qs, sendenv::SmtpCa());
        // Replaces the launcher with a recorder that returns true. A successful window send is
        // expected to leave exactly one notice, " 이메일을 전송하였습니다./T500".
        SetFloatMsgLauncher([this](const QString &, const QString &parameters) {
            notices << parameters;
            return true;
        });
        writeFile(home.File(u"FloatMsg"_qs), "");
        ResetFloatMsgLookup();

        // The page image of the preview.
        QImage page(600, 860, QImage::Format_RGB32);
        // A white 600x860 page with a title and a frame, saved as JPEG at quality 90. Its bytes
        // are compared against the prtimg.jpg attachment in several tests, so it must be saved
        // before any window is built.
        page.fill(Qt::white);
        QPainter p(&page);
        p.drawText(40, 60, u"견 적 서"_qs);
        p.drawRect(30, 90, 540, 700);
        p.end();
        pagePath = home.File(u"prtimg.jpg"_qs);
        ASSERT_TRUE(page.save(pagePath, "JPG", 90));
        // The window takes the page attachment from g_sFilePath. The NoPageImage case clears it,
        // and SendChecksInTheirOrderWithMessagesAndFocus puts it back after each case.
        g_sFilePath = pagePath;
        g_sEmailUserID = u"orvin_demo"_qs;
        g_sEmailUserName = u"오르빈소프트(주)"_qs;
        // 999 leaves enough points to send; the Points case sets -1. g_bMailSent starts false so a
        // test can see a successful send set it.
        g_nRestCnt = 999;
        g_bMailSent = false;
    }

    // The launcher lambda captures this, so it is cleared before the fixture dies. Resetting the
    // limit keeps a raised value such as 10 from reaching the next test.
    void TearDown() override
    {
        SetFloatMsgLauncher(nullptr);
        setLimit(QString());
        DBClose();
    }

    // Writes one key of the site ini. The section defaults to Mail; the gateway tests pass Hosts
    // for the Web entry.
    void site(const QString &key, const QString &value, const QString &section = u"Mail"_qs)
    {
        Ini::Write(home.SitePath(), section, key, value);
    }

    // Deletes first, so at most one limit row exists after any call. An empty value leaves no row
    // at all, which gives the window's default.
    void setLimit(const QString &value)
    {
        admin->query(u"DELETE FROM options WHERE optname = '메일전송첨부파일용량(MB)'"_qs, false);
        if (!value.isEmpty())
            admin->query(u"INSERT INTO options (optname, optvalue) VALUES ('메일전송첨부파일용량(MB)', '"_qs + value
                             + u"')"_qs,
                         false);
    }

    // A window filled with a complete mail to one recipient.
    std::unique_ptr<FrmSendMail> window()
    {
        // The fixture's MemoryStore is where the window keeps passwords; tests read store.secrets
        // to check them. The window is shown before it is filled so the isVisible and focus checks
        // have a visible window.
        auto w = std::make_unique<FrmSendMail>(&store);
        w->show();
        w->TxtSendName->setText(u"오르빈 영업부"_qs);
        w->TxtReceName->setText(u"김고객"_qs);
        w->TxtRecMail->setText(u"kim@customer.example"_qs);
        w->TxtSubject->setText(u"견적서 보내드립니다"_qs);
        w->TxtDetail->setPlainText(u"안녕하세요."_qs);
        return w;
    }

    // Writes the bytes under the home directory and returns the full path, ready for a txtPathFile
    // slot.
    QString extraFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = home.File(name);
        writeFile(path, bytes);
        return path;
    }

    // Per-test directory. It holds the site file, the page image, extra files and the external
    // sender's files.
    testenv::Home home;
    // Records every message box in seen, each with its text and kind. Tests count them and clear
    // the list between steps.
    testenv::Messages messages;
    // Window-side store for secrets. SSL and settings tests put a password in it or read one from
    // it.
    sendenv::MemoryStore store;
    std::unique_ptr<cMySQL> admin;
    // Parameters passed to the replaced float-message launcher, in call order.
    QStringList notices;
    QString pagePath;
};

// ---- what arrives ----------------------------------------------------------------

TEST_F(MailWindowTest, KoreanMailWithCarbonCopiesAndFilesArrivesAsSent)
{
    // Every field of the window is replaced by the calls below, so this mail differs from the
    // fixture's default mail in each field.
    auto w = window();
    w->TxtReceName->setText(u"김고객 (본사)"_qs);
    w->TxtSubject->setText(u"[견적] 사무용 PC 10대 & 모니터 #2 — 할인 5%"_qs);
    w->TxtDetail->setPlainText(u"안녕하세요, 오르빈소프트입니다.\n요청하신 견적서를 첨부합니다.\n감사합니다."_qs);
    w->txtCcName->setText(u"이참조"_qs);
    w->txtCcMail->setText(u"lee@customer.example"_qs);
    w->txtRegCcName->setText(u"박등록"_qs);
    w->txtRegCcMail->setText(u"park@orvin.example"_qs);
    w->chkCcMail->setChecked(true);
    // 70000 bytes of i*7 % 256. Since 7 and 256 share no factor, every value 0 to 255 appears. Any
    // text conversion of an attachment would therefore change some bytes. The size is also past 64
    // KiB.
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char(i * 7 % 256));
    // The notes stay CP949 with CRLF line ends. The attachment must arrive byte for byte as
    // written, not re-encoded.
    const QByteArray notes = ToCP949(u"납품 조건: 발주 후 7일 이내\r\n결제: 월말 현금\r\n"_qs);
    // Slots 0 and 2 are filled and slot 1 is left empty. The four parts expected below show an
    // empty slot adds nothing.
    w->txtPathFile[0]->setText(extraFile(u"납품 조건.txt"_qs, notes));
    w->txtPathFile[2]->setText(extraFile(u"datasheet.bin"_qs, binary));

    // NewMail(before) returns only files that appear after this snapshot, so mail left by other
    // tests is ignored.
    const QStringList before = sendenv::MailFiles();
    w->BtnSend_Click();

    // The streamed text is evaluated only when the expectation fails, that is when seen is
    // non-empty. front() is therefore never called on an empty list.
    EXPECT_TRUE(messages.seen.empty()) << messages.seen.front().text.toStdString();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(g_bMailSent);
    EXPECT_EQ(notices, QStringList{u" 이메일을 전송하였습니다./T500"_qs});
    const QStringList mail = sendenv::NewMail(before);
    ASSERT_EQ(mail.size(), 1);

    const QJsonObject envelope = sendenv::Envelope(mail[0]);
    // The sender address is not typed in the window. It is the site's default sender, the same one
    // SenderIsTheServerListsEntryAndTheDefaultOnlyWithoutOne expects when no list entry exists.
    EXPECT_EQ(envelope[u"mail_from"_qs].toString(), u"estimate@orvinsoft.example"_qs);
    EXPECT_EQ(envelope[u"rcpt_tos"_qs].toArray(),
              (QJsonArray{u"kim@customer.example"_qs, u"park@orvin.example"_qs, u"lee@customer.example"_qs}));
    // STARTTLS was offered, so the password went encrypted.
    EXPECT_TRUE(envelope[u"tls"_qs].toBool());
    // Login happened, and the tls flag above shows it came after STARTTLS.
    EXPECT_TRUE(envelope[u"authenticated"_qs].toBool());
    EXPECT_EQ(envelope[u"login"_qs].toString(), sendenv::SmtpUser());

    const QJsonObject m = sendenv::Parse(mail[0]);
    EXPECT_EQ(m[u"defects"_qs].toArray(), QJsonArray());
    EXPECT_EQ(m[u"subject"_qs].toString(), u"[견적] 사무용 PC 10대 & 모니터 #2 — 할인 5%"_qs);
    EXPECT_EQ(m[u"from"_qs].toArray(), QJsonArray{sendenv::Person(u"오르빈 영업부"_qs, u"estimate@orvinsoft.example"_qs)});
    // Round brackets of the names become blanks (Python's address parser
    // folds the two blanks; the header holds both).
    EXPECT_EQ(m[u"to"_qs].toArray(), QJsonArray{sendenv::Person(u"김고객 본사 "_qs, u"kim@customer.example"_qs)});
    // The exact header for "김고객 (본사)". Each bracket becomes a blank, giving two blanks between the
    // words and one before the separator blank ahead of the address.
    EXPECT_EQ(m[u"exact"_qs].toObject()[u"To"_qs].toString(), u"김고객  본사  <kim@customer.example>"_qs);
    // Registered copy first, then the typed one, the same order as in the envelope's rcpt_tos.
    EXPECT_EQ(m[u"cc"_qs].toArray(), (QJsonArray{sendenv::Person(u"박등록"_qs, u"park@orvin.example"_qs),
                                                 sendenv::Person(u"이참조"_qs, u"lee@customer.example"_qs)}));
    EXPECT_EQ(m[u"mime_version"_qs].toString(), u"1.0"_qs);
    EXPECT_FALSE(m[u"date"_qs].toString().isEmpty());
    EXPECT_FALSE(m[u"message_id"_qs].toString().isEmpty());

    const QJsonArray parts = m[u"parts"_qs].toArray();
    // One text part, the page image, and the files from slots 0 and 2 make four.
    ASSERT_EQ(parts.size(), 4);
    const QJsonObject text = parts[0].toObject();
    EXPECT_EQ(text[u"type"_qs].toString(), u"text/plain"_qs);
    EXPECT_EQ(text[u"charset"_qs].toString(), u"ks_c_5601-1987"_qs);
    // A reply notice line is put before the body, and each typed "\n" becomes "\r\n". The last
    // line has no line end added in the parsed text.
    EXPECT_EQ(text[u"text"_qs].toString(),
              u"[본 메일은 회신이 불가능 하므로 담당자에게 전화로 연락 바랍니다.]\r\n안녕하세요, 오르빈소프트입니다.\r\n"
              "요청하신 견적서를 첨부합니다.\r\n감사합니다."_qs);
    // The raw bytes must equal the CP949 encoding of the same text, so the ks_c_5601-1987 label
    // matches what was actually sent.
    EXPECT_EQ(QByteArray::fromHex(text[u"bytes"_qs].toString().toLatin1()),
              ToCP949(u"[본 메일은 회신이 불가능 하므로 담당자에게 전화로 연락 바랍니다.]\r\n안녕하세요, 오르빈소프트입니다.\r\n"
                      "요청하신 견적서를 첨부합니다.\r\n감사합니다."_qs));
    // Expected attachments in order: the page first, then the slots by index. Types come from the
    // file extensions.
    const struct
    {
        const char *type;
        QString name;
        QByteArray bytes;
    } files[] = {{"image/jpeg", u"prtimg.jpg"_qs, readFile(pagePath)},
                 {"text/plain", u"납품 조건.txt"_qs, notes},
                 {"application/octet-stream", u"datasheet.bin"_qs, binary}};
    for (int i = 0; i < 3; ++i) {
        // i + 1 skips the text part at index 0.
        const QJsonObject part = parts[i + 1].toObject();
        EXPECT_EQ(part[u"type"_qs].toString(), QLatin1String(files[i].type)) << i;
        EXPECT_EQ(part[u"filename"_qs].toString(), files[i].name) << i;
        EXPECT_EQ(part[u"disposition"_qs].toString(), u"attachment"_qs) << i;
        EXPECT_EQ(QByteArray::fromHex(part[u"bytes"_qs].toString().toLatin1()), files[i].bytes) << i;
        EXPECT_EQ(part[u"defects"_qs].toArray(), QJsonArray()) << i;
    }
}

// The sender with the maker's server was always the site's default: the
// server list's entry was never read.
// Long Korean headers: encoded words ran past 76 characters, and a reader
// that joins adjacent words before decoding (GMime: Evolution, mu) cut the
// text short where a word ended in base64 padding.
TEST_F(MailWindowTest, LongKoreanHeadersArriveWholeInBothReaders)
{
    // Each name, the subject and the file name are long enough that each header needs several
    // encoded words and folded lines.
    const QString sender = u"오르빈소프트 주식회사 영업본부 수도권영업2팀 김선영 과장"_qs;
    const QString receiver = u"한빛정밀 주식회사 구매자재팀 박고객 부장님 귀하"_qs;
    const QString ccName = u"한빛정밀 재무회계팀 이참조 대리 — 사본 수신"_qs; // em dash: UTF-8 words
    const QString subject = u"[견적] 2026년 상반기 사무용 컴퓨터 및 주변기기 일괄 납품 견적서 송부의 건 - 한빛정밀 귀하 (사본 포함)"_qs;
    const QString fileName = u"견적서_한빛정밀_2026년_상반기_사무용컴퓨터_주변기기_일괄납품_최종본.txt"_qs;
    auto w = window();
    w->TxtSendName->setText(sender);
    w->TxtReceName->setText(receiver);
    w->TxtSubject->setText(subject);
    w->txtCcName->setText(ccName);
    w->txtCcMail->setText(u"lee@customer.example"_qs);
    const QByteArray notes = ToCP949(u"납품 조건\r\n"_qs);
    w->txtPathFile[0]->setText(extraFile(fileName, notes));
    const QStringList before = sendenv::MailFiles();
    w->BtnSend_Click();
    EXPECT_TRUE(messages.seen.empty()) << messages.seen.front().text.toStdString();
    const QStringList mail = sendenv::NewMail(before);
    ASSERT_EQ(mail.size(), 1);

    // Every header line of the message and of its parts keeps to the limits.
    const QByteArray raw = readFile(mail[0]);
    // inHeader starts true for the message header. A boundary line ("--") starts a part header,
    // and the first empty line after it ends that header, so body and base64 lines are skipped.
    bool inHeader = true;
    int encodedLines = 0;
    for (const QByteArray &line : raw.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.startsWith("--"))
            inHeader = true; // a part's header follows its boundary
        else if (l.isEmpty())
            inHeader = false;
        if (!inHeader)
            continue;
        // 998 characters is the general header line limit of RFC 5322.
        EXPECT_LE(l.size(), 998) << l.left(80).toStdString();
        if (l.contains("=?")) {
            ++encodedLines;
            // Lines with an encoded word must keep to 76 characters (RFC 2047).
            EXPECT_LE(l.size(), 76) << l.toStdString();
        }
    }
    // At least eight such lines must exist, which shows the long headers really were encoded and
    // folded rather than left out of the check.
    EXPECT_GE(encodedLines, 8);
    // Matches only B-encoded words. Each whole word, from "=?" to "?=", must be at most 75
    // characters.
    const QRegularExpression word(u"=\\?[^?]+\\?B\\?[A-Za-z0-9+/=]*\\?="_qs);
    // fromLatin1 maps each byte to one character, so capturedLength counts bytes.
    for (auto it = word.globalMatch(QString::fromLatin1(raw)); it.hasNext();)
        EXPECT_LE(it.next().capturedLength(), 75);

    // Python's parser.
    const QJsonObject m = sendenv::Parse(mail[0]);
    // An empty defect list means the parser found nothing malformed in the headers or structure.
    EXPECT_EQ(m[u"defects"_qs].toArray(), QJsonArray());
    EXPECT_EQ(m[u"subject"_qs].toString(), subject);
    // Python's address parser puts a blank between two encoded words of a
    // display name (RFC 2047 drops the white space there, as GMime does):
    // names are compared without blanks, every character whole and in order.
    const auto squeezed = [](const QString &text) { return QString(text).remove(u' '); };
    // One address each in From, To and Cc. Each parsed entry is a [name, address] pair.
    const std::tuple<const char *, QString, QString> people[] = {
        {"from", sender, u"estimate@orvinsoft.example"_qs},
        {"to", receiver, u"kim@customer.example"_qs},
        {"cc", ccName, u"lee@customer.example"_qs}};
    for (const auto &[field, name, address] : people) {
        const QJsonArray list = m[QString::fromLatin1(field)].toArray();
        ASSERT_EQ(list.size(), 1) << field;
        EXPECT_EQ(squeezed(list[0].toArray()[0].toString()), squeezed(name)) << field;
        EXPECT_EQ(list[0].toArray()[1].toString(), address) << field;
    }
    const QJsonArray parts = m[u"parts"_qs].toArray();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[2].toObject()[u"filename"_qs].toString(), fileName);
    EXPECT_EQ(QByteArray::fromHex(parts[2].toObject()[u"bytes"_qs].toString().toLatin1()), notes);

    // A GMime reader.
    const QString shown = sendenv::MuView(mail[0]);
    // An empty result means the mu program did not run; the message says so instead of reporting a
    // mismatch.
    ASSERT_FALSE(shown.isEmpty()) << "mu view (maildir-utils) did not run";
    const QStringList lines = shown.split(u'\n');
    EXPECT_TRUE(lines.contains(u"Subject: "_qs + subject)) << shown.toStdString();
    EXPECT_TRUE(lines.contains(u"From: "_qs + sender + u" <estimate@orvinsoft.example>"_qs)) << shown.toStdString();
    EXPECT_TRUE(lines.contains(u"To: "_qs + receiver + u" <kim@customer.example>"_qs)) << shown.toStdString();
    EXPECT_TRUE(lines.contains(u"Cc: "_qs + ccName + u" <lee@customer.example>"_qs)) << shown.toStdString();
    // mu lists the page image first, then the extra file whole, including its long Korean name.
    EXPECT_TRUE(lines.contains(u"Attachments: prtimg.jpg, "_qs + fileName)) << shown.toStdString();
}

// Three cases: a listed entry, an entry with an empty host, and no list file. Only a non-empty
// entry replaces the site's default sender.
TEST_F(MailWindowTest, SenderIsTheServerListsEntryAndTheDefaultOnlyWithoutOne)
{
    // The list lives in the home under kServerListFile. It is removed and reloaded per case so one
    // case's file cannot affect the next.
    const QString list = home.File(QString::fromLatin1(kServerListFile));
    const struct
    {
        const char *name;
        QByteArray list; // "" = no list at all
        QString sender;
    } cases[] = {
        {"listed", R"({"ver": 3, "servers": [{"name": "메일발신주소", "host": "quote@mail.orvin.example"}]})",
         u"quote@mail.orvin.example"_qs},
        {"empty entry", R"({"ver": 3, "servers": [{"name": "메일발신주소", "host": ""}]})",
         u"estimate@orvinsoft.example"_qs},
        {"no list", "", u"estimate@orvinsoft.example"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(list);
        if (!c.list.isEmpty())
            writeFile(list, c.list);
        // Reloads the list after the file changed. The window reads the sender when it is built,
        // as the check right after window() shows.
        LoadServerAddresses();
        auto w = window();
        EXPECT_EQ(w->TxtSendMail->text(), c.sender);
        // Only the listed case sends mail. It proves the entry is used both as the envelope sender
        // and in the From header.
        if (c.list.isEmpty() || c.sender != u"quote@mail.orvin.example"_qs)
            continue;
        const QStringList before = sendenv::MailFiles();
        w->BtnSend_Click();
        const QStringList mail = sendenv::NewMail(before);
        ASSERT_EQ(mail.size(), 1);
        EXPECT_EQ(sendenv::Envelope(mail[0])[u"mail_from"_qs].toString(), c.sender);
        EXPECT_EQ(sendenv::Parse(mail[0])[u"from"_qs].toArray(),
                  QJsonArray{sendenv::Person(u"오르빈 영업부"_qs, c.sender)});
    }
    // Leaves no list loaded for later tests. An ASSERT failure inside the loop returns before
    // reaching this cleanup.
    QFile::remove(list);
    LoadServerAddresses();
}

// The window already holds a recipient name and address and has an empty subject. Only the empty
// subject takes the suggestion.
TEST_F(MailWindowTest, SuggestionsFillOnlyTheEmptyFields)
{
    auto w = window();
    w->TxtSubject->clear();
    w->Suggest({u"한빛정밀(주)"_qs, u"order@hanbit.example"_qs, u"[오르빈소프트(주)] 견적서 (No.2026-12130001)"_qs});
    EXPECT_EQ(w->TxtReceName->text(), u"김고객"_qs);
    EXPECT_EQ(w->TxtRecMail->text(), u"kim@customer.example"_qs);
    EXPECT_EQ(w->TxtSubject->text(), u"[오르빈소프트(주)] 견적서 (No.2026-12130001)"_qs);
}

TEST_F(MailWindowTest, SameMailThroughTheExternalSenderProgram)
{
    // The built external sender is copied into the home, which the window uses as the external
    // program's location here.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_EMAIL_SENDER_PATH), home.File(u"VornEmailSender"_qs)));
    // SMTP_METHOD 1 selects the external program. The window must show it on load
    // (optMailMethod[1]).
    SaveSetting(g_sAppTitle, kConfig, u"SMTP_METHOD"_qs, u"1"_qs);
    auto w = window();
    ASSERT_TRUE(w->optMailMethod[1]->isChecked());
    w->TxtSubject->setText(u"외부 발송: 견적 & 계약 #3 (100%)"_qs);
    w->TxtDetail->setPlainText(u"첫 줄\n둘째 줄"_qs);
    w->txtCcName->setText(u"이참조"_qs);
    w->txtCcMail->setText(u"lee@customer.example"_qs);
    w->txtRegCcName->setText(u"박등록"_qs);
    w->txtRegCcMail->setText(u"park@orvin.example"_qs);
    w->chkCcMail->setChecked(true);
    const QByteArray notes = ToCP949(u"가나다라 마바사\r\n"_qs);
    // Slot 1 this time, so the parts are text, page and this file.
    w->txtPathFile[1]->setText(extraFile(u"메모.txt"_qs, notes));

    const QStringList before = sendenv::MailFiles();
    w->BtnSend_Click();
    EXPECT_TRUE(messages.seen.empty()) << messages.seen.front().text.toStdString();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // The data file held the password: nothing of either file is left.
    EXPECT_FALSE(QFile::exists(home.File(u"VornEmailSender_Data.dat"_qs)));
    EXPECT_FALSE(QFile::exists(home.File(u"VornEmailSender_Body.dat"_qs)));

    const QStringList mail = sendenv::NewMail(before);
    ASSERT_EQ(mail.size(), 1);
    EXPECT_TRUE(sendenv::Envelope(mail[0])[u"tls"_qs].toBool());
    const QJsonObject m = sendenv::Parse(mail[0]);
    EXPECT_EQ(m[u"subject"_qs].toString(), u"외부 발송: 견적 & 계약 #3 (100%)"_qs);
    EXPECT_EQ(m[u"from"_qs].toArray(), QJsonArray{sendenv::Person(u"오르빈 영업부"_qs, u"estimate@orvinsoft.example"_qs)});
    EXPECT_EQ(m[u"to"_qs].toArray(), QJsonArray{sendenv::Person(u"김고객"_qs, u"kim@customer.example"_qs)});
    EXPECT_EQ(m[u"cc"_qs].toArray(), (QJsonArray{sendenv::Person(u"박등록"_qs, u"park@orvin.example"_qs),
                                                 sendenv::Person(u"이참조"_qs, u"lee@customer.example"_qs)}));
    const QJsonArray parts = m[u"parts"_qs].toArray();
    ASSERT_EQ(parts.size(), 3);
    // Through the external program the body also gets the notice line and CRLF line ends.
    EXPECT_EQ(parts[0].toObject()[u"text"_qs].toString(),
              u"[본 메일은 회신이 불가능 하므로 담당자에게 전화로 연락 바랍니다.]\r\n첫 줄\r\n둘째 줄"_qs);
    EXPECT_EQ(QByteArray::fromHex(parts[1].toObject()[u"bytes"_qs].toString().toLatin1()), readFile(pagePath));
    EXPECT_EQ(parts[2].toObject()[u"filename"_qs].toString(), u"메모.txt"_qs);
    EXPECT_EQ(QByteArray::fromHex(parts[2].toObject()[u"bytes"_qs].toString().toLatin1()), notes);
}

// The program in the external sender's place copies what it is handed and
// notes the data file's permissions; its exit code is the test's choice.
void installCapturingSender(const QString &home, int exitCode)
{
    // The script refuses to run (exit 9) unless its first argument is "Vorn". It copies both files
    // into capture/ and writes the data file's octal mode with stat -c %a. The test later reads
    // capture/ under the home, so the program is expected to run with the home as its working
    // directory.
    const QString script = home + u"/VornEmailSender"_qs;
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\n"
                           "[ \"$1\" = Vorn ] || exit 9\n"
                           "mkdir -p capture\n"
                           "cp VornEmailSender_Body.dat VornEmailSender_Data.dat capture/\n"
                           "stat -c %a VornEmailSender_Data.dat > capture/mode\n"
                           "exit %1\n")
                .arg(exitCode)
                .toUtf8());
    f.close();
    // Owner read, write and execute only (0700), so the window can start the script.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(MailWindowTest, ExternalSenderGetsBothFilesByteForByteAndOnlyExitCodeOneIsSuccess)
{
    // Exit code 1 is the success code in this test, per its name.
    installCapturingSender(home.Path(), 1);
    SaveSetting(g_sAppTitle, kConfig, u"SMTP_METHOD"_qs, u"1"_qs);
    auto w = window();
    w->TxtDetail->setPlainText(u"첫 줄\n둘째 줄"_qs);
    w->txtCcName->setText(u"이참조"_qs);
    w->txtCcMail->setText(u"lee@customer.example"_qs);
    w->txtRegCcName->setText(u"박등록"_qs);
    w->txtRegCcMail->setText(u"park@orvin.example"_qs);
    w->chkCcMail->setChecked(true);
    // Slots 0 and 2 again, with a Korean name for the second. The files line must keep the page
    // first and then each slot path, each followed by ';'.
    const QString a = extraFile(u"a.txt"_qs, "a");
    const QString b = extraFile(u"나.txt"_qs, "b");
    w->txtPathFile[0]->setText(a);
    w->txtPathFile[2]->setText(b);
    w->BtnSend_Click();
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(w->result(), QDialog::Accepted);

    // The body file ends with CRLF and is CP949, with the notice line first.
    EXPECT_EQ(readFile(home.File(u"capture/VornEmailSender_Body.dat"_qs)),
              ToCP949(u"[본 메일은 회신이 불가능 하므로 담당자에게 전화로 연락 바랍니다.]\r\n첫 줄\r\n둘째 줄\r\n"_qs));
    // key=value lines in CP949 with CRLF ends. cc_addrs and cc_names list the registered copy
    // first, separated by ';'. smtp_id and smtp_pwd hold the base64 of their Latin-1 bytes; for
    // example, a login "u" would appear as "dQ==".
    EXPECT_EQ(readFile(home.File(u"capture/VornEmailSender_Data.dat"_qs)),
              ToCP949(u"fr_addr=estimate@orvinsoft.example\r\nfr_name=오르빈 영업부\r\n"
                      "to_addr=kim@customer.example\r\nto_name=김고객\r\n"
                      "cc_addrs=park@orvin.example;lee@customer.example\r\ncc_names=박등록;이참조\r\n"
                      "subject=견적서 보내드립니다\r\n"_qs
                      + u"files="_qs + pagePath + u";"_qs + a + u";"_qs + b + u";\r\n"_qs
                      + u"is_html=0\r\nsmtp_host=127.0.0.1\r\nsmtp_port="_qs + sendenv::SmtpPort()
                      + u"\r\nsmtp_ssl=0\r\nsmtp_id="_qs + QString::fromLatin1(sendenv::SmtpUser().toLatin1().toBase64())
                      + u"\r\nsmtp_pwd="_qs + QString::fromLatin1(sendenv::SmtpPassword().toLatin1().toBase64())
                      + u"\r\n"_qs));
    // Readable by the user alone while it exists, and gone afterwards.
    EXPECT_EQ(readFile(home.File(u"capture/mode"_qs)).trimmed(), QByteArray("600"));
    // Both files are gone after the program returns, even though its copies remain in capture/.
    EXPECT_FALSE(QFile::exists(home.File(u"VornEmailSender_Data.dat"_qs)));
    EXPECT_FALSE(QFile::exists(home.File(u"VornEmailSender_Body.dat"_qs)));

    // No carbon copy: no cc lines. Exit code 0 is a failure.
    installCapturingSender(home.Path(), 0);
    // Rewritten script exiting 0. This window has no copies ticked or typed, and the capture is
    // overwritten by this run.
    auto w2 = window();
    w2->BtnSend_Click();
    EXPECT_NE(w2->result(), QDialog::Accepted);
    ASSERT_EQ(messages.seen.size(), 1u);
    // On a non-success exit the box holds only the failure line, with no reason after it.
    EXPECT_EQ(messages.seen[0].text, kFailed);
    const QByteArray data = readFile(home.File(u"capture/VornEmailSender_Data.dat"_qs));
    // to_name is followed directly by subject, which shows cc lines are left out rather than
    // written empty.
    EXPECT_TRUE(data.contains(ToCP949(u"to_name=김고객\r\nsubject="_qs)));
    EXPECT_FALSE(data.contains("cc_addrs="));
    EXPECT_FALSE(data.contains("cc_names="));
    EXPECT_FALSE(QFile::exists(home.File(u"VornEmailSender_Data.dat"_qs)));
}

// ---- what fails ----------------------------------------------------------------------

struct FailureCase
{
    // Case label for SCOPED_TRACE.
    const char *name;
    // Breaks one thing in the fixture's site file or the window before the send.
    std::function<void(MailWindowTest &, FrmSendMail &)> arrange;
    const char *reason; // part of the message after the failure line
};

// Each case runs SetUp and TearDown itself, so every case starts with a fresh site file and
// database session in the same fixture.
TEST_F(MailWindowTest, EachTransportFailureSaysSoOnceAndKeepsTheWindow)
{
    const FailureCase cases[] = {
        {"WrongPassword", [](MailWindowTest &t, FrmSendMail &) { t.site(u"Password"_qs, u"not-the-password"_qs); },
         "로그인을 거부"},
        {"RefusedRecipient", [](MailWindowTest &, FrmSendMail &w) { w.TxtRecMail->setText(u"nobody@refused.example"_qs); },
         "받는 사람 주소를 거부"},
        {"DeadServer", [](MailWindowTest &t, FrmSendMail &) { t.site(u"Port"_qs, QString::number(deadPort())); },
         "연결할 수 없습니다"},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Runs after the fixture's own SetUp on the first pass. SetUp rewrites every site key, so
        // each case starts from the working account.
        SetUp();
        auto w = window();
        c.arrange(*this, *w);
        // The account is read when the window loads; a later site change
        // needs the window's own refresh.
        w->btnSaveSetup->click();
        // Cleared after the save, so only boxes caused by the send are counted.
        messages.seen.clear();
        const QString recipient = w->TxtRecMail->text();
        const QStringList before = sendenv::MailFiles();
        w->BtnSend_Click();
        ASSERT_EQ(messages.seen.size(), 1u);
        // Exactly one box. It holds the failure line, a blank line, then a reason naming what the
        // server did.
        EXPECT_TRUE(messages.seen[0].text.startsWith(kFailed + u"\r\n\r\n"_qs)) << messages.seen[0].text.toStdString();
        EXPECT_TRUE(messages.seen[0].text.contains(QString::fromUtf8(c.reason))) << messages.seen[0].text.toStdString();
        EXPECT_TRUE(messages.seen[0].text.contains(u"Module : modEMail_CDO"_qs));
        // The wrong password typed into the site file must not be echoed in the box.
        EXPECT_FALSE(messages.seen[0].text.contains(u"not-the-password"_qs));
        EXPECT_TRUE(w->isVisible());
        EXPECT_NE(w->result(), QDialog::Accepted);
        EXPECT_TRUE(w->BtnSend->isEnabled());
        // The sending panel is hidden and the send button re-enabled, so the user can retry from
        // the same window.
        EXPECT_FALSE(w->pnlSending->isVisible());
        // The recipient, subject and body typed by the user survive the failure.
        EXPECT_EQ(w->TxtRecMail->text(), recipient);
        EXPECT_EQ(w->TxtSubject->text(), u"견적서 보내드립니다"_qs);
        EXPECT_EQ(w->TxtDetail->toPlainText(), u"안녕하세요."_qs);
        EXPECT_FALSE(g_bMailSent);
        // No mail reached the server.
        EXPECT_TRUE(sendenv::NewMail(before).isEmpty());
        TearDown();
        messages.seen.clear();
    }
}

// With SSL ticked a server that cannot encrypt gets nothing, not even the
// password; the same account against a server with TLS is verified and sent.
TEST_F(MailWindowTest, SslTickedRequiresTls)
{
    // SMTP_TYPE 1 chooses the user's own account, slot 0, instead of the site's. Its SSL flag is
    // set while its port points at a server without TLS.
    SaveSetting(g_sAppTitle, kConfig, u"SMTP_TYPE"_qs, u"1"_qs);
    SaveSetting(g_sAppTitle, kConfig, u"SMTP_URL_0"_qs, u"127.0.0.1"_qs);
    SaveSetting(g_sAppTitle, kConfig, u"SMTP_PORT_0"_qs, sendenv::SmtpPlainPort());
    SaveSetting(g_sAppTitle, kConfig, u"SMTP_ID_0"_qs, sendenv::SmtpUser());
    SaveSetting(g_sAppTitle, kConfig, u"SMTP_EMAIL_0"_qs, u"me@own.example"_qs);
    SaveSetting(g_sAppTitle, kConfig, u"SMTP_SSL_0"_qs, u"1"_qs);
    // The password goes only into the store. The window must fetch it from there, as the
    // txtSetup[3] check shows.
    store.secrets.insert(u"SMTP_PWD_0"_qs, sendenv::SmtpPassword());

    auto w = window();
    EXPECT_EQ(w->TxtSendMail->text(), u"me@own.example"_qs);
    EXPECT_EQ(w->txtSetup[3]->text(), sendenv::SmtpPassword());
    const QStringList before = sendenv::MailFiles();
    w->BtnSend_Click();
    ASSERT_EQ(messages.seen.size(), 1u);
    // The send stops before login, so the password never reaches the plain server.
    EXPECT_TRUE(messages.seen[0].text.startsWith(kFailed));
    EXPECT_TRUE(messages.seen[0].text.contains(u"보안 연결(SSL/TLS)을 지원하지 않아"_qs));
    // The same snapshot is reused below: since this attempt delivered nothing, NewMail(before)
    // later finds only the second mail.
    EXPECT_TRUE(sendenv::NewMail(before).isEmpty());

    messages.seen.clear();
    // Switches to the port that offers STARTTLS. SaveMailSetup is needed for the window to use the
    // change.
    w->txtSetup[1]->setText(sendenv::SmtpPort());
    ASSERT_TRUE(w->SaveMailSetup());
    w->BtnSend_Click();
    EXPECT_TRUE(messages.seen.empty()) << messages.seen.front().text.toStdString();
    const QStringList mail = sendenv::NewMail(before);
    ASSERT_EQ(mail.size(), 1);
    EXPECT_TRUE(sendenv::Envelope(mail[0])[u"tls"_qs].toBool());
    // With the user's own account the notice line says replies are possible, unlike the site
    // account's notice.
    EXPECT_EQ(sendenv::Parse(mail[0])[u"parts"_qs].toArray()[0].toObject()[u"text"_qs].toString(),
              u"[본 메일은 회신이 가능합니다.]\r\n안녕하세요."_qs);
    // The password never went to the settings file.
    EXPECT_FALSE(readFile(SettingsFile(g_sAppTitle)).contains(sendenv::SmtpPassword().toUtf8()));
}

// ---- the send checks ------------------------------------------------------------------

struct CheckCase
{
    // Case label for SCOPED_TRACE.
    const char *name;
    std::function<void(FrmSendMail &)> arrange;
    // Compared by prefix here; the address test compares the whole text.
    const char *message;          // the box's text (start of it for the points)
    // An empty string means the focus is not checked, since the comparison then puts QString() on
    // both sides.
    const char *focus;            // object name of the focused field, "" none
    // Most checks show a plain box. The points and size checks expect an Info box.
    MsgKind kind = MsgKind::Plain;
};

TEST_F(MailWindowTest, SendChecksInTheirOrderWithMessagesAndFocus)
{
    // 6 MiB, one MiB over the default 5MB limit.
    const QString big = extraFile(u"big.bin"_qs, QByteArray(6 * 1024 * 1024, 'x'));
    // Several cases also break a later check, to prove the earlier check wins. SenderNameBlank
    // also clears the subject, Subject also sets a copy name without an address, and TwoRecipients
    // also sets two copy addresses. Whitespace-only fields count as empty.
    const CheckCase cases[] = {
        {"Points", [](FrmSendMail &) { g_nRestCnt = -1; }, "잔여 포인트가 부족하여 e메일 발송을 할 수 없습니다.\r\n\r\n충전 후 사용 바랍니다.\r\n\r\n포인트 충전 문의", "", MsgKind::Info},
        {"SenderNameBlank", [](FrmSendMail &w) { w.TxtSendName->setText(u"   "_qs); w.TxtSubject->clear(); }, "보내는 사람 명을 입력하세요.", "TxtSendName"},
        {"SenderMail", [](FrmSendMail &w) { w.TxtSendMail->clear(); }, "보내는 사람 메일을 입력하세요.", "TxtSendMail"},
        {"RecipientName", [](FrmSendMail &w) { w.TxtReceName->clear(); }, "받는 사람 명을 입력하세요.", "TxtReceName"},
        {"RecipientMail", [](FrmSendMail &w) { w.TxtRecMail->clear(); }, "받는 사람 메일을 입력하세요.", "TxtRecMail"},
        {"Subject", [](FrmSendMail &w) { w.TxtSubject->setText(u" "_qs); w.txtCcName->setText(u"x"_qs); }, "제목을 입력하세요.", "TxtSubject"},
        {"RegisteredMailWithoutName", [](FrmSendMail &w) { w.chkCcMail->setChecked(true); w.txtRegCcMail->setText(u"r@a.kr"_qs); }, "기본참조메일 명을 입력하세요.", ""},
        {"RegisteredNameWithoutMail", [](FrmSendMail &w) { w.chkCcMail->setChecked(true); w.txtRegCcName->setText(u"등록"_qs); }, "기본참조메일을 입력하세요.", ""},
        {"RegisteredTwoAddresses", [](FrmSendMail &w) { w.chkCcMail->setChecked(true); w.txtRegCcName->setText(u"등록"_qs); w.txtRegCcMail->setText(u"r@a.kr,s@a.kr"_qs); }, "기본참조메일 하나만 설정해주세요.", ""},
        {"CcMailWithoutName", [](FrmSendMail &w) { w.txtCcMail->setText(u"c@a.kr"_qs); }, "참조 명을 입력하세요.", "txtCcName"},
        {"CcNameWithoutMail", [](FrmSendMail &w) { w.txtCcName->setText(u"참조"_qs); }, "참조 메일을 입력하세요.", "txtCcMail"},
        {"TwoRecipients", [](FrmSendMail &w) { w.TxtRecMail->setText(u"a@a.kr, b@b.kr"_qs); w.txtCcName->setText(u"참조"_qs); w.txtCcMail->setText(u"c@a.kr;d@a.kr"_qs); }, "받는 사람 메일을 하나만 설정해주세요.", "TxtRecMail"},
        {"TwoCcAddresses", [](FrmSendMail &w) { w.txtCcName->setText(u"참조"_qs); w.txtCcMail->setText(u"c@a.kr;d@a.kr"_qs); }, "참조 메일을 하나만 설정해주세요.", "txtCcMail"},
        {"NoPageImage", [](FrmSendMail &) { g_sFilePath.clear(); }, "첨부파일 설정 오류!!!", ""},
        {"OversizedSlot", [big](FrmSendMail &w) { w.txtPathFile[1]->setText(big); }, "파일의 용량이 커서 전송할수 없습니다.\r\n용량제한 : 5MB", "", MsgKind::Info},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Points and NoPageImage change these globals, so they are reset before every case and
        // restored after the loop.
        g_nRestCnt = 999;
        g_sFilePath = pagePath;
        auto w = window();
        c.arrange(*w);
        messages.seen.clear();
        const QStringList before = sendenv::MailFiles();
        w->BtnSend_Click();
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_TRUE(messages.seen[0].text.startsWith(QString::fromUtf8(c.message))) << messages.seen[0].text.toStdString();
        EXPECT_EQ(messages.seen[0].kind, c.kind);
        QWidget *focus = w->focusWidget();
        // Only the focused widget's object name is compared, and only when the case names one.
        EXPECT_EQ(focus && *c.focus ? focus->objectName() : QString(), QString::fromUtf8(c.focus));
        EXPECT_NE(w->result(), QDialog::Accepted);
        EXPECT_TRUE(sendenv::NewMail(before).isEmpty());
    }
    g_nRestCnt = 999;
    g_sFilePath = pagePath;
}

// A line break in an address would end the SMTP command it is written into.
// Typed, pasted, stored or handed to a transport directly: an address with a
// control character is refused with one message before any connection.
TEST_F(MailWindowTest, AddressWithControlCharactersIsRefusedBeforeAnyConnection)
{
    // Built with QChar(0) because a NUL cannot be written inside the literal without ending it.
    const QString nul = u"kim@customer.example"_qs + QChar(0) + u"x"_qs;
    // The same CheckCase shape as the send checks. Here the whole text must equal
    // kAddressControlMessage, and the focus is always compared.
    const CheckCase cases[] = {
        {"RecipientCrLf", [](FrmSendMail &w) { w.TxtRecMail->setText(u"kim@customer.example\r\nRCPT TO:<spy@evil.example>"_qs); }, kAddressControlMessage, "TxtRecMail"},
        {"RecipientNul", [nul](FrmSendMail &w) { w.TxtRecMail->setText(nul); }, kAddressControlMessage, "TxtRecMail"},
        {"RecipientTab", [](FrmSendMail &w) { w.TxtRecMail->setText(u"kim@customer.example\t"_qs); }, kAddressControlMessage, "TxtRecMail"},
        {"SenderCrLf", [](FrmSendMail &w) { w.TxtSendMail->setText(u"estimate@orvinsoft.example\r\n"_qs); }, kAddressControlMessage, "TxtSendMail"},
        {"CcTab", [](FrmSendMail &w) { w.txtCcName->setText(u"참조"_qs); w.txtCcMail->setText(u"c@a.kr\tx"_qs); }, kAddressControlMessage, "txtCcMail"},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = window();
        c.arrange(*w);
        messages.seen.clear();
        // A counter of connections the SMTP server has seen. Equal before and after means no
        // connection was opened.
        const int connections = sendenv::Connections();
        const QStringList before = sendenv::MailFiles();
        w->BtnSend_Click();
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].text, QString::fromUtf8(c.message));
        QWidget *focus = w->focusWidget();
        EXPECT_EQ(focus ? focus->objectName() : QString(), QString::fromUtf8(c.focus));
        EXPECT_NE(w->result(), QDialog::Accepted);
        EXPECT_EQ(sendenv::Connections(), connections);
        EXPECT_TRUE(sendenv::NewMail(before).isEmpty());
    }

    // Pasted, a line break is refused as in every single-line field.
    {
        auto w = window();
        // A paste holding a line break must leave each single-line field unchanged. The whole
        // paste is refused, not cut at the break.
        QGuiApplication::clipboard()->setText(u"a@b.kr\r\nRCPT TO:<spy@evil.example>"_qs);
        for (QLineEdit *field : {w->TxtRecMail, w->TxtReceName, w->txtCcMail, w->txtRegCcMail, w->txtSetup[4]}) {
            const QString before = field->text();
            field->paste();
            EXPECT_EQ(field->text(), before) << field->objectName().toStdString();
        }
    }

    // A stored registered copy, ticked.
    SaveSetting(g_sAppTitle, kConfig, u"CC_NAME"_qs, u"등록"_qs);
    // A stored registered copy with a line break, ticked to be used. The window loads it, so the
    // refusal must come from the stored value, not from typing.
    SaveSetting(g_sAppTitle, kConfig, u"CC_MAIL"_qs, u"r@a.kr\r\nDATA"_qs);
    SaveSetting(g_sAppTitle, kConfig, u"E-MAIL전송_등록된참조메일"_qs, u"1"_qs);
    {
        auto w = window();
        messages.seen.clear();
        const int connections = sendenv::Connections();
        w->BtnSend_Click();
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].text, QString::fromUtf8(kAddressControlMessage));
        EXPECT_EQ(sendenv::Connections(), connections);
    }
    // Clears the stored copy and its tick so the settings do not reach later tests. An ASSERT
    // failure above would skip this.
    SaveSetting(g_sAppTitle, kConfig, u"CC_MAIL"_qs, QString());
    SaveSetting(g_sAppTitle, kConfig, u"E-MAIL전송_등록된참조메일"_qs, u"0"_qs);

    // The transports themselves, for every other way in (the test mail's
    // typed address): refused before a connection or a data file.
    SetSMTPConfig(u"127.0.0.1"_qs, sendenv::SmtpUser(), sendenv::SmtpPassword(), sendenv::SmtpPort(), false);
    // A stub program that exits 1, the success code. Any refusal below must therefore come from
    // the address check, before the data file is written.
    writeFile(home.File(u"VornEmailSender"_qs), "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(home.File(u"VornEmailSender"_qs), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Line break, NUL and tab, each given directly to both transports.
    for (const QString &address : {u"a@b.kr\r\nRCPT TO:<spy@evil.example>"_qs, nul, u"a@b.kr\t"_qs}) {
        const int connections = sendenv::Connections();
        const SendOutcome smtp = CDOSendMail(QuotedMailAddress(QString(), address),
                                             QuotedMailAddress(QString(), u"me@own.example"_qs), u"t"_qs, u"b"_qs,
                                             QString(), QString());
        EXPECT_FALSE(smtp.sent);
        EXPECT_EQ(smtp.message, QString::fromUtf8(kAddressControlMessage));
        // The external sender refuses with the same message as the SMTP sender.
        const SendOutcome external = SendByExternalSender(address, QString(), u"me@own.example"_qs, QString(), u"t"_qs,
                                                          u"b"_qs, {}, QString(), QString());
        EXPECT_FALSE(external.sent);
        EXPECT_EQ(external.message, QString::fromUtf8(kAddressControlMessage));
        EXPECT_EQ(sendenv::Connections(), connections);
    }
}

TEST_F(MailWindowTest, AttachmentLimitComesFromOptions)
{
    // Same 6 MiB file as in the send checks, against the default 5MB limit first.
    const QString big = extraFile(u"big.bin"_qs, QByteArray(6 * 1024 * 1024, 'x'));
    auto w = window();
    // The label shows the limit read when the window loads.
    EXPECT_EQ(w->LblCapacity->text(), u"※ 첨부파일 용량은 5MB로 제한 됩니다."_qs);
    w->txtPathFile[1]->setText(big);
    w->BtnSend_Click();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, u"파일의 용량이 커서 전송할수 없습니다.\r\n용량제한 : 5MB"_qs);
    // Refusing an oversized file also clears its slot.
    EXPECT_EQ(w->txtPathFile[1]->text(), QString());

    // A limit of 10 written to the options table. A window built after this reads 10MB.
    setLimit(u"10"_qs);
    messages.seen.clear();
    auto w10 = window();
    EXPECT_EQ(w10->LblCapacity->text(), u"※ 첨부파일 용량은 10MB로 제한 됩니다."_qs);
    w10->txtPathFile[1]->setText(big);
    const QStringList before = sendenv::MailFiles();
    w10->BtnSend_Click();
    EXPECT_TRUE(messages.seen.empty()) << messages.seen.front().text.toStdString();
    const QStringList mail = sendenv::NewMail(before);
    ASSERT_EQ(mail.size(), 1);
    const QJsonArray parts = sendenv::Parse(mail[0])[u"parts"_qs].toArray();
    ASSERT_EQ(parts.size(), 3);
    // Parts carry their bytes as hex, two characters per byte: 6,291,456 bytes give 12,582,912
    // characters.
    EXPECT_EQ(parts[2].toObject()[u"bytes"_qs].toString().size(), 2 * 6 * 1024 * 1024);
}

// ---- settings --------------------------------------------------------------------------

TEST_F(MailWindowTest, SettingsAreSavedSuffixedAndThePasswordInTheStore)
{
    // Own-account settings flow. An invalid address must save nothing; a valid one saves the
    // values to settings and the password to the store.
    auto w = window();
    w->optMailType[1]->setChecked(true);
    // Choosing the user's own account disables the web send option.
    EXPECT_FALSE(w->chkWeb->isEnabled());
    w->txtSetup[0]->setText(u"smtp.own.example"_qs);
    w->txtSetup[1]->setText(u"587"_qs);
    w->txtSetup[2]->setText(u"me"_qs);
    // A password with a space, to show it is stored exactly as typed.
    w->txtSetup[3]->setText(u"pa ss"_qs);
    w->txtSetup[4]->setText(u"me@own"_qs);
    EXPECT_FALSE(w->SaveMailSetup());
    ASSERT_EQ(messages.seen.size(), 1u);
    // "me@own" has no dot after the @ and is refused with this message. Focus goes back to the
    // address field.
    EXPECT_EQ(messages.seen[0].text, u"[메일주소] 형식이 잘못되었습니다. (입력예: hong@orvinsoft.example)"_qs);
    EXPECT_EQ(w->focusWidget(), w->txtSetup[4]);
    // The default "absent" is returned, so nothing at all was written by the failed save.
    EXPECT_EQ(GetSetting(g_sAppTitle, kConfig, u"SMTP_URL_0"_qs, u"absent"_qs), u"absent"_qs);

    w->txtSetup[4]->setText(u"me@own.example"_qs);
    EXPECT_TRUE(w->SaveMailSetup());
    EXPECT_EQ(GetSetting(g_sAppTitle, kConfig, u"SMTP_URL_0"_qs), u"smtp.own.example"_qs);
    EXPECT_EQ(GetSetting(g_sAppTitle, kConfig, u"SMTP_TYPE"_qs), u"1"_qs);
    EXPECT_EQ(GetSetting(g_sAppTitle, kConfig, u"SMTP_PWD_0"_qs, u"absent"_qs), u"absent"_qs);
    // The password is in the store only, never in the settings file.
    EXPECT_EQ(store.secrets.value(u"SMTP_PWD_0"_qs), u"pa ss"_qs);
    EXPECT_EQ(w->TxtSendMail->text(), u"me@own.example"_qs);
    // A successful save also updates the window's sender field and the active SMTP configuration.
    EXPECT_EQ(CurrentSMTPConfig().host, u"smtp.own.example"_qs);

    // The registered carbon copy: one valid address.
    w->txtRegCcMail->setText(u"a@b.kr@c.kr"_qs);
    // The failing save uses no name and a doubled @. The passing save uses both a name and one
    // valid address.
    messages.seen.clear();
    EXPECT_FALSE(w->SaveCCMail());
    w->txtRegCcName->setText(u"등록"_qs);
    w->txtRegCcMail->setText(u"reg@orvin.example"_qs);
    EXPECT_TRUE(w->SaveCCMail());
    EXPECT_EQ(GetSetting(g_sAppTitle, kConfig, u"CC_MAIL"_qs), u"reg@orvin.example"_qs);
}

TEST_F(MailWindowTest, TestMailGoesToTheTypedAddress)
{
    // Replaces the input box. It checks the box's title and returns the address to test with. It
    // is cleared right after the click so later tests get the normal box.
    SetInputBoxHook([](const InputBoxRequest &r) {
        EXPECT_EQ(r.title, u"메일 테스트"_qs);
        return u"check@customer.example"_qs;
    });
    auto w = window();
    const QStringList before = sendenv::MailFiles();
    w->btnTest_Click();
    SetInputBoxHook(nullptr);
    // One box confirms the send and names the typed address.
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text,
              u"이메일을 전송하였습니다.\r\n\r\n[check@customer.example]메일을 확인해보세요.\r\n\r\n메일이 보이지 않을 경우 스팸함을 확인해 보세요."_qs);
    const QStringList mail = sendenv::NewMail(before);
    ASSERT_EQ(mail.size(), 1);
    const QJsonObject m = sendenv::Parse(mail[0]);
    EXPECT_EQ(m[u"subject"_qs].toString(), u"테스트 메일입니다."_qs);
    // The test mail goes to the bare typed address, with no display name.
    EXPECT_EQ(m[u"to"_qs].toArray(), QJsonArray{sendenv::Person(QString(), u"check@customer.example"_qs)});
    // The body starts with a test notice that includes the send time. Only the fixed start is
    // compared.
    EXPECT_TRUE(m[u"parts"_qs].toArray()[0].toObject()[u"text"_qs].toString().startsWith(u"[본 메일은 테스트입니다. 보낸시각: "_qs));
}

// The test mail to a server whose name holds "daum" goes as UTF-8; the mail
// window's own send keeps ks_c_5601-1987 ("*.localhost" is loopback).
TEST_F(MailWindowTest, DaumHostGetsUtf8OnlyForTheTestMail)
{
    // A host name containing "daum" on loopback. Each call below sends to the test server.
    SetSMTPConfig(u"daum.localhost"_qs, sendenv::SmtpUser(), sendenv::SmtpPassword(), sendenv::SmtpPort(), false);
    const QStringList before = sendenv::MailFiles();
    // The test-mail path (no files).
    ASSERT_TRUE(CDOSendMail(u"\"받는이\" <to@customer.example>"_qs, u"\"보낸이\" <from@orvin.example>"_qs, u"시험"_qs,
                            u"본문"_qs, QString(), QString())
                    .sent);
    // The window's path with files. The snapshot order puts this second, so mail[1] is this one.
    ASSERT_TRUE(CDOSendMail_sFile(u"\"받는이\" <to@customer.example>"_qs, u"\"보낸이\" <from@orvin.example>"_qs,
                                  u"시험"_qs, u"본문"_qs, {pagePath}, QString(), QString())
                    .sent);
    const QStringList mail = sendenv::NewMail(before);
    ASSERT_EQ(mail.size(), 2);
    const QJsonObject test = sendenv::Parse(mail[0])[u"parts"_qs].toArray()[0].toObject();
    EXPECT_EQ(test[u"charset"_qs].toString(), u"utf-8"_qs);
    EXPECT_EQ(test[u"text"_qs].toString(), u"본문"_qs);
    const QJsonObject sent = sendenv::Parse(mail[1])[u"parts"_qs].toArray()[0].toObject();
    EXPECT_EQ(sent[u"charset"_qs].toString(), u"ks_c_5601-1987"_qs);
    EXPECT_EQ(sent[u"text"_qs].toString(), u"본문"_qs);
}

// ---- the web gateway -----------------------------------------------------------------------

class Gateway
{
public:
    // Runs an HTTP server in this process on loopback. The handler records each request's target,
    // CP949-decoded parameters and the "file" part under the mutex, then answers with status.
    Gateway()
    {
        server.Post("/manage/sendmailpro3.php", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(mutex);
            ++requests;
            target = req.target;
            for (const auto &[key, value] : req.params)
                params.insert(QString::fromStdString(key), FromCP949(QByteArray::fromStdString(value)));
            if (req.has_file("file")) {
                const auto file = req.get_file_value("file");
                fileName = QString::fromStdString(file.filename);
                fileBytes = QByteArray::fromStdString(file.content);
                fileType = QString::fromStdString(file.content_type);
            }
            res.status = status;
            res.set_content("ok", "text/plain");
        });
        // The port is bound before the listening thread starts, so it is known before any window
        // sends.
        port = int(testenv::TakeLowPort([this](unsigned p) { return server.bind_to_port("127.0.0.1", int(p)); }));
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~Gateway()
    {
        // stop() ends listen_after_bind, which lets join return.
        server.stop();
        thread.join();
    }
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    int port = 0;
    // Read by the handler under the mutex. Tests set it before the send, while no request is
    // running.
    int status = 200;
    int requests = 0;
    std::string target;
    QMap<QString, QString> params;
    QString fileName;
    QString fileType;
    QByteArray fileBytes;
};

// Every typed field and the default sender are full of query-string metacharacters, to check
// escaping.
TEST_F(MailWindowTest, GatewayGetsEveryFieldEncodedAndThePage)
{
    Gateway gateway;
    // The Web entry in the Hosts section points at this gateway's port.
    site(u"Web"_qs, u"127.0.0.1:"_qs + QString::number(gateway.port), u"Hosts"_qs);
    site(u"DefaultSender"_qs, u"a&b#c+d%e가@orvin.example"_qs);
    // SMTP_WEBCHK 1 makes the window start with web sending checked and enabled.
    SaveSetting(g_sAppTitle, kConfig, u"SMTP_WEBCHK"_qs, u"1"_qs);
    auto w = window();
    ASSERT_TRUE(w->chkWeb->isChecked() && w->chkWeb->isEnabled());
    // &, =, #, + and % would each split, end or change a query string if sent unescaped.
    const QString tricky = u"&x=1#frag +plus %41 견적"_qs;
    w->TxtSendName->setText(u"보낸이 "_qs + tricky);
    w->TxtReceName->setText(u"받는이 "_qs + tricky);
    w->TxtRecMail->setText(u"kim+&#%가@customer.example"_qs);
    w->TxtSubject->setText(u"제목 "_qs + tricky);
    w->TxtDetail->setPlainText(u"내용 "_qs + tricky);
    w->BtnSend_Click();
    EXPECT_TRUE(messages.seen.empty()) << messages.seen.front().text.toStdString();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(g_bMailSent);

    // Declared after the gateway, so the lock is released before the gateway's destructor stops
    // the server.
    std::lock_guard<std::mutex> lock(gateway.mutex);
    EXPECT_EQ(gateway.requests, 1);
    // Nothing typed reaches the request unescaped.
    const QString target = QString::fromStdString(gateway.target);
    // Space is %20, & is %26, = is %3D, # is %23, + is %2B and % is %25. Hangul appears as
    // percent-encoded CP949 bytes.
    EXPECT_TRUE(target.startsWith(u"/manage/sendmailpro3.php?&fromname=%BA%B8%B3%BD%C0%CC%20%26x%3D1%23frag%20%2Bplus%20%2541%20"_qs))
        << gateway.target;
    // After "?&", every character must be an ASCII letter or digit, or one of %&=-._~.
    for (const QChar c : target.mid(target.indexOf(u'?') + 2))
        EXPECT_TRUE(c.unicode() < 0x80 && (c.isLetterOrNumber() || QStringLiteral("%&=-._~").contains(c)))
            << gateway.target;
    // Exactly six parameters: sender name and address, recipient name and address, subject and
    // memo.
    EXPECT_EQ(gateway.params.size(), 6);
    EXPECT_EQ(gateway.params.value(u"fromname"_qs), u"보낸이 "_qs + tricky);
    // The sender address comes from the site's DefaultSender, escaped like the typed fields.
    EXPECT_EQ(gateway.params.value(u"frommail"_qs), u"a&b#c+d%e가@orvin.example"_qs);
    EXPECT_EQ(gateway.params.value(u"toname"_qs), u"받는이 "_qs + tricky);
    EXPECT_EQ(gateway.params.value(u"tomail"_qs), u"kim+&#%가@customer.example"_qs);
    EXPECT_EQ(gateway.params.value(u"subject"_qs), u"제목 "_qs + tricky);
    // The memo gets the same notice line and CRLF ends as mailed bodies.
    EXPECT_EQ(gateway.params.value(u"memo"_qs),
              u"[본 메일은 회신이 불가능 하므로 담당자에게 전화로 연락 바랍니다.]\r\n내용 "_qs + tricky);
    // The page image travels as the "file" part with a JPEG type.
    EXPECT_EQ(gateway.fileName, u"prtimg.jpg"_qs);
    EXPECT_EQ(gateway.fileType, u"image/jpeg"_qs);
    EXPECT_EQ(gateway.fileBytes, readFile(pagePath));
}

TEST_F(MailWindowTest, GatewayAnswerOtherThan200IsAFailure)
{
    Gateway gateway;
    // The handler answers 500 to the single request.
    gateway.status = 500;
    site(u"Web"_qs, u"127.0.0.1:"_qs + QString::number(gateway.port), u"Hosts"_qs);
    SaveSetting(g_sAppTitle, kConfig, u"SMTP_WEBCHK"_qs, u"1"_qs);
    auto w = window();
    w->BtnSend_Click();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.startsWith(kFailed));
    // The box names the HTTP status. The window stays open and no send is recorded.
    EXPECT_TRUE(messages.seen[0].text.contains(u"HTTP 500"_qs));
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(g_bMailSent);
}

TEST_F(MailWindowTest, GatewayRefusesExtraAttachmentsAndCloses)
{
    Gateway gateway;
    site(u"Web"_qs, u"127.0.0.1:"_qs + QString::number(gateway.port), u"Hosts"_qs);
    SaveSetting(g_sAppTitle, kConfig, u"SMTP_WEBCHK"_qs, u"1"_qs);
    auto w = window();
    // One extra file in slot 0, which web sending cannot carry.
    w->txtPathFile[0]->setText(extraFile(u"x.txt"_qs, "x"));
    w->BtnSend_Click();
    ASSERT_EQ(messages.seen.size(), 1u);
    // A fixed message is shown, the window closes without being accepted, and the gateway receives
    // no request.
    EXPECT_EQ(messages.seen[0].text, u"웹전송방식은 첨부파일이 지원되지 않습니다!!!"_qs);
    EXPECT_FALSE(w->isVisible());
    EXPECT_NE(w->result(), QDialog::Accepted);
    std::lock_guard<std::mutex> lock(gateway.mutex);
    EXPECT_EQ(gateway.requests, 0);
}

} // namespace
