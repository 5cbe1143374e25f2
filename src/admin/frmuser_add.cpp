/*
 * A modal dialog that adds a mail-service account (mode 1) or edits a stored one (mode 2). The
 * constructor builds one field for each kFields entry and restores the "계속 등록하기" tick from the
 * settings. SetFormMode clears the fields and, in mode 2, loads the account through DispRec, which
 * keeps the full record in m_loaded. btnSave_Click starts from m_loaded, overlays the typed fields
 * and calls SaveMailUser. On success it emits Saved to a "FrmMain" opener, then either clears the
 * fields for the next new account or closes. F2 saves too.
 */
#include "frmuser_add.h"

#include "admin/adminlook.h"
#include "admin/inputcheck.h"
#include "admin/mailstore.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/sspanel.h"
#include "app/settings.h"
#include "controls/hctext.h"
#include "controls/textrules.h"
#include "grid/gridnumber.h"
#include "grid/modwinapi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The settings section that holds the continue tick.
const QString kConfig = QStringLiteral("Config");

struct FieldDesign
{
    const char *caption;
    int maxBytes; // what the column holds
    int acceptType;
};
// The array is indexed by the Field enum, so entries follow its order. A leading * marks the
// fields btnSave_Click requires, as the note label explains.
const FieldDesign kFields[FrmUser_Add::FieldCount] = {
    {"*상    호", 100, AcceptAny},
    {"*ID", 50, AcceptAny},
    {"*PW", 100, AcceptAny},
    {"전화번호", 30, AcceptTel},
    {"메    모", 255, AcceptAny},
};

} // namespace

FrmUser_Add::FrmUser_Add(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmUser_Add"));
    setWindowTitle(QStringLiteral("고객등록"));
    setModal(true);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(4);
    for (int i = 0; i < FieldCount; ++i) {
        auto *t = new HCText(this);
        t->setObjectName(QStringLiteral("htField%1").arg(i));
        // Each field keeps its Field index in the "Index" property; its object name is htField0 to
        // htField4.
        t->setProperty("Index", i);
        t->SetMaxLength(kFields[i].maxBytes);
        t->SetAcceptType(kFields[i].acceptType);
        t->setMinimumHeight(24);
        t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        htField[size_t(i)] = t;
        fields->addWidget(CaptionPanel(QString::fromUtf8(kFields[i].caption), this), i, 0);
        fields->addWidget(t, i, 1);
    }
    htField[FieldPassword]->SetPasswordChar(QStringLiteral("*"));
    htField[FieldUserName]->setMinimumWidth(280);

    lblNote = new QLabel(QStringLiteral("『 *는 필수입력』"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setStyleSheet(QStringLiteral("color: #033796;"));
    chkContinue = new QCheckBox(QStringLiteral("계속 등록하기(&N)"), this);
    chkContinue->setObjectName(QStringLiteral("chkContinue"));
    btnSave = new QPushButton(QStringLiteral("저장 F2"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    BtnClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    for (QPushButton *b : {btnSave, BtnClose}) {
        // With autoDefault off, neither button becomes the dialog's default, so Enter in a field
        // neither saves nor closes.
        b->setAutoDefault(false);
        b->setMinimumSize(84, 28);
    }

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chkContinue);
    bottom->addStretch(1);
    bottom->addWidget(btnSave);
    bottom->addWidget(BtnClose);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 10);
    root->setSpacing(8);
    root->addLayout(fields);
    root->addWidget(lblNote);
    root->addLayout(bottom);

    connect(btnSave, &QPushButton::clicked, this, &FrmUser_Add::btnSave_Click);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkContinue, &QCheckBox::toggled, this, [this](bool on) {
        // The tick is written as "1" or "0" each time it changes.
        SaveSetting(g_sAppTitle, kConfig, settingKey(), on ? QStringLiteral("1") : QStringLiteral("0"));
    });

    ApplyFormStyle(this, true);
    {
        // Blocking signals keeps the restore from writing the same value back. The default "1"
        // means the box starts ticked when nothing is stored.
        const QSignalBlocker block(chkContinue);
        chkContinue->setChecked(Val(GetSetting(g_sAppTitle, kConfig, settingKey(), QStringLiteral("1"))) != 0);
    }
    setFixedSize(sizeHint());
}

QString FrmUser_Add::settingKey() const
{
    // For this dialog the key is "FRMUSER_ADD_CHKCUNTINUE", built from the upper-cased object
    // name.
    return objectName().toUpper() + QStringLiteral("_CHKCUNTINUE");
}

void FrmUser_Add::SetFormMode(int eUpdateMode, QWidget *frmTemp, long nCode)
{
    // Any mode other than 2 is treated as 1, and a new account ignores nCode.
    m_eUpdateMode = eUpdateMode == 2 ? 2 : 1;
    m_frmTemp = frmTemp;
    m_nCode = m_eUpdateMode == 2 ? nCode : 0;
    // Clearing first means an earlier record or typed text never carries over into the new mode.
    clearFields();
    QLineEdit *password = htField[FieldPassword]->txtBox();
    if (m_eUpdateMode == 1) {
        setWindowTitle(QStringLiteral("고객등록 - 『신규등록』"));
        password->setPlaceholderText(QString());
        chkContinue->setEnabled(true);
    } else {
        setWindowTitle(QStringLiteral("고객등록 - 『수정』"));
        // The stored password is never shown; typing one replaces it.
        password->setPlaceholderText(QStringLiteral("변경할 때만 입력"));
        chkContinue->setEnabled(false);
        DispRec(nCode);
    }
    // The window is not shown yet: the company name takes the focus when it is.
    htField[FieldUserName]->txtBox()->setFocus();
}

void FrmUser_Add::DispRec(long nCode)
{
    // If no record is found, the fields stay empty after clearFields. The password field is never
    // filled.
    const std::optional<MailUser> user = LoadMailUser(nCode);
    if (!user)
        return;
    m_loaded = *user;
    htField[FieldUserName]->SetText(user->username);
    htField[FieldUserId]->SetText(user->userid);
    htField[FieldHpNo]->SetText(user->hpno);
    htField[FieldBigo]->SetText(user->bigo);
}

void FrmUser_Add::clearFields()
{
    for (HCText *t : htField)
        t->SetText(QString());
    // m_loaded is reset too, so a save after a clear cannot carry over columns from an earlier
    // account.
    m_loaded = MailUser();
}

void FrmUser_Add::btnSave_Click()
{
    // A password is required only for a new account. In edit mode an empty one keeps the stored
    // password.
    if (IsInputMissing(htField[FieldUserName], QStringLiteral("상호"))
        || IsInputMissing(htField[FieldUserId], QStringLiteral("ID"))
        || (m_eUpdateMode == 1 && IsInputMissing(htField[FieldPassword], QStringLiteral("PW"))))
        return;

    // Starting from m_loaded keeps every stored column the form does not show.
    MailUser user = m_loaded;
    user.code = m_nCode;
    user.username = htField[FieldUserName]->Text();
    user.userid = htField[FieldUserId]->Text();
    user.hpno = htField[FieldHpNo]->Text();
    user.bigo = htField[FieldBigo]->Text();
    const QString password = htField[FieldPassword]->Text();

    const KindResult<SaveUserResult> saved = SaveMailUser(user, password, m_eUpdateMode);
    switch (saved.kind) {
    case SaveUserResult::Duplicate:
        // The message names the id the user typed.
        MsgInfo(QLatin1Char('[') + user.userid + QStringLiteral("]은(는) 이미 사용중인 ID입니다."));
        SafeSetFocus(htField[FieldUserId]->txtBox());
        return;
    case SaveUserResult::NotSaved:
        MsgInfo(withReason(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."), saved));
        return;
    case SaveUserResult::Saved:
        break;
    }

    // m_nCode and m_loaded follow user as it stands after SaveMailUser, so a later save continues
    // from the stored state.
    m_nCode = user.code;
    m_loaded = user;
    // The typed password is cleared after each save, so it stays on screen no longer than needed.
    htField[FieldPassword]->SetText(QString());
    // Only an opener named "FrmMain" receives Saved; the list window uses that object name.
    if (m_frmTemp && m_frmTemp->objectName() == u"FrmMain")
        emit Saved(user, m_eUpdateMode);
    ShowFloatMsg(QStringLiteral("자료가 저장되었습니다."), 500);
    // Continuing is allowed only for new accounts. The dialog stays open in mode 1 with m_nCode 0,
    // so the next save adds another account.
    if (m_eUpdateMode == 1 && chkContinue->isChecked()) {
        clearFields();
        m_nCode = 0;
        SafeSetFocus(htField[FieldUserName]->txtBox());
        return;
    }
    accept();
}

void FrmUser_Add::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        btnSave_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
