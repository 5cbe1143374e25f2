#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "비즈모아 팩스전송": faxes the previewed page (g_sFilePath) to one number
// through the fax library (MoashotSendFAX) and, when the library took it,
// marks the estimate's fax history (g_iMasterCode, g_iStatus) and closes
// accepted. A fax the library did not take is reported as failed; the window
// stays open and the history is left as it was.
class FrmSendFax : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSendFax(QWidget *parent = nullptr);

    void BtnSend_Click();

    // Shown in LabName and LabRestCnt and passed to the fax service; the
    // fax path sets neither, so they stay empty and 0.
    QString m_sEmailUserName;
    long m_nRestCnt = 0;
    // The library's result of the last attempt (for the caller and tests).
    int LastResult() const { return m_lastResult; }

    QLineEdit *TxtSendName = nullptr;
    QPushButton *BtnSend = nullptr;
    QPushButton *BtnClose = nullptr;
    QLabel *LabName = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *LabRestCnt = nullptr;
    QLabel *LabExpireDate = nullptr;
    QLabel *pnlSending = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeSending();
    int m_lastResult = 0;
};

// The library call with the site's fax account; texts go as CP949.
int CallMoashotSendFAX(const QString &number, const QString &documentPath, const QString &memberName);

// What a non-zero library result means, in the words shown to the user.
QString FaxFailureReason(int result);
