#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SecretStore;

// "e메일 발송 서비스 로그인": the sign-in to the maker's mail service with
// the id and password of a web-site member, before the mail window opens.
// On success LoginSucceeded is true, the member is in EmailUserID,
// EmailUserName and RestCnt (always 999), and the window closes accepted; the
// caller opens the mail window.
//
// Settings (section "Config"): "email_userid" (the last id typed) and
// "email_passwdsave" (remember the password). The remembered password lives
// in the secret store handed in (the desktop's by default) under
// "email_passwd"; one an older installation kept in the settings moves there
// and leaves the settings file. Without a reachable store the save box is
// disabled and its tooltip says why.
class FrmEmailLogin : public QDialog
{
    Q_OBJECT
public:
    explicit FrmEmailLogin(SecretStore *store = nullptr, QWidget *parent = nullptr);
    ~FrmEmailLogin() override;

    bool LoginSucceeded = false;
    QString EmailUserID;
    QString EmailUserName;
    long RestCnt = 0;

    QLineEdit *txtUserID = nullptr;
    QLineEdit *txtPassword = nullptr;
    QCheckBox *chkpwdSave = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *btnCharge = nullptr;
    QPushButton *btnPointCharge = nullptr;

    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void chkpwdSave_Click();
    void rememberPassword();

    std::unique_ptr<SecretStore> m_ownStore;
    SecretStore *m_store = nullptr;
    bool m_bPwdChanged = false;
    bool m_bActivated = false;
};
