/*
 * Builds and runs a modal dialog that mails the file in g_sFilePath, with up to three extra
 * attachments, to one recipient with optional cc. buildWindow stacks four panels and three hidden
 * overlays: server setup, default cc and the sending notice. The overlays sit outside every
 * layout, so placeOverlays positions them over the panels. Form_Load fills the widgets from the
 * "Config" settings and the secret store, then passes the chosen server to SetSMTPConfig.
 * BtnSend_Click asks FirstSendRefusal for the first problem and, only when there is none, sends by
 * the web dialog, by CDOSendMail_sFile or by the external sender. The dialog shares g_sSendMail,
 * g_sFilePath, g_nRestCnt and g_bMailSent with the rest of the program.
 */
#include "frmsendmail.h"

#include "send/externalsender.h"
#include "send/frmsendwebmail.h"
#include "send/mailsettings.h"
#include "send/sendglobals.h"
#include "send/smtpsender.h"

#include "app/appservices.h"
#include "app/globals.h"
#include "app/hostinfo.h"
#include "app/messages.h"
#include "app/programfolder.h"
#include "app/settings.h"
#include "app/singleline.h"
#include "app/siteconfig.h"
#include "core/estimatestore.h"
#include "deploy/serveraddress.h"
#include "grid/modwinapi.h"
#include "signin/secretstore.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Section name under which setting() and store() read and write every value of this window, so
// reads and writes use the same keys.
const QString kConfig = QStringLiteral("Config");
// Line break used to build the multi-line message texts below.
const QString kCrlf = QStringLiteral("\r\n");

// Reads key from the site configuration's "Mail" section and passes defaultValue through to
// SiteValue.
QString mailValue(const char *key, const QString &defaultValue = QString())
{
    return SiteValue(QStringLiteral("Mail"), QLatin1String(key), defaultValue);
}

// The sender with the maker's server: the server list names it; the site's
// default stands in only while the list names none.
QString makerSender()
{
    const QString listed = GetServerHost(MailSenderServerName()).trimmed();
    return listed.isEmpty() ? mailValue("DefaultSender") : listed;
}

// Reads a value under the application title and the Config section; store() writes under the same
// pair, so a key saved there is read back here.
QString setting(const QString &key, const QString &defaultValue = QString())
{
    return GetSetting(g_sAppTitle, kConfig, key, defaultValue);
}

void store(const QString &key, const QString &value)
{
    SaveSetting(g_sAppTitle, kConfig, key, value);
}

// Turns the LeadingNumber result of stored text into an int; callers compare it with 0 or 1 to
// read flags stored as "0"/"1".
int number(const QString &text)
{
    return int(LeadingNumber(text));
}

// Caption for the form's left column: right-aligned and vertically centred against its field.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Word-wrapped hint label in grey; callers pass red for the spam warning and blue for the
// attachment limit.
QLabel *note(const QString &text, QWidget *parent, const QColor &color = QColor(0x55, 0x55, 0x55))
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// Raised, styled frame that carries the given object name; every panel and two of the overlays
// start from it.
QFrame *panel(QWidget *parent, const char *name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

} // namespace

// With no secretStore given, the dialog creates its own KeychainStore and keeps it in m_ownStore,
// so m_store always points to a store that lives at least as long as the dialog.
FrmSendMail::FrmSendMail(SecretStore *secretStore, QWidget *parent) : QDialog(parent)
{
    if (!secretStore) {
        m_ownStore = std::make_unique<KeychainStore>();
        secretStore = m_ownStore.get();
    }
    m_store = secretStore;
    setObjectName(QStringLiteral("FrmSendMail"));
    setWindowTitle(QStringLiteral("EMail 전송 v2"));
    setModal(true);
    // buildWindow must run first: the single-line loop needs the fields to exist, and Form_Load
    // writes into them.
    buildWindow();
    // Every field of this window is one line: a pasted line break or other
    // control character is refused as in the other single-line fields.
    for (QLineEdit *field : findChildren<QLineEdit *>())
        if (!field->validator())
            MakeSingleLine(field);
    Form_Load();
}

FrmSendMail::~FrmSendMail() = default;

void FrmSendMail::buildWindow()
{
    // ---- SSPnlTop1: the member ------------------------------------------------
    auto *top1 = panel(this, "SSPnlTop1");
    // The member row keeps a fixed height, so only the mail panel grows when the dialog is
    // resized.
    top1->setFixedHeight(39);
    LabName = new QLabel(top1);
    LabName->setObjectName(QStringLiteral("LabName"));
    QFont bold = LabName->font();
    bold.setBold(true);
    LabName->setFont(bold);
    // Label5, LabRestCnt and LabExpireDate are laid out here, but Form_Load hides them.
    Label5 = new QLabel(QStringLiteral("잔여포인트 :"), top1);
    LabRestCnt = new QLabel(top1);
    LabExpireDate = new QLabel(QStringLiteral("만기일자 :"), top1);
    auto *top1Layout = new QHBoxLayout(top1);
    top1Layout->setContentsMargins(12, 4, 12, 4);
    top1Layout->addWidget(LabName);
    top1Layout->addStretch(1);
    top1Layout->addWidget(Label5);
    top1Layout->addWidget(LabRestCnt);
    top1Layout->addWidget(LabExpireDate);

    // ---- SSPnlTop2: the mail ----------------------------------------------------
    SSPnlTop2 = panel(this, "SSPnlTop2");
    TxtSendName = new QLineEdit(SSPnlTop2);
    TxtSendName->setObjectName(QStringLiteral("TxtSendName"));
    TxtSendMail = new QLineEdit(SSPnlTop2);
    TxtSendMail->setObjectName(QStringLiteral("TxtSendMail"));
    // Read-only, because FillSendFields and SaveMailSetup set the sender address from the server
    // choice.
    TxtSendMail->setReadOnly(true);
    TxtReceName = new QLineEdit(SSPnlTop2);
    TxtReceName->setObjectName(QStringLiteral("TxtReceName"));
    TxtRecMail = new QLineEdit(SSPnlTop2);
    TxtRecMail->setObjectName(QStringLiteral("TxtRecMail"));
    txtCcName = new QLineEdit(SSPnlTop2);
    txtCcName->setObjectName(QStringLiteral("txtCcName"));
    txtCcName->setPlaceholderText(QStringLiteral("참조 명"));
    txtCcMail = new QLineEdit(SSPnlTop2);
    txtCcMail->setObjectName(QStringLiteral("txtCcMail"));
    txtCcMail->setPlaceholderText(QStringLiteral("참조 메일"));
    chkCcMail = new QCheckBox(QStringLiteral("기본참조메일사용"), SSPnlTop2);
    chkCcMail->setObjectName(QStringLiteral("chkCcMail"));
    cmdCCMailSetup = new QPushButton(QStringLiteral("기본참조메일"), SSPnlTop2);
    cmdCCMailSetup->setObjectName(QStringLiteral("cmdCCMailSetup"));
    bntHelpmark = new QPushButton(QStringLiteral("?"), SSPnlTop2);
    bntHelpmark->setObjectName(QStringLiteral("bntHelpmark"));
    bntHelpmark->setFixedWidth(28);
    TxtSubject = new QLineEdit(SSPnlTop2);
    TxtSubject->setObjectName(QStringLiteral("TxtSubject"));
    TxtDetail = new QPlainTextEdit(SSPnlTop2);
    TxtDetail->setObjectName(QStringLiteral("TxtDetail"));
    TxtDetail->setTabChangesFocus(true);
    auto *label10 = note(QStringLiteral("※ 보내는 메일 변경불가"), SSPnlTop2);
    label10->setObjectName(QStringLiteral("Label10"));
    // Kept on one line so the notice stays beside the sender address and does not wrap under it.
    label10->setWordWrap(false);

    auto *ccRow = new QHBoxLayout;
    ccRow->setSpacing(6);
    ccRow->addWidget(txtCcName, 2);
    ccRow->addWidget(txtCcMail, 3);
    auto *regRow = new QHBoxLayout;
    regRow->setSpacing(6);
    regRow->addWidget(chkCcMail);
    regRow->addWidget(cmdCCMailSetup);
    regRow->addWidget(bntHelpmark);
    regRow->addStretch(1);
    auto *sendMailRow = new QHBoxLayout;
    sendMailRow->setSpacing(8);
    sendMailRow->addWidget(TxtSendMail, 1);
    sendMailRow->addWidget(label10);

    // Column 0 holds the captions and column 1 the fields; row is increased only after the field
    // is added, so each caption shares its field's row, and regRow goes under the cc fields with
    // no caption.
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    int row = 0;
    form->addWidget(caption(QStringLiteral("보내는 사람 명 :"), SSPnlTop2), row, 0);
    form->addWidget(TxtSendName, row++, 1);
    form->addWidget(caption(QStringLiteral("보내는 사람 메일 :"), SSPnlTop2), row, 0);
    form->addLayout(sendMailRow, row++, 1);
    form->addWidget(caption(QStringLiteral("받는 사람 명 :"), SSPnlTop2), row, 0);
    form->addWidget(TxtReceName, row++, 1);
    form->addWidget(caption(QStringLiteral("받는 사람 메일 :"), SSPnlTop2), row, 0);
    form->addWidget(TxtRecMail, row++, 1);
    form->addWidget(caption(QStringLiteral("참조 :"), SSPnlTop2), row, 0);
    form->addLayout(ccRow, row++, 1);
    form->addLayout(regRow, row++, 1);
    form->addWidget(caption(QStringLiteral("제목 :"), SSPnlTop2), row, 0);
    form->addWidget(TxtSubject, row++, 1);
    auto *detailCaption = caption(QStringLiteral("내용 :"), SSPnlTop2);
    detailCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    form->addWidget(detailCaption, row, 0);
    form->addWidget(TxtDetail, row++, 1);
    form->setColumnStretch(1, 1);
    // row - 1 is the body's row, the last one added, so the body editor takes all spare height.
    form->setRowStretch(row - 1, 1);

    auto *label9 = note(QStringLiteral("* 수신자는 첨부파일을 다운로드 후 출력가능 합니다."), SSPnlTop2);
    label9->setObjectName(QStringLiteral("Label9"));
    auto *label8 = note(QStringLiteral("* 상대방의 E-Mail로 이미지 파일이 첨부되어 전송 됩니다."), SSPnlTop2);
    label8->setObjectName(QStringLiteral("Label8"));
    // The warned-about domain comes from site configuration, with a built-in default when the key
    // is absent.
    auto *label7 = note(QStringLiteral("* 한메일(") + mailValue("HanmailDomain", QStringLiteral("hanmail.net"))
                            + QStringLiteral(")로는 보내지 마세요. 스팸 설정 때문에 메일이 전달되지 않을 수 있습니다."),
                        SSPnlTop2, QColor(0xB0, 0x20, 0x20));
    label7->setObjectName(QStringLiteral("Label7"));

    auto *top2Layout = new QVBoxLayout(SSPnlTop2);
    top2Layout->setContentsMargins(12, 10, 12, 8);
    top2Layout->setSpacing(4);
    top2Layout->addLayout(form, 1);
    top2Layout->addSpacing(4);
    top2Layout->addWidget(label9);
    top2Layout->addWidget(label8);
    top2Layout->addWidget(label7);

    // ---- SSPanel: attachments -----------------------------------------------------
    auto *files = panel(this, "SSPanel");
    auto *filesLayout = new QGridLayout(files);
    filesLayout->setContentsMargins(12, 8, 12, 8);
    filesLayout->setHorizontalSpacing(6);
    filesLayout->setVerticalSpacing(5);
    // The three attachment slots; each lambda captures i by value, so every Find or Clear button
    // acts on its own slot only.
    for (int i = 0; i < 3; ++i) {
        txtPathFile[i] = new QLineEdit(files);
        txtPathFile[i]->setObjectName(QStringLiteral("txtPathFile%1").arg(i));
        txtPathFile[i]->setProperty("Index", i);
        btnGetFile[i] = new QPushButton(QStringLiteral("찾기"), files);
        btnGetFile[i]->setObjectName(QStringLiteral("btnGetFile%1").arg(i));
        btnFileClear[i] = new QPushButton(QStringLiteral("지우기"), files);
        btnFileClear[i]->setObjectName(QStringLiteral("btnFileClear%1").arg(i));
        filesLayout->addWidget(caption(QStringLiteral("파일경로:"), files), i, 0);
        filesLayout->addWidget(txtPathFile[i], i, 1);
        filesLayout->addWidget(btnGetFile[i], i, 2);
        filesLayout->addWidget(btnFileClear[i], i, 3);
        connect(btnGetFile[i], &QPushButton::clicked, this, [this, i] { PickFile(i); });
        connect(btnFileClear[i], &QPushButton::clicked, this, [this, i] { txtPathFile[i]->clear(); });
    }
    // Placeholder text; Form_Load replaces it with the limit read from EstimateStore.
    LblCapacity = note(QStringLiteral("※ 첨부파일 용량은 5MB로 제한 됩니다."), files, QColor(0x1F, 0x4E, 0x9A));
    LblCapacity->setObjectName(QStringLiteral("LblCapacity"));
    // Spans columns 1 to 3, under the path fields and their buttons.
    filesLayout->addWidget(LblCapacity, 3, 1, 1, 3);
    filesLayout->setColumnStretch(1, 1);

    // ---- SSPnlTop3: buttons --------------------------------------------------------
    auto *top3 = panel(this, "SSPnlTop3");
    btnMailSetup = new QPushButton(QStringLiteral("메일설정"), top3);
    btnMailSetup->setObjectName(QStringLiteral("btnMailSetup"));
    BtnSend = new QPushButton(QStringLiteral("전 송 &S"), top3);
    BtnSend->setObjectName(QStringLiteral("BtnSend"));
    BtnClose = new QPushButton(QStringLiteral("취 소 &C"), top3);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    for (QPushButton *b : {btnMailSetup, BtnSend, BtnClose})
        b->setMinimumWidth(90);
    auto *top3Layout = new QHBoxLayout(top3);
    top3Layout->setContentsMargins(12, 6, 12, 6);
    top3Layout->addWidget(btnMailSetup);
    top3Layout->addStretch(1);
    top3Layout->addWidget(BtnSend);
    top3Layout->addWidget(BtnClose);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);
    root->addWidget(top1);
    // Stretch 1 makes the mail panel the only one that takes extra height.
    root->addWidget(SSPnlTop2, 1);
    root->addWidget(files);
    root->addWidget(top3);

    // ---- pnlCCMail overlay ---------------------------------------------------------
    pnlCCMail = panel(this, "pnlCCMail");
    pnlCCMail->setFrameShape(QFrame::Box);
    pnlCCMail->setAutoFillBackground(true);
    QPalette ccPalette = pnlCCMail->palette();
    ccPalette.setColor(QPalette::Window, QColor(0xF6, 0xF9, 0xFD));
    pnlCCMail->setPalette(ccPalette);
    txtRegCcName = new QLineEdit(pnlCCMail);
    txtRegCcName->setObjectName(QStringLiteral("txtRegCcName"));
    txtRegCcMail = new QLineEdit(pnlCCMail);
    txtRegCcMail->setObjectName(QStringLiteral("txtRegCcMail"));
    btnSaveCCMail = new QPushButton(QStringLiteral("저장"), pnlCCMail);
    btnSaveCCMail->setObjectName(QStringLiteral("btnSaveCCMail"));
    btnCloseCCMail = new QPushButton(QStringLiteral("닫기"), pnlCCMail);
    btnCloseCCMail->setObjectName(QStringLiteral("btnCloseCCMail"));
    auto *ccTitle = new QLabel(QStringLiteral("기본참조메일 설정"), pnlCCMail);
    ccTitle->setFont(bold);
    auto *ccLayout = new QGridLayout(pnlCCMail);
    ccLayout->setContentsMargins(10, 8, 10, 8);
    ccLayout->setVerticalSpacing(6);
    ccLayout->addWidget(ccTitle, 0, 0, 1, 2);
    ccLayout->addWidget(caption(QStringLiteral("이름 :"), pnlCCMail), 1, 0);
    ccLayout->addWidget(txtRegCcName, 1, 1);
    ccLayout->addWidget(caption(QStringLiteral("메일 :"), pnlCCMail), 2, 0);
    ccLayout->addWidget(txtRegCcMail, 2, 1);
    auto *ccButtons = new QHBoxLayout;
    ccButtons->addStretch(1);
    ccButtons->addWidget(btnSaveCCMail);
    ccButtons->addWidget(btnCloseCCMail);
    ccLayout->addLayout(ccButtons, 3, 0, 1, 2);
    ccLayout->setColumnStretch(1, 1);
    pnlCCMail->hide();

    // ---- fraEMailSetup overlay -------------------------------------------------------
    fraEMailSetup = panel(this, "fraEMailSetup");
    fraEMailSetup->setAutoFillBackground(true);
    auto *setupTitle = new QLabel(QStringLiteral("메일 전송 방식"), fraEMailSetup);
    setupTitle->setFont(bold);
    // Index 1 is created first so that it appears above index 0. Each button's group id equals its
    // array index, so the checked index is the 1 or 0 stored as SMTP_METHOD.
    optMailMethod[1] = new QRadioButton(QStringLiteral("닷넷방식(권장) - 내컴퓨터명이 한글일 경우 사용불가"), fraEMailSetup);
    optMailMethod[0] = new QRadioButton(QStringLiteral("CDO방식(구방식)"), fraEMailSetup);
    chkWeb = new QCheckBox(QStringLiteral("웹 전송 방식(권장안함. 오류 발생시만 체크하세요.)"), fraEMailSetup);
    chkWeb->setObjectName(QStringLiteral("chkWeb"));
    // Each group makes its pair of radio buttons exclusive, so exactly one of a pair is on once
    // one is set.
    auto *methodGroup = new QButtonGroup(fraEMailSetup);
    auto *typeGroup = new QButtonGroup(fraEMailSetup);
    // Index 0 is the maker's server, labelled with the maker name from configuration; index 1 is
    // the user's own server.
    optMailType[0] = new QRadioButton(mailValue("MakerName", QStringLiteral("제조사")) + QStringLiteral(" 서버"), fraEMailSetup);
    optMailType[1] = new QRadioButton(QStringLiteral("직접설정"), fraEMailSetup);
    for (int i = 0; i < 2; ++i) {
        optMailMethod[i]->setObjectName(QStringLiteral("optMailMethod%1").arg(i));
        optMailType[i]->setObjectName(QStringLiteral("optMailType%1").arg(i));
        methodGroup->addButton(optMailMethod[i], i);
        typeGroup->addButton(optMailType[i], i);
    }
    fraMailSetupDetail = new QGroupBox(QStringLiteral("서버정보"), fraEMailSetup);
    fraMailSetupDetail->setObjectName(QStringLiteral("fraMailSetupDetail"));
    // Caption order matches txtSetup: 0 server, 1 port, 2 user ID, 3 password, 4 sender address.
    // ApplyServerConfig and the SMTP_* keys in Form_Load use the same indexes.
    static const char *const setupCaptions[5] = {"보내는 메일서버(SMTP):", "포트:", "사용자 ID:", "암호:", "보내는 메일주소:"};
    auto *detail = new QGridLayout(fraMailSetupDetail);
    detail->setContentsMargins(10, 8, 10, 8);
    detail->setHorizontalSpacing(8);
    detail->setVerticalSpacing(6);
    for (int i = 0; i < 5; ++i) {
        txtSetup[i] = new QLineEdit(fraMailSetupDetail);
        txtSetup[i]->setObjectName(QStringLiteral("txtSetup%1").arg(i));
        txtSetup[i]->setProperty("Index", i);
    }
    // Only the password field is masked.
    txtSetup[3]->setEchoMode(QLineEdit::Password);
    txtSetup[1]->setMaximumWidth(80);
    chkSSL = new QCheckBox(QStringLiteral("보안 암호 인증(SSL)"), fraMailSetupDetail);
    chkSSL->setObjectName(QStringLiteral("chkSSL"));
    btnHelp = new QPushButton(QStringLiteral("설정 도움말"), fraMailSetupDetail);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnTest = new QPushButton(QStringLiteral("메일 전송 테스트"), fraMailSetupDetail);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    detail->addWidget(caption(QString::fromUtf8(setupCaptions[0]), fraMailSetupDetail), 0, 0);
    detail->addWidget(txtSetup[0], 0, 1);
    detail->addWidget(caption(QString::fromUtf8(setupCaptions[1]), fraMailSetupDetail), 0, 2);
    detail->addWidget(txtSetup[1], 0, 3);
    detail->addWidget(caption(QString::fromUtf8(setupCaptions[2]), fraMailSetupDetail), 1, 0);
    detail->addWidget(txtSetup[2], 1, 1, 1, 3);
    detail->addWidget(caption(QString::fromUtf8(setupCaptions[3]), fraMailSetupDetail), 2, 0);
    detail->addWidget(txtSetup[3], 2, 1, 1, 3);
    detail->addWidget(caption(QString::fromUtf8(setupCaptions[4]), fraMailSetupDetail), 3, 0);
    detail->addWidget(txtSetup[4], 3, 1, 1, 3);
    auto *detailButtons = new QHBoxLayout;
    detailButtons->setSpacing(6);
    detailButtons->addWidget(chkSSL);
    detailButtons->addStretch(1);
    detailButtons->addWidget(btnHelp);
    detailButtons->addWidget(btnTest);
    detail->addLayout(detailButtons, 4, 0, 1, 4);
    detail->setColumnStretch(1, 1);

    btnSaveSetup = new QPushButton(QStringLiteral("저장"), fraEMailSetup);
    btnSaveSetup->setObjectName(QStringLiteral("btnSaveSetup"));
    btnCloseSetup = new QPushButton(QStringLiteral("닫기"), fraEMailSetup);
    btnCloseSetup->setObjectName(QStringLiteral("btnCloseSetup"));
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("메일서버 구분:"), fraEMailSetup));
    typeRow->addWidget(optMailType[0]);
    typeRow->addWidget(optMailType[1]);
    typeRow->addStretch(1);
    auto *setupButtons = new QHBoxLayout;
    setupButtons->addStretch(1);
    setupButtons->addWidget(btnSaveSetup);
    setupButtons->addWidget(btnCloseSetup);
    auto *setupLayout = new QVBoxLayout(fraEMailSetup);
    setupLayout->setContentsMargins(16, 12, 16, 12);
    setupLayout->setSpacing(6);
    setupLayout->addWidget(setupTitle);
    setupLayout->addSpacing(4);
    setupLayout->addWidget(optMailMethod[1]);
    setupLayout->addWidget(optMailMethod[0]);
    setupLayout->addWidget(chkWeb);
    setupLayout->addSpacing(8);
    setupLayout->addLayout(typeRow);
    setupLayout->addWidget(fraMailSetupDetail);
    setupLayout->addStretch(1);
    setupLayout->addLayout(setupButtons);
    fraEMailSetup->hide();

    // ---- pnlSending overlay ----------------------------------------------------------
    pnlSending = new QLabel(this);
    pnlSending->setObjectName(QStringLiteral("pnlSending"));
    pnlSending->setAlignment(Qt::AlignCenter);
    pnlSending->setFrameShape(QFrame::Box);
    pnlSending->setAutoFillBackground(true);
    QPalette sendingPalette = pnlSending->palette();
    sendingPalette.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xE6));
    pnlSending->setPalette(sendingPalette);
    pnlSending->setFont(bold);
    pnlSending->hide();

    // ---- wiring ------------------------------------------------------------------------
    connect(BtnSend, &QPushButton::clicked, this, &FrmSendMail::BtnSend_Click);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Geometry is recomputed at each opening, because the panel positions may have changed since
    // the last call.
    connect(btnMailSetup, &QPushButton::clicked, this, [this] {
        placeOverlays();
        fraEMailSetup->show();
        fraEMailSetup->raise();
    });
    connect(btnCloseSetup, &QPushButton::clicked, fraEMailSetup, &QWidget::hide);
    // The overlay stays open when SaveMailSetup refuses, so the user can correct the field it
    // focused.
    connect(btnSaveSetup, &QPushButton::clicked, this, [this] {
        if (SaveMailSetup()) {
            ShowFloatMsg(QStringLiteral("저장하였습니다."), 500);
            fraEMailSetup->hide();
        }
    });
    connect(btnTest, &QPushButton::clicked, this, &FrmSendMail::btnTest_Click);
    connect(btnHelp, &QPushButton::clicked, this, [] {
        QString host = SiteValue(QStringLiteral("Hosts"), QStringLiteral("Web")).trimmed();
        if (!host.contains(QStringLiteral("://")))
            host = QStringLiteral("http://") + host;
        OpenURL(host + QStringLiteral("/apphelp/common/smtp.htm"), QStringLiteral("메일설정 도움말을 보시겠습니까?"), false);
    });
    connect(cmdCCMailSetup, &QPushButton::clicked, this, [this] {
        placeOverlays();
        pnlCCMail->show();
        pnlCCMail->raise();
    });
    connect(btnCloseCCMail, &QPushButton::clicked, pnlCCMail, &QWidget::hide);
    connect(btnSaveCCMail, &QPushButton::clicked, this, [this] {
        if (SaveCCMail()) {
            ShowFloatMsg(QStringLiteral("저장하였습니다."), 500);
            pnlCCMail->hide();
        }
    });
    // clicked fires only on user action, not on the setChecked in Form_Load, so loading never
    // writes the flag back.
    connect(chkCcMail, &QCheckBox::clicked, this, [this](bool checked) {
        store(QStringLiteral("E-MAIL전송_등록된참조메일"), checked ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // Only index 0 is connected: in the exclusive group, a change to either button also toggles
    // index 0, so this one connection covers both choices.
    connect(optMailType[0], &QRadioButton::toggled, this, &FrmSendMail::optMailType_Click);
    connect(bntHelpmark, &QPushButton::clicked, this, [] {
        MsgInfo(QStringLiteral("기본참조메일 버튼을 클릭하여 메일주소를 저장해 두고 사용 할 수 있습니다.") + kCrlf + kCrlf + kCrlf
                + kCrlf + QStringLiteral("※ 주의사항 : ") + kCrlf + kCrlf
                + QStringLiteral("기본참조메일사용에 메일주소를 기재하고 체크하면, 보내는 모든 메일이 입력한 기본참조메일에도 전송됩니다.")
                + kCrlf + kCrlf + kCrlf + kCrlf
                + QStringLiteral("하단의 참조메일은 기본참조메일과 별개로 직접입력하여 활용 가능합니다."));
    });
    // No button may act as the dialog's default, so pressing Enter in a field does not click Send
    // or any other button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    resize(660, 680);
}

// Order matters: the server fields and the type choice must be set before ApplyServerConfig and
// FillSendFields, because both read optMailType[0] and txtSetup.
void FrmSendMail::Form_Load()
{
    ApplyFormStyle(this, true);
    txtRegCcName->setText(setting(QStringLiteral("CC_NAME")));
    txtRegCcMail->setText(setting(QStringLiteral("CC_MAIL")));
    chkCcMail->setChecked(number(setting(QStringLiteral("E-MAIL전송_등록된참조메일"), QStringLiteral("0"))) != 0);

    // Server fields use the suffixed keys that SaveMailSetup writes through SuffixedKey; the
    // password comes from the secret store, not from settings.
    txtSetup[4]->setText(ReadSuffixedSetting(QStringLiteral("SMTP_EMAIL"), QString()));
    txtSetup[0]->setText(ReadSuffixedSetting(QStringLiteral("SMTP_URL"), QString()));
    txtSetup[1]->setText(ReadSuffixedSetting(QStringLiteral("SMTP_PORT"), QString()));
    txtSetup[2]->setText(ReadSuffixedSetting(QStringLiteral("SMTP_ID"), QString()));
    txtSetup[3]->setText(LoadSmtpPassword(*m_store));
    chkSSL->setChecked(number(ReadSuffixedSetting(QStringLiteral("SMTP_SSL"), QStringLiteral("0"))) != 0);

    // Anything other than 1, including a missing, "0" or "2" value, selects index 0, the maker's
    // server.
    const int type = number(setting(QStringLiteral("SMTP_TYPE"), QStringLiteral("0"))) == 1 ? 1 : 0;
    optMailType[type]->setChecked(true);
    // Called explicitly: checking index 1 leaves index 0 unchanged, so no toggled signal fires;
    // only this call sets the detail box and chkWeb state in that case.
    optMailType_Click();
    // Loaded after optMailType_Click, which decides whether chkWeb is enabled; a checked but
    // disabled box is ignored when sending.
    chkWeb->setChecked(number(setting(QStringLiteral("SMTP_WEBCHK"), QStringLiteral("0"))) != 0);
    const int method = number(setting(QStringLiteral("SMTP_METHOD"), QStringLiteral("0"))) == 1 ? 1 : 0;
    optMailMethod[method]->setChecked(true);

    ApplyServerConfig();
    FillSendFields();

    // Text of the sending notice; setSending shows it while a transport runs.
    pnlSending->setText(QStringLiteral("이메일 전송중입니다.") + QStringLiteral("\n\n") + QStringLiteral("잠시만 기다려 주십시요..."));
    LabName->setText(g_sEmailUserName);
    Label5->hide();
    LabRestCnt->hide();
    LabExpireDate->hide();

    QString limit;
    // A failed read is reported but does not stop loading; m_attachLimit is derived by
    // AttachmentLimitMB from whatever limit then holds.
    if (const Result read = EstimateStore::ReadAttachmentLimit(limit); !read.ok())
        MsgPlain(read.Reason());
    m_attachLimit = AttachmentLimitMB(limit);
    LblCapacity->setText(QStringLiteral("※ 첨부파일 용량은 ") + LimitText(m_attachLimit) + QStringLiteral("MB로 제한 됩니다."));
}

// With the own server chosen, the server details are shown and web sending is disabled. Callers
// test chkWeb's enabled state as well as its check, so web sending works only with the maker's
// server.
void FrmSendMail::optMailType_Click()
{
    const bool own = optMailType[1]->isChecked();
    fraMailSetupDetail->setVisible(own);
    chkWeb->setEnabled(!own);
}

// With the maker's server, host, user, password, port (default "25") and SSL come from site
// configuration; SSL is on only for exactly "1". With the own server, the current field contents
// are used, so call this after the fields hold the intended values.
void FrmSendMail::ApplyServerConfig()
{
    if (optMailType[0]->isChecked())
        SetSMTPConfig(mailValue("Host"), mailValue("User"), mailValue("Password"), mailValue("Port", QStringLiteral("25")),
                      mailValue("SSL", QStringLiteral("0")) == u"1");
    else
        SetSMTPConfig(txtSetup[0]->text(), txtSetup[2]->text(), txtSetup[3]->text(), txtSetup[1]->text(),
                      chkSSL->isChecked());
}

// Fills recipient name, address and subject only where they are empty, so text already typed is
// never overwritten.
void FrmSendMail::Suggest(const MailSuggestion &suggestion)
{
    const std::pair<QLineEdit *, QString> fields[] = {
        {TxtReceName, suggestion.name}, {TxtRecMail, suggestion.address}, {TxtSubject, suggestion.subject}};
    for (const auto &[field, value] : fields)
        if (field->text().isEmpty())
            field->setText(value);
}

// Empties sender name, recipient and subject but leaves body, cc and attachments. With the maker's
// server, the sender address also goes into g_sSendMail; with the own server, only the field is
// set from txtSetup[4].
void FrmSendMail::FillSendFields()
{
    TxtSendName->clear();
    TxtReceName->clear();
    TxtRecMail->clear();
    TxtSubject->clear();
    if (optMailType[0]->isChecked()) {
        g_sSendMail = makerSender();
        TxtSendMail->setText(g_sSendMail);
    } else {
        TxtSendMail->setText(txtSetup[4]->text());
    }
}

// Snapshot of the setup overlay's state, passed to CheckMailSetupRule.
MailSetupForm FrmSendMail::setupForm() const
{
    MailSetupForm f;
    f.method = optMailMethod[1]->isChecked() ? 1 : 0;
    f.type = optMailType[1]->isChecked() ? 1 : 0;
    for (int i = 0; i < 5; ++i)
        f.setup[i] = txtSetup[i]->text();
    return f;
}

// refusal->field is a txtSetup index, or negative when no field is to blame. The overlay is shown
// before the message, so the focus can reach the field afterward.
bool FrmSendMail::CheckMailSetup()
{
    const std::optional<SetupRefusal> refusal = CheckMailSetupRule(setupForm(), GetMyComputerName(), mailValue("ExampleAddress"));
    if (!refusal)
        return true;
    if (refusal->field >= 0) {
        // The field sits in the settings overlay: it must be on screen to
        // take the caret.
        placeOverlays();
        fraEMailSetup->show();
        fraEMailSetup->raise();
    }
    MsgInfo(refusal->message);
    if (refusal->field >= 0)
        SafeSetFocus(txtSetup[refusal->field]);
    return false;
}

// Nothing is stored when the check refuses. The server values go under suffixed keys and method,
// type and web flag under plain keys, matching what Form_Load reads.
bool FrmSendMail::SaveMailSetup()
{
    if (!CheckMailSetup())
        return false;
    store(QStringLiteral("SMTP_METHOD"), optMailMethod[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    store(SuffixedKey(QStringLiteral("SMTP_EMAIL")), txtSetup[4]->text());
    store(SuffixedKey(QStringLiteral("SMTP_URL")), txtSetup[0]->text());
    store(SuffixedKey(QStringLiteral("SMTP_PORT")), txtSetup[1]->text());
    store(SuffixedKey(QStringLiteral("SMTP_ID")), txtSetup[2]->text());
    // A failed password save does not stop the save; the user is warned only after every other
    // value is stored and applied.
    const bool kept = SaveSmtpPassword(*m_store, txtSetup[3]->text());
    store(SuffixedKey(QStringLiteral("SMTP_SSL")), chkSSL->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    store(QStringLiteral("SMTP_TYPE"), optMailType[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    store(QStringLiteral("SMTP_WEBCHK"), chkWeb->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The sender field is refreshed as FillSendFields does, without clearing the recipient fields,
    // and ApplyServerConfig then puts the new server into effect for this session.
    if (optMailType[0]->isChecked()) {
        g_sSendMail = makerSender();
        TxtSendMail->setText(g_sSendMail);
    } else {
        TxtSendMail->setText(txtSetup[4]->text());
    }
    ApplyServerConfig();
    if (!kept)
        MsgInfo(QStringLiteral("암호를 암호 보관소에 저장하지 못했습니다. 암호는 이 프로그램을 닫을 때까지만 사용됩니다."));
    return true;
}

// An empty address is accepted and stored, which clears the default cc. Otherwise the trimmed text
// must pass the format check and hold a single '@', so a text with two addresses is refused even
// if the format check passed.
bool FrmSendMail::SaveCCMail()
{
    const QString mail = txtRegCcMail->text().trimmed();
    if (!mail.isEmpty()) {
        if (!IsValidMailAddress(mail)) {
            MsgInfo(QStringLiteral("[메일주소] 형식이 잘못되었습니다. (입력예: ") + mailValue("ExampleAddress") + QLatin1Char(')'));
            SafeSetFocus(txtRegCcMail);
            return false;
        }
        if (mail.count(QLatin1Char('@')) > 1) {
            MsgPlain(QStringLiteral("참조 메일을 하나만 설정해주세요."));
            SafeSetFocus(txtRegCcMail);
            return false;
        }
    }
    store(QStringLiteral("CC_NAME"), txtRegCcName->text());
    store(QStringLiteral("CC_MAIL"), txtRegCcMail->text());
    return true;
}

// Maps a SendField to its widget; None, or any value not listed, gives nullptr, and the caller
// then moves no focus.
QWidget *FrmSendMail::fieldWidget(SendField field) const
{
    switch (field) {
    case SendField::SendName: return TxtSendName;
    case SendField::SendMail: return TxtSendMail;
    case SendField::ReceName: return TxtReceName;
    case SendField::RecMail: return TxtRecMail;
    case SendField::Subject: return TxtSubject;
    case SendField::CcName: return txtCcName;
    case SendField::CcMail: return txtCcMail;
    case SendField::None: break;
    }
    return nullptr;
}

// Send is disabled while a transport runs. Each call with true pushes one override cursor and each
// call with false restores one, so the calls must come in pairs.
void FrmSendMail::setSending(bool sending)
{
    BtnSend->setEnabled(!sending);
    if (sending) {
        placeOverlays();
        pnlSending->show();
        pnlSending->raise();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The notice is on screen before the transport blocks the window.
        pnlSending->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        pnlSending->hide();
        QApplication::restoreOverrideCursor();
    }
}

void FrmSendMail::BtnSend_Click()
{
    SendForm form;
    // The checks receive g_nRestCnt as well as the field contents.
    form.restCnt = g_nRestCnt;
    form.sendName = TxtSendName->text();
    form.sendMail = TxtSendMail->text();
    form.receName = TxtReceName->text();
    form.recMail = TxtRecMail->text();
    form.subject = TxtSubject->text();
    form.ccChecked = chkCcMail->isChecked();
    form.regCcName = txtRegCcName->text();
    form.regCcMail = txtRegCcMail->text();
    form.ccName = txtCcName->text();
    form.ccMail = txtCcMail->text();
    // g_sFilePath is the main file; it is checked here and always sent as the first attachment.
    form.filePath = g_sFilePath;
    for (int i = 0; i < 3; ++i)
        form.pathFiles[i] = txtPathFile[i]->text();
    form.limitMB = m_attachLimit;

    // File sizes reach the checker through QFileInfo, which reports 0 for a missing file.
    const std::optional<SendRefusal> refusal =
        FirstSendRefusal(form, mailValue("SupportLine"), [](const QString &path) { return QFileInfo(path).size(); });
    if (refusal) {
        // A refused attachment, for example one over the limit, has its slot emptied before the
        // message is shown.
        if (refusal->clearSlot >= 0)
            txtPathFile[refusal->clearSlot]->clear();
        if (refusal->info)
            MsgInfo(refusal->message);
        else
            MsgPlain(refusal->message);
        if (QWidget *w = fieldWidget(refusal->focus))
            SafeSetFocus(w);
        return;
    }

    // The main file comes first, then the non-empty slots in order. For example, with slots 0 and
    // 2 filled the list is g_sFilePath, slot 0, slot 2, and extraFiles becomes true.
    QStringList attachments{g_sFilePath};
    bool extraFiles = false;
    for (int i = 0; i < 3; ++i) {
        if (!txtPathFile[i]->text().isEmpty()) {
            attachments << txtPathFile[i]->text();
            extraFiles = true;
        }
    }

    setSending(true);
    // The body depends on the server type; the web path below always builds it with type 0.
    const int type = optMailType[1]->isChecked() ? 1 : 0;
    const QString body = MailBodyFor(type, TxtDetail->toPlainText());
    SendOutcome outcome;
    // Web sending applies only when the box is both checked and enabled, that is with the maker's
    // server.
    if (chkWeb->isChecked() && chkWeb->isEnabled()) {
        // The web path cannot carry extra attachments: the notice is removed and the whole dialog
        // closes with reject.
        if (extraFiles) {
            setSending(false);
            MsgPlain(QStringLiteral("웹전송방식은 첨부파일이 지원되지 않습니다!!!"));
            reject();
            return;
        }
        GatewayFields fields{TxtSendName->text(), TxtSendMail->text(), TxtReceName->text(), TxtRecMail->text(),
                             TxtSubject->text(), MailBodyFor(0, TxtDetail->toPlainText())};
        FrmSendWebMail web(fields, g_sFilePath, this);
        web.exec();
        // The outcome is taken from the modal web dialog's success flag and error text.
        outcome = {web.m_bSucc, web.m_sError};
    } else if (optMailMethod[0]->isChecked()) {
        // Each cc is used only when both its name and address are filled; the registered cc also
        // needs chkCcMail checked.
        const QString cc = !txtCcName->text().isEmpty() && !txtCcMail->text().isEmpty()
            ? QuotedMailAddress(txtCcName->text(), txtCcMail->text())
            : QString();
        const QString regCc = chkCcMail->isChecked() && !txtRegCcName->text().isEmpty() && !txtRegCcMail->text().isEmpty()
            ? QuotedMailAddress(txtRegCcName->text(), txtRegCcMail->text())
            : QString();
        outcome = CDOSendMail_sFile(QuotedMailAddress(TxtReceName->text(), TxtRecMail->text()),
                                    QuotedMailAddress(TxtSendName->text(), TxtSendMail->text()), TxtSubject->text(), body,
                                    attachments, cc, regCc);
    } else {
        // Otherwise the external sender is used, with cc addresses and names built as parallel
        // lists by ExternalSenderCc.
        const CcLists cc = ExternalSenderCc(chkCcMail->isChecked(), txtRegCcName->text(), txtRegCcMail->text(),
                                            txtCcName->text(), txtCcMail->text());
        outcome = SendByExternalSender(TxtRecMail->text(), TxtReceName->text(), TxtSendMail->text(), TxtSendName->text(),
                                       TxtSubject->text(), body, attachments, cc.addrs, cc.names);
    }
    // Every path that reached setSending(true) restores the cursor before any result is shown; the
    // web early return does the same.
    setSending(false);

    // On success g_bMailSent is set and the dialog accepts; on failure it stays open for another
    // try, with the transport's message appended when there is one.
    if (outcome.sent) {
        ShowFloatMsg(QStringLiteral("이메일을 전송하였습니다."), 500);
        g_bMailSent = true;
        accept();
        return;
    }
    MsgPlain(QStringLiteral("이메일 전송 실패!") + (outcome.message.isEmpty() ? QString() : kCrlf + kCrlf + outcome.message));
}

// Steps: check the setup, refuse web mode, ask for a target address (the sender address is
// offered), stop on an empty answer, then save. Saving checks again and applies the settings, so
// the test uses exactly what was stored.
void FrmSendMail::btnTest_Click()
{
    if (!CheckMailSetup())
        return;
    if (chkWeb->isChecked() && chkWeb->isEnabled()) {
        MsgInfo(QStringLiteral("웹 전송 방식은 [메일 전송 테스트]를 지원하지 않습니다."));
        return;
    }
    const QString address = InputBox(QStringLiteral("받을 메일주소를 입력하세요.(네이트 메일은 누락될 수 있습니다.)"),
                                     QStringLiteral("메일 테스트"), txtSetup[4]->text());
    if (address.isEmpty())
        return;
    if (!SaveMailSetup())
        return;
    setSending(true);
    const QString subject = QStringLiteral("테스트 메일입니다.");
    const QString body = QStringLiteral("[본 메일은 테스트입니다. 보낸시각: ")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char(']');
    SendOutcome outcome;
    // Same method choice as sending, but with no attachment, no cc and no web path.
    if (optMailMethod[0]->isChecked())
        outcome = CDOSendMail(QuotedMailAddress(QString(), address), QuotedMailAddress(QString(), TxtSendMail->text()),
                              subject, body, QString(), QString());
    else
        outcome = SendByExternalSender(address, QString(), TxtSendMail->text(), QString(), subject, body, {}, QString(),
                                       QString());
    setSending(false);
    if (outcome.sent)
        MsgPlain(QStringLiteral("이메일을 전송하였습니다.") + kCrlf + kCrlf + QLatin1Char('[') + address
                 + QStringLiteral("]메일을 확인해보세요.") + kCrlf + kCrlf
                 + QStringLiteral("메일이 보이지 않을 경우 스팸함을 확인해 보세요."));
    else
        MsgPlain(QStringLiteral("이메일 전송 실패!") + (outcome.message.isEmpty() ? QString() : kCrlf + kCrlf + outcome.message));
}

// The dialog opens at the slot's current path, or at the program folder when the slot is empty; a
// cancelled dialog leaves the slot unchanged.
void FrmSendMail::PickFile(int slot)
{
    const QString start = txtPathFile[slot]->text().isEmpty() ? ProgramFolder() : txtPathFile[slot]->text();
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("첨부파일 선택"), start);
    if (!chosen.isEmpty())
        txtPathFile[slot]->setText(chosen);
}

void FrmSendMail::placeOverlays()
{
    // Returns early until SSPnlTop2 exists, because the overlay rectangles are measured from it.
    if (!SSPnlTop2)
        return;
    // The setup overlay covers exactly the mail panel's rectangle.
    fraEMailSetup->setGeometry(SSPnlTop2->geometry());
    // Below the row of the check box, at the right edge of the mail fields.
    const QRect check = chkCcMail->geometry().translated(SSPnlTop2->pos());
    const QRect fields = TxtRecMail->geometry().translated(SSPnlTop2->pos());
    const QSize ccSize(340, pnlCCMail->sizeHint().height());
    // Child geometries are relative to SSPnlTop2 and are shifted into dialog coordinates above.
    // The right edge of the 340-wide box matches TxtRecMail's: with fields.right() = 600, the left
    // is 600 - 340 + 1 = 261 and the right is 600. It starts 6 px below the checkbox row.
    pnlCCMail->setGeometry(QRect(QPoint(fields.right() - ccSize.width() + 1, check.bottom() + 6), ccSize));
    const QSize sendingSize(320, 100);
    // The notice is centred: in the initial 660 x 680 dialog its top-left is ((660 - 320) / 2,
    // (680 - 100) / 2) = (170, 290).
    pnlSending->setGeometry(QRect(QPoint((width() - sendingSize.width()) / 2, (height() - sendingSize.height()) / 2),
                                  sendingSize));
}

void FrmSendMail::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first; then the overlays are moved to match the new size, even while
    // visible.
    QDialog::resizeEvent(event);
    placeOverlays();
}
