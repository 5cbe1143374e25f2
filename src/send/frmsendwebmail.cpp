/*
 * Shows a modal notice while one mail goes through the web gateway, then closes itself with the
 * outcome. showEvent queues NavigateGateway. SendState goes from 0 to 1 to 2, so the request runs
 * once even if the window is shown again. The result lands in m_bSucc and m_sError before done(),
 * so callers read them after exec returns.
 */
#include "frmsendwebmail.h"

#include "app/appservices.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

FrmSendWebMail::FrmSendWebMail(const GatewayFields &fields, const QString &imagePath, QWidget *parent)
    : QDialog(parent), m_fields(fields), m_imagePath(imagePath)
{
    setObjectName(QStringLiteral("FrmSendWebMail"));
    setWindowTitle(QStringLiteral("e메일 전송(웹방식)"));
    setModal(true);
    label1[0] = new QLabel(QStringLiteral("e메일 전송중입니다. 잠시만 기다려 주십시요..."), this);
    label1[1] = new QLabel(QStringLiteral("e메일 전송중에 다른 작업을 하시면 오류가 발생할 수 있습니다."), this);
    label1[2] = new QLabel(QStringLiteral("주의!"), this);
    QFont bold = label1[2]->font();
    bold.setBold(true);
    label1[2]->setFont(bold);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(8);
    layout->addWidget(label1[0]);
    layout->addWidget(label1[2]);
    layout->addWidget(label1[1]);
    ApplyFormStyle(this, true);
    setFixedSize(sizeHint());
}

void FrmSendWebMail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The zero-delay timer lets the show finish before the blocking request starts. A show after
    // the send has begun queues nothing.
    if (SendState == 0)
        QTimer::singleShot(0, this, &FrmSendWebMail::NavigateGateway);
}

void FrmSendWebMail::NavigateGateway()
{
    if (SendState != 0)
        return;
    SendState = 1;
    // The notice is on screen before the request blocks the window.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const SendOutcome outcome = SendByGateway(m_fields, m_imagePath);
    SendState = 2;
    m_bSucc = outcome.sent;
    m_sError = outcome.message;
    done(m_bSucc ? QDialog::Accepted : QDialog::Rejected);
}
