#pragma once

#include "send/mailrules.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class SecretStore;

// "EMail 전송 v2": mails the previewed page (g_sFilePath, always the first
// attachment) and up to three more files to one recipient with optional
// carbon copies, through the maker's server or the user's own SMTP account,
// over SMTP, the external sender program or the web gateway. The window
// also keeps the mail settings (overlay "메일 전송 방식") and the registered
// carbon copy (overlay "기본참조메일 설정").
//
// It reads g_sEmailUserName and g_nRestCnt (the member sign-in sets them)
// and sets g_bMailSent after a successful send, when it closes accepted. A
// failed send says "이메일 전송 실패!" and why, in one box, and leaves the
// window open with its fields as they were.
class FrmSendMail : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSendMail(SecretStore *store = nullptr, QWidget *parent = nullptr);
    ~FrmSendMail() override;

    bool CheckMailSetup();
    bool SaveMailSetup();
    bool SaveCCMail();
    // Fills the recipient's name and address and the subject where they are
    // still empty; the user may change them.
    void Suggest(const MailSuggestion &suggestion);
    void BtnSend_Click();
    void btnTest_Click();
    double AttachLimitMB() const { return m_attachLimit; }

    // SSPnlTop1
    QLabel *LabName = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *LabRestCnt = nullptr;
    QLabel *LabExpireDate = nullptr;
    // SSPnlTop2
    QFrame *SSPnlTop2 = nullptr;
    QLineEdit *TxtSendName = nullptr;
    QLineEdit *TxtSendMail = nullptr;
    QLineEdit *TxtReceName = nullptr;
    QLineEdit *TxtRecMail = nullptr;
    QLineEdit *TxtSubject = nullptr;
    QPlainTextEdit *TxtDetail = nullptr;
    QLineEdit *txtCcName = nullptr;
    QLineEdit *txtCcMail = nullptr;
    QCheckBox *chkCcMail = nullptr;
    QPushButton *cmdCCMailSetup = nullptr;
    QPushButton *bntHelpmark = nullptr;
    // SSPanel: attachment slots
    QLineEdit *txtPathFile[3] = {};
    QPushButton *btnGetFile[3] = {};
    QPushButton *btnFileClear[3] = {};
    QLabel *LblCapacity = nullptr;
    // SSPnlTop3
    QPushButton *btnMailSetup = nullptr;
    QPushButton *BtnClose = nullptr;
    QPushButton *BtnSend = nullptr;
    // pnlCCMail overlay
    QFrame *pnlCCMail = nullptr;
    QLineEdit *txtRegCcName = nullptr;
    QLineEdit *txtRegCcMail = nullptr;
    QPushButton *btnSaveCCMail = nullptr;
    QPushButton *btnCloseCCMail = nullptr;
    // fraEMailSetup overlay
    QFrame *fraEMailSetup = nullptr;
    QRadioButton *optMailMethod[2] = {};
    QCheckBox *chkWeb = nullptr;
    QRadioButton *optMailType[2] = {};
    QGroupBox *fraMailSetupDetail = nullptr;
    QLineEdit *txtSetup[5] = {};
    QCheckBox *chkSSL = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnTest = nullptr;
    QPushButton *btnSaveSetup = nullptr;
    QPushButton *btnCloseSetup = nullptr;
    // pnlSending overlay
    QLabel *pnlSending = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWindow();
    void Form_Load();
    void ApplyServerConfig();
    void FillSendFields();
    void placeOverlays();
    void optMailType_Click();
    void PickFile(int slot);
    void setSending(bool sending);
    QWidget *fieldWidget(SendField field) const;
    MailSetupForm setupForm() const;

    std::unique_ptr<SecretStore> m_ownStore;
    SecretStore *m_store = nullptr;
    double m_attachLimit = 5;
};
