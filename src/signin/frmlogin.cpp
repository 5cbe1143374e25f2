/*
 * Runs the staff sign-in dialog shown during start-up. Form_Load moves any clear-text password
 * into the secret store, fills the password box from the store and sets the save box. The first
 * show queues Form_Activate, which checks the allow-list, fills in and locks the registered id,
 * and signs in at once when a password is present. cmdOK_Click verifies through CheckSignIn and
 * writes the member into the globals. rememberPassword writes to the store and, when the store
 * refuses, turns saving off in both the box and the settings.
 */
#include "frmlogin.h"

#include "signin/allowlist.h"
#include "signin/secretstore.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/singleline.h"
#include "db/dbservice.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kConfig = QStringLiteral("Config");
const QString kPasswd = QStringLiteral("passwd");
const QString kIsSave = QStringLiteral("issave_passwd");

// The leading whole number of a setting ("1", " 1 ", "1abc"); 0 otherwise.
int leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return n == 0 ? 0 : t.left(n).toInt();
}

} // namespace

Frmlogin::Frmlogin(SecretStore *store, QWidget *parent)
    : QDialog(parent)
{
    // Without a store handed in, the dialog makes a KeychainStore and owns it for its lifetime.
    if (!store) {
        m_ownStore = std::make_unique<KeychainStore>();
        store = m_ownStore.get();
    }
    m_store = store;

    setObjectName(QStringLiteral("Frmlogin"));
    setWindowTitle(QStringLiteral("Frmlogin"));
    setModal(true);

    lblLabels[0] = new QLabel(QStringLiteral("아이디(&U):"), this);
    lblLabels[1] = new QLabel(QStringLiteral("암호(&P):"), this);
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    MakeSingleLine(txtUserName);
    MakeSingleLine(txtPassword);
    lblLabels[0]->setBuddy(txtUserName);
    lblLabels[1]->setBuddy(txtPassword);
    chkpwdSave = new QCheckBox(QStringLiteral("저장"), this);
    chkpwdSave->setObjectName(QStringLiteral("chkpwdSave"));
    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the password box; the buttons take no default role.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(lblLabels[0], 0, 0);
    grid->addWidget(txtUserName, 0, 1, 1, 2);
    grid->addWidget(lblLabels[1], 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    grid->addWidget(chkpwdSave, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 12);
    outer->setSpacing(14);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    txtUserName->setMinimumWidth(170);
    // The window is fixed at its layout height and at least 330 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(330, 0)));

    connect(cmdOK, &QPushButton::clicked, this, &Frmlogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &Frmlogin::cmdCancel_Click);
    connect(chkpwdSave, &QCheckBox::clicked, this, &Frmlogin::chkpwdSave_Click);
    connect(txtPassword, &QLineEdit::returnPressed, this, &Frmlogin::cmdOK_Click);
    // Only user edits mark the password changed; setText from the store does not.
    connect(txtPassword, &QLineEdit::textEdited, this, [this] { m_bPwdChanged = true; });
    // Only the password box is filtered, to track its focus for saving edits.
    txtPassword->installEventFilter(this);

    Form_Load();
}

Frmlogin::~Frmlogin() = default;

void Frmlogin::Form_Load()
{
    ApplyFormStyle(this, true);
    const QString reason = m_store->UnavailableReason();

    // A password that an older installation kept in clear text in the
    // settings moves into the secret store (when it is reachable and saving
    // is on) and leaves the settings file either way.
    const QString clearText = GetSetting(g_sAppTitle, kConfig, kPasswd);
    const bool save = leadingNumber(GetSetting(g_sAppTitle, kConfig, kIsSave, QStringLiteral("0"))) != 0;
    // Stays equal to the setting unless moving a clear-text password into the store fails, in
    // which case the box starts unchecked.
    bool remembered = save;
    if (!clearText.isEmpty()) {
        if (reason.isEmpty() && save)
            remembered = rememberPassword(clearText);
        DeleteSetting(g_sAppTitle, kConfig, kPasswd);
    }

    if (reason.isEmpty()) {
        // The stored password, if any, is read whenever the store is reachable; the box state
        // comes from remembered.
        if (const std::optional<QString> stored = m_store->Read(kPasswd))
            txtPassword->setText(*stored);
        chkpwdSave->setChecked(remembered);
    } else {
        chkpwdSave->setChecked(false);
        chkpwdSave->setEnabled(false);
        chkpwdSave->setToolTip(reason);
    }
    // Arms the one-time activation that the first show triggers.
    m_bFirstActivate = true;
}

void Frmlogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_bFirstActivate)
        QTimer::singleShot(0, this, &Frmlogin::Form_Activate);
}

void Frmlogin::Form_Activate()
{
    // Repeated shows or queued calls after the first do nothing.
    if (!m_bFirstActivate)
        return;
    m_bFirstActivate = false;
    const QString allowedId = GetAllowMyPC();
    // An empty id covers both an unregistered computer and a failed check; either way the dialog
    // rejects and NotAllowed() becomes true.
    if (allowedId.isEmpty()) {
        MsgInfo(QStringLiteral("허용되지 않은 컴퓨터입니다. 관리자에게 문의바랍니다."));
        m_bNotAllowed = true;
        LoginSucceeded = false;
        done(QDialog::Rejected);
        return;
    }
    txtUserName->setText(allowedId);
    // The id comes from the allow-list, so the user cannot change it.
    txtUserName->setEnabled(false);
    SafeSetFocus(txtPassword);
    // A password present from the store signs in at once; a wrong one shows the failure message
    // and leaves focus in the password box.
    if (!txtUserName->text().isEmpty() && !txtPassword->text().isEmpty())
        cmdOK_Click();
}

void Frmlogin::cmdOK_Click()
{
    // Outside the development environment only sales staff pass, as SignInSql adds that condition.
    const std::optional<StaffMember> member = CheckSignIn(txtUserName->text(), txtPassword->text(), g_bInDevEnv);
    if (!member) {
        MsgPlain(QStringLiteral("개발자 및 퇴사자는 로그인 할 수 없습니다.") + QStringLiteral("\r\n\r\n")
                     + QStringLiteral("혹은 암호가 잘못되었습니다. 다시 시도하십시오"),
                 QStringLiteral("로그인"));
        SafeSetFocus(txtPassword);
        txtPassword->selectAll();
        return;
    }
    g_sUserID = txtUserName->text(); // as typed; statements escape it
    g_sUserName = member->name;
    g_nUserRegion = member->region;
    LoginSucceeded = true;
    hide();
    done(QDialog::Accepted);
}

void Frmlogin::cmdCancel_Click()
{
    LoginSucceeded = false;
    done(QDialog::Rejected);
}

void Frmlogin::reject()
{
    cmdCancel_Click();
}

void Frmlogin::chkpwdSave_Click()
{
    // Clicks before the dialog is visible change nothing.
    if (!isVisible())
        return;
    const bool checked = chkpwdSave->isChecked();
    SaveSetting(g_sAppTitle, kConfig, kIsSave, checked ? QStringLiteral("1") : QStringLiteral("0"));
    // Checking stores the current text at once; if the write fails, rememberPassword unchecks the
    // box again.
    if (checked)
        rememberPassword(txtPassword->text());
    else
        m_store->Remove(kPasswd);
}

bool Frmlogin::rememberPassword(const QString &password)
{
    if (m_store->Write(kPasswd, password))
        return true;
    // The box no longer claims a password that is not kept.
    chkpwdSave->setChecked(false);
    SaveSetting(g_sAppTitle, kConfig, kIsSave, QStringLiteral("0"));
    MsgInfo(QStringLiteral("암호를 암호 보관소에 저장하지 못해 기억하지 못했습니다.")
            + QStringLiteral("\r\n다음 로그인 때에는 암호를 다시 입력해 주세요."));
    return false;
}

bool Frmlogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPassword) {
        if (event->type() == QEvent::FocusIn) {
            // Clears the flag so only edits made during this focus count.
            m_bPwdChanged = false;
        } else if (event->type() == QEvent::FocusOut) {
            if (chkpwdSave->isChecked() && m_bPwdChanged) {
                // The flag is cleared before writing, so a refused write is not retried on every
                // later focus loss.
                m_bPwdChanged = false;
                rememberPassword(txtPassword->text());
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
