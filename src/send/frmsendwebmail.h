#pragma once

#include "send/webgateway.h"

#include <QDialog>

class QLabel;

// "e메일 전송(웹방식)": sends one mail through the maker's web gateway while
// it shows that it is sending; closes itself when the gateway has answered.
// m_bSucc is true exactly when the gateway answered 200; m_sError says why
// not otherwise.
class FrmSendWebMail : public QDialog
{
    Q_OBJECT
public:
    FrmSendWebMail(const GatewayFields &fields, const QString &imagePath, QWidget *parent = nullptr);

    bool m_bSucc = false;
    QString m_sError;
    QLabel *label1[3] = {};

protected:
    void showEvent(QShowEvent *event) override;

private:
    void NavigateGateway();

    GatewayFields m_fields;
    QString m_imagePath;
    int SendState = 0;
};
