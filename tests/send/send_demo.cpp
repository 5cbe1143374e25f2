// Shows one sending window for a person to look at (not a test):
//   send_demo login | mail | mailsetup | ccmail | sending | fax
// The program folder (ORVIN_ESTIMATE_HOME) holds the site.ini to use; the
// mail window reads its attachment limit from the in-house database there.
// The window stays until it is closed; --quit-after N closes it after N ms.

#include "send/frmsendfax.h"
#include "send/frmsendmail.h"
#include "send/sendglobals.h"
#include "signin/frmemaillogin.h"
#include "signin/secretstore.h"

#include "app/globals.h"
#include "app/messages.h"
#include "app/siteconfig.h"
#include "db/dbservice.h"
#include "grid/modwinapi.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QTimer>

namespace {

// Opens one sending window, chosen by the first argument and filled with sample data, for visual
// checking. Messages are printed to stderr and questions are answered Yes, so nothing blocks, and
// an optional timer can end the event loop. The login and fax windows open directly. The mail
// modes first connect to the in-house database from site.ini, set member globals, and then open
// the chosen panel.
class DemoStore : public SecretStore
{
public:
    // An empty reason means the store is available, so the remember box stays enabled.
    QString UnavailableReason() override { return QString(); }
    std::optional<QString> Read(const QString &key) override
    {
        // Only the remembered mail password is known; every other key reads as absent.
        return key == u"email_passwd" ? std::optional<QString>(u"mail1234"_qs) : std::nullopt;
    }
    // Writes and removals report success but keep nothing, so the demo leaves no secret behind.
    bool Write(const QString &, const QString &) override { return true; }
    bool Remove(const QString &) override { return true; }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Requests for these two Korean family names fall back to the Nanum fonts.
    QFont::insertSubstitution(u"굴림체"_qs, u"NanumGothicCoding"_qs);
    QFont::insertSubstitution(u"굴림"_qs, u"NanumGothic"_qs);
    QFont font(u"NanumGothic"_qs);
    font.setPointSizeF(9.5);
    QApplication::setFont(font);
    g_sAppTitle = QString::fromLatin1(kAppTitle);
    g_bNewLook = true;
    const QStringList args = app.arguments();
    // Without an argument, the mail window is shown.
    const QString what = args.value(1, u"mail"_qs);
    SetMessageHook([](const MsgRequest &r) {
        QTextStream(stderr) << r.text << '\n';
        return r.kind == MsgKind::Question ? MsgAnswer::Yes : MsgAnswer::Ok;
    });
    SetFloatMsgLauncher([](const QString &, const QString &) { return true; });
    // Index 0 is the program path, so only a later match counts. A missing or non-numeric value
    // gives 0 ms.
    const qsizetype quit = args.indexOf(u"--quit-after"_qs);
    if (quit > 0)
        QTimer::singleShot(args.value(quit + 1).toInt(), &app, &QApplication::quit);

    DemoStore store;
    // The login and fax windows need no database connection.
    if (what == u"login") {
        FrmEmailLogin w(&store);
        w.show();
        w.move(420, 200);
        return app.exec();
    }
    if (what == u"fax") {
        FrmSendFax w;
        w.TxtSendName->setText(u"02-2108-4401"_qs);
        w.show();
        w.move(420, 260);
        return app.exec();
    }

    const DbAccount a = SiteDbAccount(u"InhouseDB"_qs);
    // Exit code 3 separates a database failure from a normal close.
    if (!DBInit(a.host, a.user, a.password, a.database, -1, a.port))
        return 3;
    // Member globals are set before the mail window is built.
    g_sEmailUserName = u"오르빈소프트(주)"_qs;
    g_nRestCnt = 999;
    g_sFilePath = u"prtimg.jpg"_qs;
    FrmSendMail w(&store);
    w.TxtSendName->setText(u"오르빈소프트 영업부 김선영"_qs);
    w.TxtReceName->setText(u"한빛상사 구매팀 (본사)"_qs);
    w.TxtRecMail->setText(u"purchase@hanbit.example"_qs);
    w.TxtSubject->setText(u"[견적] 사무용 PC 및 주변기기 납품 견적서 송부"_qs);
    w.TxtDetail->setPlainText(u"안녕하세요, 오르빈소프트 김선영입니다.\n요청하신 견적서를 첨부하여 보내드립니다.\n"
                              "검토 후 문의 사항이 있으시면 연락 주십시오.\n\n감사합니다."_qs);
    w.txtCcName->setText(u"이과장"_qs);
    w.txtCcMail->setText(u"lee@hanbit.example"_qs);
    w.txtPathFile[0]->setText(u"/home/kimsy/문서/납품 조건.pdf"_qs);
    w.show();
    w.move(300, 40);
    // Each mode opens its panel the way a user would, by filling the fields and then clicking the
    // button.
    if (what == u"mailsetup") {
        w.optMailType[1]->setChecked(true);
        w.txtSetup[0]->setText(u"smtp.hanbit-mail.example"_qs);
        w.txtSetup[1]->setText(u"587"_qs);
        w.txtSetup[2]->setText(u"kimsy"_qs);
        w.txtSetup[3]->setText(u"secret-pw"_qs);
        w.txtSetup[4]->setText(u"kimsy@orvinsoft.example"_qs);
        w.chkSSL->setChecked(true);
        w.btnMailSetup->click();
    } else if (what == u"ccmail") {
        w.txtRegCcName->setText(u"박팀장"_qs);
        w.txtRegCcMail->setText(u"park@orvinsoft.example"_qs);
        w.cmdCCMailSetup->click();
    } else if (what == u"sending") {
        // Waiting 200 ms lets the shown window settle before the panel is centred. For example, a
        // 900×600 window places the 320×100 panel at (290, 250).
        QTimer::singleShot(200, &w, [&w] {
            w.pnlSending->setGeometry((w.width() - 320) / 2, (w.height() - 100) / 2, 320, 100);
            w.pnlSending->show();
            w.pnlSending->raise();
        });
    }
    return app.exec();
}
