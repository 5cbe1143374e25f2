#pragma once

#include "admin/mailrecords.h"

#include <QDialog>
#include <array>

class HCText;
class QCheckBox;
class QLabel;
class QPushButton;

// "고객등록": adds a mail-service account (mode 1) or edits one (mode 2).
// Company name, id and, for a new account, the password are required; the id
// must not belong to another account. The stored password is never shown:
// in edit mode the password field starts empty and an empty field keeps the
// stored password. Every successful save is handed out through Saved; a new
// account with "계속 등록하기" ticked clears the fields for the next one,
// otherwise the window closes.
class FrmUser_Add : public QDialog
{
    Q_OBJECT
public:
    enum Field { FieldUserName = 0, FieldUserId, FieldPassword, FieldHpNo, FieldBigo, FieldCount };

    explicit FrmUser_Add(QWidget *parent = nullptr);

    // eUpdateMode 1 new, 2 edit (the account nCode is loaded). frmTemp is the
    // window that opened this one; a list window named "FrmMain" gets every
    // save through Saved.
    void SetFormMode(int eUpdateMode, QWidget *frmTemp, long nCode);
    void DispRec(long nCode);

    int UpdateMode() const { return m_eUpdateMode; }
    long Code() const { return m_nCode; }

    void btnSave_Click();

    std::array<HCText *, FieldCount> htField{};
    QCheckBox *chkContinue = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *BtnClose = nullptr;
    QLabel *lblNote = nullptr;

signals:
    // A saved account as it is now stored, and the mode it was saved in.
    void Saved(const MailUser &user, int eUpdateMode);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void clearFields();
    QString settingKey() const;

    int m_eUpdateMode = 1;
    long m_nCode = 0;
    QWidget *m_frmTemp = nullptr;
    MailUser m_loaded;
};
