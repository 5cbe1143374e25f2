/*
 * Runs the sign-in dialog for the mail service, which takes a web member id and password. The
 * constructor builds and wires the widgets, then Form_Load restores the id and save setting and
 * moves any clear-text password into the secret store. The first show calls Form_Activate, which
 * fills the password from the store. cmdOK_Click verifies the member through priv_CheckMemberID
 * and copies the result into the public fields. m_bPwdChanged records user edits since the last
 * store write, so rememberPassword, called from OK, cancel and the password box losing focus,
 * writes only a changed password.
 */
#include "frmemaillogin.h"

#include "signin/memberlogin.h"
#include "signin/secretstore.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/siteconfig.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kConfig = QStringLiteral("Config");
const QString kUserId = QStringLiteral("email_userid");
const QString kIsSave = QStringLiteral("email_passwdsave");
const QString kPasswd = QStringLiteral("email_passwd");

// Reads the leading digits after trimming: " 1 " and "1abc" give 1, while "" and "abc" give 0.
int leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return n == 0 ? 0 : t.left(n).toInt();
}

QString webAddress(const QString &path)
{
    QString host = SiteValue(QStringLiteral("Hosts"), QStringLiteral("Web")).trimmed();
    if (!host.contains(QStringLiteral("://")))
        host = QStringLiteral("http://") + host;
    return host + path;
}

} // namespace

FrmEmailLogin::FrmEmailLogin(SecretStore *store, QWidget *parent) : QDialog(parent)
{
    // Without a store handed in, the dialog makes a KeychainStore and owns it through m_ownStore;
    // m_store points to whichever store is in use.
    if (!store) {
        m_ownStore = std::make_unique<KeychainStore>();
        store = m_ownStore.get();
    }
    m_store = store;

    setObjectName(QStringLiteral("FrmEmailLogin"));
    setWindowTitle(QStringLiteral("e메일 발송 서비스 로그인"));
    setModal(true);

    // The service notice: contact, the point scheme, free use for customers.
    auto *intro = new QFrame(this);
    intro->setObjectName(QStringLiteral("fraIntro"));
    intro->setFrameShape(QFrame::StyledPanel);
    intro->setAutoFillBackground(true);
    QPalette pal = intro->palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF8, 0xFC));
    intro->setPalette(pal);
    auto *introLayout = new QVBoxLayout(intro);
    introLayout->setContentsMargins(12, 10, 12, 10);
    introLayout->setSpacing(4);
    auto *lblContact = new QLabel(SiteValue(QStringLiteral("Mail"), QStringLiteral("IntroContact"),
                                            QStringLiteral("e메일 발송 서비스 도입 문의")),
                                  intro);
    lblContact->setObjectName(QStringLiteral("lblContact"));
    QFont bold = lblContact->font();
    bold.setBold(true);
    lblContact->setFont(bold);
    introLayout->addWidget(lblContact);
    // Up to three optional lines, PointLine1 to PointLine3; empty values are skipped so missing
    // keys leave no blank labels.
    for (int i = 1; i <= 3; ++i) {
        const QString line = SiteValue(QStringLiteral("Mail"), QStringLiteral("PointLine%1").arg(i));
        if (line.isEmpty())
            continue;
        auto *l = new QLabel(line, intro);
        l->setObjectName(QStringLiteral("lblPoint%1").arg(i));
        l->setWordWrap(true);
        introLayout->addWidget(l);
    }

    auto *lblId = new QLabel(QStringLiteral("아이디:"), this);
    auto *lblPwd = new QLabel(QStringLiteral("암호:"), this);
    txtUserID = new QLineEdit(this);
    txtUserID->setObjectName(QStringLiteral("txtUserID"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    lblId->setBuddy(txtUserID);
    lblPwd->setBuddy(txtPassword);
    auto *hint = new QLabel(QStringLiteral("( 통합 포인트를 충전한 ID를 입력 )"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    QPalette hintPal = hint->palette();
    hintPal.setColor(QPalette::WindowText, QColor(0x1F, 0x4E, 0x9A));
    hint->setPalette(hintPal);
    chkpwdSave = new QCheckBox(QStringLiteral("암호 저장"), this);
    chkpwdSave->setObjectName(QStringLiteral("chkpwdSave"));
    cmdOK = new QPushButton(QStringLiteral("로그인(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("닫기"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    btnCharge = new QPushButton(QStringLiteral("이용 요금 안내"), this);
    btnCharge->setObjectName(QStringLiteral("btnCharge"));
    btnPointCharge = new QPushButton(QStringLiteral("포인트 충전"), this);
    btnPointCharge->setObjectName(QStringLiteral("btnPointCharge"));
    // With autoDefault off, Enter in a line edit clicks no button; the password box's
    // returnPressed handles Enter. Each button is padded 16 pixels beyond its size hint.
    for (QPushButton *b : {cmdOK, cmdCancel, btnCharge, btnPointCharge}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(b->sizeHint().width() + 16);
    }

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(hint, 0, 1, 1, 2);
    grid->addWidget(lblId, 1, 0);
    grid->addWidget(txtUserID, 1, 1);
    grid->addWidget(lblPwd, 2, 0);
    grid->addWidget(txtPassword, 2, 1);
    grid->addWidget(chkpwdSave, 2, 2);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnCharge);
    buttons->addWidget(btnPointCharge);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 14);
    outer->setSpacing(14);
    outer->addWidget(intro);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    txtUserID->setMinimumWidth(200);
    // The window is fixed at its layout height and at least 460 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));

    connect(cmdOK, &QPushButton::clicked, this, &FrmEmailLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmEmailLogin::cmdCancel_Click);
    connect(chkpwdSave, &QCheckBox::clicked, this, &FrmEmailLogin::chkpwdSave_Click);
    connect(txtPassword, &QLineEdit::returnPressed, this, &FrmEmailLogin::cmdOK_Click);
    // textEdited fires only for user edits, not for setText, so a password filled from the store
    // is not marked changed.
    connect(txtPassword, &QLineEdit::textEdited, this, [this] { m_bPwdChanged = true; });
    // The isVisible guard keeps the setText in Form_Load, which runs before the first show, from
    // writing the id back; after showing, every change is saved at once.
    connect(txtUserID, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (isVisible())
            SaveSetting(g_sAppTitle, kConfig, kUserId, text);
    });
    connect(btnCharge, &QPushButton::clicked, this, [] {
        OpenURL(webAddress(QStringLiteral("/html/perennia/buyservice2.php")),
                QStringLiteral("이용요금 안내 페이지로 이동하시겠습니까?"), false);
    });
    connect(btnPointCharge, &QPushButton::clicked, this, [] {
        OpenURL(webAddress(QStringLiteral("/html/perennia/pointbuynow.php")),
                QStringLiteral("포인트 충전을 위한 웹페이지로 이동하시겠습니까?"), false);
    });
    // Both fields are filtered so focusing selects their text; the password box also saves an
    // edited password when it loses focus.
    txtUserID->installEventFilter(this);
    txtPassword->installEventFilter(this);

    Form_Load();
}

FrmEmailLogin::~FrmEmailLogin() = default;

void FrmEmailLogin::Form_Load()
{
    ApplyFormStyle(this, true);
    txtUserID->setText(GetSetting(g_sAppTitle, kConfig, kUserId));
    // A missing setting defaults to "0", so saving is off until the user turns it on.
    const bool save = leadingNumber(GetSetting(g_sAppTitle, kConfig, kIsSave, QStringLiteral("0"))) != 0;

    // A password an older installation kept in clear text moves into the
    // secret store (when saving is on and the store is reachable) and leaves
    // the settings file either way.
    const QString reason = m_store->UnavailableReason();
    const QString clearText = GetSetting(g_sAppTitle, kConfig, kPasswd);
    if (!clearText.isEmpty()) {
        if (reason.isEmpty() && save)
            m_store->Write(kPasswd, clearText);
        DeleteSetting(g_sAppTitle, kConfig, kPasswd);
    }
    // When the store is unreachable, the box is forced off and disabled whatever the setting says,
    // and its tooltip shows the reason.
    if (reason.isEmpty()) {
        chkpwdSave->setChecked(save);
    } else {
        chkpwdSave->setChecked(false);
        chkpwdSave->setEnabled(false);
        chkpwdSave->setToolTip(reason);
    }
    // With a known id the caret starts in the password field.
    if (!txtUserID->text().isEmpty())
        txtUserID->setFocusPolicy(Qt::ClickFocus);
}

void FrmEmailLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_bActivated limits Form_Activate to the first show, so later shows keep whatever the fields
    // hold.
    if (!m_bActivated) {
        m_bActivated = true;
        Form_Activate();
        // Focus is set from a zero-delay timer, after the show has finished: the id box when no id
        // is known, otherwise the password box.
        QTimer::singleShot(0, this, [this] {
            SafeSetFocus(txtUserID->text().isEmpty() ? txtUserID : txtPassword);
        });
    }
}

void FrmEmailLogin::Form_Activate()
{
    if (chkpwdSave->isChecked())
        txtPassword->setText(m_store->Read(kPasswd).value_or(txtPassword->text()));
    else
        txtPassword->clear();
    // Resets the flag so text loaded here is not taken for a user edit.
    m_bPwdChanged = false;
}

void FrmEmailLogin::rememberPassword()
{
    // Writes only when saving is on and the user edited the password since the last write.
    if (chkpwdSave->isChecked() && m_bPwdChanged) {
        m_store->Write(kPasswd, txtPassword->text());
        m_bPwdChanged = false;
    }
}

void FrmEmailLogin::cmdOK_Click()
{
    // The password is stored before the check, so an edited one is kept even when the sign-in
    // fails.
    rememberPassword();
    bool failed = false;
    // failed is set when the check itself failed and has already shown its reason; an empty name
    // without it means a wrong id or password.
    const QString name = priv_CheckMemberID(txtUserID->text(), txtPassword->text(), &failed);
    if (name.isEmpty()) {
        // A failed check has told its reason already: one box per attempt.
        if (!failed)
            MsgInfo(QStringLiteral("ID 또는 비밀번호가 맞지 않습니다.") + QStringLiteral("\r\n")
                    + QStringLiteral("확인후 다시 시도하여 주시기 바랍니다."));
        SafeSetFocus(txtPassword);
        return;
    }
    EmailUserID = txtUserID->text();
    EmailUserName = name;
    RestCnt = 999;
    LoginSucceeded = true;
    hide();
    done(QDialog::Accepted);
}

void FrmEmailLogin::cmdCancel_Click()
{
    rememberPassword();
    LoginSucceeded = false;
    done(QDialog::Rejected);
}

// Escape and the window's close button come here, so they act like the close button and leave
// LoginSucceeded false.
void FrmEmailLogin::reject()
{
    cmdCancel_Click();
}

void FrmEmailLogin::chkpwdSave_Click()
{
    const bool checked = chkpwdSave->isChecked();
    // Stored as "1" or "0" and read back through leadingNumber.
    SaveSetting(g_sAppTitle, kConfig, kIsSave, checked ? QStringLiteral("1") : QStringLiteral("0"));
    if (checked) {
        // Checking the box stores the current text at once, even when it is empty; a failed write
        // is reported, but the box stays checked.
        if (!m_store->Write(kPasswd, txtPassword->text()))
            MsgInfo(QStringLiteral("암호를 암호 보관소에 저장하지 못했습니다."));
        m_bPwdChanged = false;
    } else {
        m_store->Remove(kPasswd);
    }
}

bool FrmEmailLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Selection is deferred until the focus change has finished, so the text ends up selected.
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    } else if (watched == txtPassword && event->type() == QEvent::FocusOut) {
        rememberPassword();
    }
    // Always defers to the base class, so no event is consumed here.
    return QDialog::eventFilter(watched, event);
}
