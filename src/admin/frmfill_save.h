#pragma once

#include <QDialog>

class HCText;
class QPushButton;

// "충전 등록": tops up one account's credits. The amount paid and the
// credits must be whole numbers (the credits other than 0; a negative number
// takes credits away). The ledger row and the credit change are stored in
// one transaction: both or neither.
class FrmFill_Save : public QDialog
{
    Q_OBJECT
public:
    explicit FrmFill_Save(QWidget *parent = nullptr);

    // Mode 1: a new top-up for the account nCode (company name sName, id
    // sUserId), shown read-only.
    void SetFormMode(long nCode, const QString &sName, const QString &sUserId, int eUpdateMode, QWidget *frmTemp);

    void btnSave_Click();

    // True once a top-up was stored.
    bool m_bSaved = false;

    HCText *txtName = nullptr;
    HCText *txtUserId = nullptr;
    HCText *txtCode = nullptr;
    HCText *txtPrice = nullptr;
    HCText *txtCount = nullptr;
    HCText *txtBigo = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *BtnClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_eUpdateMode = 1;
    QWidget *m_frmTemp = nullptr;
};
