#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SecretStore;

// The staff sign-in window. It opens modally during start-up: on its first
// activation it checks this computer against the allow-list and fills in the
// registered staff id; the user types the password (a remembered one signs in
// at once). On success the signed-in member is in g_sUserID, g_sUserName and
// g_nUserRegion, LoginSucceeded is true and the window is hidden. A computer
// that is not allowed sets NotAllowed() and closes the window; start-up then
// ends the process.
//
// The remembered password lives in the secret store handed in (the desktop's
// by default), under the key "passwd"; the settings keep only the state of the
// save box ("issave_passwd"). Without a reachable store the save box is
// disabled and its tooltip says why.
class Frmlogin : public QDialog
{
    Q_OBJECT
public:
    explicit Frmlogin(SecretStore *store = nullptr, QWidget *parent = nullptr);
    ~Frmlogin() override;

    bool LoginSucceeded = false;
    bool NotAllowed() const { return m_bNotAllowed; }

    QLabel *lblLabels[2] = {};
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QCheckBox *chkpwdSave = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The first activation: allow-list check, then the automatic sign-in
    // with a remembered password. Later calls do nothing.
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
    // Keeps the password in the secret store; when the store refuses, says
    // once that the password could not be remembered and clears the box.
    bool rememberPassword(const QString &password);

    std::unique_ptr<SecretStore> m_ownStore;
    SecretStore *m_store = nullptr;
    bool m_bFirstActivate = false;
    bool m_bPwdChanged = false;
    bool m_bNotAllowed = false;
};
