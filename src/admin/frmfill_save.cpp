/*
 * A modal dialog that records one credit top-up for the account picked in the list window.
 * SetFormMode copies that account's company name, id and code into locked fields, so only the
 * amount paid, the credit count and the memo can be typed. btnSave_Click (the button or F2) checks
 * the entries in a fixed order, builds a TopUp and passes it to SaveTopUp. Each failure kind
 * leaves the dialog open with a message, so the user can try again. A stored top-up sets m_bSaved
 * and closes the dialog with accept; the opener then reads the new remaining count from the store.
 */
#include "frmfill_save.h"

#include "admin/adminlook.h"
#include "admin/inputcheck.h"
#include "admin/mailrecords.h"
#include "admin/mailstore.h"

#include "app/appservices.h"
#include "app/messages.h"
#include "app/sspanel.h"
#include "controls/hctext.h"
#include "controls/textrules.h"
#include "grid/modwinapi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

FrmFill_Save::FrmFill_Save(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFill_Save"));
    setWindowTitle(QStringLiteral("등록"));
    setModal(true);

    // Each field is parented to the dialog, which therefore owns it. maxBytes caps its length, and
    // the fixed vertical policy keeps every row 24 pixels or more high, however the dialog is
    // sized.
    auto makeField = [this](const char *name, int maxBytes) {
        auto *t = new HCText(this);
        t->setObjectName(QLatin1String(name));
        t->SetMaxLength(maxBytes);
        t->setMinimumHeight(24);
        t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return t;
    };
    txtName = makeField("txtName", 100);
    txtUserId = makeField("txtUserId", 50);
    txtCode = makeField("txtCode", 11);
    txtPrice = makeField("txtPrice", 14);
    txtCount = makeField("txtCount", 14);
    txtBigo = makeField("txtBigo", 255);
    // The account's fields are shown, not typed: grey, and passed over by Tab.
    for (HCText *t : {txtName, txtUserId, txtCode}) {
        // ClickFocus takes these boxes out of the Tab order, but a click can still focus them, for
        // example to copy the text.
        t->SetLocked(true);
        t->SetBackColor(15790320); // RGB(240, 240, 240)
        t->txtBox()->setFocusPolicy(Qt::ClickFocus);
    }
    for (HCText *t : {txtPrice, txtCount}) {
        t->SetAcceptType(AcceptNumber);
        t->SetShowSeparate(true);
    }
    txtName->setMinimumWidth(260);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(4);
    // Each pair is a caption and its field; the array order is the top-to-bottom order of grid
    // rows 0 to 5.
    const std::pair<const char *, HCText *> rows[] = {
        {"상    호", txtName},   {"ID", txtUserId},        {"CODE", txtCode},
        {" 입 금 액", txtPrice}, {" 충전건수", txtCount}, {" 메    모", txtBigo},
    };
    int row = 0;
    for (const auto &[caption, field] : rows) {
        fields->addWidget(CaptionPanel(QString::fromUtf8(caption), this), row, 0);
        fields->addWidget(field, row, 1);
        ++row;
    }

    btnSave = WindowButton(QStringLiteral("저장 F2"), this, "btnSave");
    BtnClose = WindowButton(QStringLiteral("닫기(&C)"), this, "BtnClose");
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnSave);
    bottom->addWidget(BtnClose);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 10);
    root->setSpacing(10);
    root->addLayout(fields);
    root->addLayout(bottom);

    connect(btnSave, &QPushButton::clicked, this, &FrmFill_Save::btnSave_Click);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    ApplyFormStyle(this, true);
    // Sized after ApplyFormStyle so the size hint already accounts for the styled fonts; the user
    // cannot resize the dialog.
    setFixedSize(sizeHint());
}

// Only mode 1 fills the account fields. In any other mode, or when nCode is 0 or less, a field
// stays empty and btnSave_Click stops at the missing-input check.
void FrmFill_Save::SetFormMode(long nCode, const QString &sName, const QString &sUserId, int eUpdateMode,
                               QWidget *frmTemp)
{
    m_eUpdateMode = eUpdateMode;
    m_frmTemp = frmTemp;
    if (eUpdateMode == 1) {
        setWindowTitle(QStringLiteral("등록 - 『신규등록』"));
        txtName->SetText(sName);
        txtUserId->SetText(sUserId);
        txtCode->SetText(nCode > 0 ? QString::number(nCode) : QString());
    }
    // The window is not shown yet: the amount takes the focus when it is.
    txtPrice->txtBox()->setFocus();
}

void FrmFill_Save::btnSave_Click()
{
    // The conditions short-circuit, so only the first missing field is reported.
    if (IsInputMissing(txtName, QStringLiteral("상호")) || IsInputMissing(txtUserId, QStringLiteral("ID"))
        || IsInputMissing(txtCode, QStringLiteral("CODE")))
        return;

    // An entry that does not parse, or 0, is refused. A negative count passes, for example -5.
    const std::optional<long> credits = ParseWholeNumber(txtCount->Text());
    if (!credits || *credits == 0) {
        MsgInfo(QStringLiteral("충전 건수를 정확히 입력하세요."));
        SafeSetFocus(txtCount->txtBox());
        return;
    }
    // The amount paid reaches the ledger as a bare number: only a whole
    // number does (an empty field is nothing paid).
    const QString priceText = txtPrice->Text().trimmed();
    // An empty amount becomes 0, for example "" gives 0; "12a" gives no value and is refused.
    const std::optional<long> price = priceText.isEmpty() ? std::optional<long>(0) : ParseWholeNumber(priceText);
    if (!price) {
        MsgInfo(QStringLiteral("입금액을 정확히 입력하세요."));
        SafeSetFocus(txtPrice->txtBox());
        return;
    }
    // The code field is locked, so its value comes only from SetFormMode; anything not above 0
    // stops the save.
    const std::optional<long> code = ParseWholeNumber(txtCode->Text());
    if (!code || *code <= 0) {
        MsgInfo(QStringLiteral("[CODE]은(는) 필수 입력 사항입니다."), QStringLiteral("필수입력"));
        return;
    }

    TopUp t;
    t.code = *code;
    t.userid = txtUserId->Text();
    t.username = txtName->Text();
    t.price = *price;
    t.credits = *credits;
    t.bigo = txtBigo->Text();

    // The switch handles every TopUpResult kind. withReason adds the reason carried in saved to
    // the message.
    const KindResult<TopUpResult> saved = SaveTopUp(t);
    switch (saved.kind) {
    case TopUpResult::LogFailed:
        MsgInfo(withReason(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."), saved));
        return;
    case TopUpResult::CreditFailed:
        MsgInfo(withReason(QStringLiteral("데이터 처리중 문제가 발생하였습니다. 다시 처리하여 주시기 바랍니다."), saved));
        return;
    case TopUpResult::Saved:
        break;
    }
    // Set before accept, so the flag is already true when exec() returns to the caller.
    m_bSaved = true;
    ShowFloatMsg(QStringLiteral("자료가 저장되었습니다."), 500);
    accept();
}

void FrmFill_Save::keyPressEvent(QKeyEvent *event)
{
    // Only a plain F2 saves. Every other key, including Esc (which rejects), goes to QDialog's
    // default handling.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        btnSave_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
