#include "frmsendfax.h"

#include "send/bizmoashot/moashot.h"
#include "send/faxrules.h"
#include "send/sendglobals.h"

#include "app/appservices.h"
#include "app/messages.h"
#include "app/siteconfig.h"
#include "core/estimatestore.h"
#include "grid/modwinapi.h"
#include "text/cp949.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

int CallMoashotSendFAX(const QString &number, const QString &documentPath, const QString &memberName)
{
    const QByteArray account = ToCP949(SiteValue(QStringLiteral("Fax"), QStringLiteral("Account")));
    const QByteArray password = ToCP949(SiteValue(QStringLiteral("Fax"), QStringLiteral("Password")));
    const QByteArray num = ToCP949(number);
    const QByteArray path = ToCP949(documentPath);
    const QByteArray memo = ToCP949(memberName + QStringLiteral("_2_"));
    const QByteArray sender = ToCP949(memberName);
    return MoashotSendFAX(account.constData(), password.constData(), "", num.constData(), path.constData(),
                          memo.constData(), sender.constData(), "");
}

QString FaxFailureReason(int result)
{
    switch (result) {
    case -1: return QStringLiteral("팩스번호가 올바르지 않습니다.");
    case -2: return QStringLiteral("팩스 전송 프로그램을 실행할 수 없습니다.");
    case -3: return QStringLiteral("보낼 이미지 파일이 없습니다.");
    case -4: return QStringLiteral("팩스 전송 프로그램이 비정상 종료되었습니다.");
    default: return QStringLiteral("팩스 전송 프로그램이 오류 코드 %1로 끝났습니다.").arg(result);
    }
}

FrmSendFax::FrmSendFax(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSendFax"));
    setWindowTitle(QStringLiteral("비즈모아 팩스전송"));
    setModal(true);

    auto *top = new QFrame(this);
    top->setObjectName(QStringLiteral("SSPnlTop1"));
    top->hide();
    top->setFrameShape(QFrame::StyledPanel);
    LabName = new QLabel(top);
    LabName->setObjectName(QStringLiteral("LabName"));
    QFont bold = LabName->font();
    bold.setBold(true);
    LabName->setFont(bold);
    Label5 = new QLabel(QStringLiteral("잔여포인트 :"), top);
    LabRestCnt = new QLabel(top);
    LabRestCnt->setObjectName(QStringLiteral("LabRestCnt"));
    LabExpireDate = new QLabel(QStringLiteral("만기일자 :"), top);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(12, 6, 12, 6);
    topLayout->addWidget(LabName);
    topLayout->addStretch(1);
    topLayout->addWidget(Label5);
    topLayout->addWidget(LabRestCnt);
    topLayout->addSpacing(16);
    topLayout->addWidget(LabExpireDate);

    auto *body = new QFrame(this);
    body->setObjectName(QStringLiteral("SSPnlTop2"));
    body->setFrameShape(QFrame::StyledPanel);
    auto *caption = new QLabel(QStringLiteral("받는 사람 팩스번호:"), body);
    TxtSendName = new QLineEdit(body);
    TxtSendName->setObjectName(QStringLiteral("TxtSendName"));
    TxtSendName->setPlaceholderText(QStringLiteral("예: 02-2108-4401"));
    caption->setBuddy(TxtSendName);
    auto *hint = new QLabel(QStringLiteral("* 미리보기의 첫 페이지가 팩스로 전송됩니다."), body);
    QPalette hintPalette = hint->palette();
    hintPalette.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    hint->setPalette(hintPalette);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(caption);
    numberRow->addWidget(TxtSendName, 1);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(14, 14, 14, 12);
    bodyLayout->setSpacing(10);
    bodyLayout->addLayout(numberRow);
    bodyLayout->addWidget(hint);

    BtnSend = new QPushButton(QStringLiteral("전 송 &S"), this);
    BtnSend->setObjectName(QStringLiteral("BtnSend"));
    BtnClose = new QPushButton(QStringLiteral("취 소 &C"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    for (QPushButton *b : {BtnSend, BtnClose}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnSend);
    buttons->addWidget(BtnClose);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 10);
    root->setSpacing(8);
    root->addWidget(top);
    root->addWidget(body);
    root->addLayout(buttons);

    pnlSending = new QLabel(QStringLiteral("팩스 전송중입니다.") + QStringLiteral("\n\n") + QStringLiteral("잠시만 기다려 주십시요..."),
                            this);
    pnlSending->setObjectName(QStringLiteral("pnlSending"));
    pnlSending->setAlignment(Qt::AlignCenter);
    pnlSending->setFrameShape(QFrame::Box);
    pnlSending->setAutoFillBackground(true);
    QPalette sendingPalette = pnlSending->palette();
    sendingPalette.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xE6));
    pnlSending->setPalette(sendingPalette);
    pnlSending->setFont(bold);
    pnlSending->hide();

    connect(BtnSend, &QPushButton::clicked, this, &FrmSendFax::BtnSend_Click);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(TxtSendName, &QLineEdit::returnPressed, this, &FrmSendFax::BtnSend_Click);

    ApplyFormStyle(this, true);
    setFixedSize(QSize(440, sizeHint().height()));
}

void FrmSendFax::showEvent(QShowEvent *event)
{
    LabName->setText(m_sEmailUserName);
    LabRestCnt->setText(QString::number(m_nRestCnt));
    // The fax path signs no member in: no points or expiry to speak of, and
    // a "0" there would read as an empty account.
    const bool member = !m_sEmailUserName.isEmpty();
    if (auto *top = findChild<QFrame *>(QStringLiteral("SSPnlTop1")); top && top->isHidden() == member) {
        top->setVisible(member);
        setFixedSize(QSize(440, sizeHint().height()));
    }
    QDialog::showEvent(event);
    SafeSetFocus(TxtSendName);
}

void FrmSendFax::BtnSend_Click()
{
    if (!BtnSend->isEnabled())
        return;
    const QString number = TxtSendName->text().trimmed();
    if (number.isEmpty()) {
        MsgPlain(QStringLiteral("보내는 사람 명을 입력하세요."));
        SafeSetFocus(TxtSendName);
        return;
    }
    // The number reaches a command: one that could pass for an option, or
    // holds anything but a dialling string, never leaves the window.
    if (!IsAcceptableFaxNumber(number)) {
        MsgPlain(QStringLiteral("팩스번호는 숫자, +, - 와 공백으로만 입력하세요."));
        SafeSetFocus(TxtSendName);
        return;
    }

    BtnSend->setEnabled(false);
    placeSending();
    pnlSending->show();
    pnlSending->raise();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pnlSending->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    m_lastResult = CallMoashotSendFAX(number, g_sFilePath, m_sEmailUserName);

    pnlSending->hide();
    QApplication::restoreOverrideCursor();
    if (m_lastResult != 0) {
        BtnSend->setEnabled(true);
        MsgPlain(QStringLiteral("팩스를 전송하지 못했습니다.") + QStringLiteral("\r\n\r\n") + FaxFailureReason(m_lastResult));
        SafeSetFocus(TxtSendName);
        return;
    }
    const Result recorded = EstimateStore::RecordFaxSent(g_iMasterCode, FaxHistoryBit(g_iStatus));
    if (recorded.ok())
        ShowFloatMsg(QStringLiteral("팩스를 전송하였습니다."), 500);
    else
        MsgPlain(recorded.Message(QStringLiteral("팩스를 전송하였으나 전송 기록을 저장하지 못했습니다.")));
    accept();
}

void FrmSendFax::placeSending()
{
    const QSize size(300, 90);
    pnlSending->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void FrmSendFax::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeSending();
}
