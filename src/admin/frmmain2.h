#pragma once

#include "admin/mailrecords.h"

#include <QPointer>
#include <QWidget>

class FrmDetail;
class HCText;
class QPushButton;
class SSPanel;
class SpreadGrid;

// The mail-credit administration's main window: lists the mail-service
// accounts (searched by part of the id, company name or telephone), adds and
// edits accounts, tops up credits and opens an account's ledger. Closing it
// saves its layout, closes the ledger and ends the program (closed()).
class FrmMain2 : public QWidget
{
    Q_OBJECT
public:
    explicit FrmMain2(QWidget *parent = nullptr);
    ~FrmMain2() override;

    // Caption, layout file, grid design and the first search.
    void Form_Load();

    void btnQuery_Click();
    void btnAdd_Click();
    void btnEdit_Click();
    void btnFill_Click();
    void btnDetail_Click();
    void btnClear_Click();
    void BtnClose_Click();

    // Writes a saved account into the list: mode 1 appends it, mode 2
    // updates the active row; the row becomes the active one.
    void SyncUpdateUser(const MailUser &user, int eUpdateMode);

    // The code of the active row's account, 0 when no account is selected.
    long SelectedCode() const;
    // The ledger window, while one is open.
    FrmDetail *Detail() const;

    SSPanel *pnlCaption = nullptr;
    QPushButton *btnQuery = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnFill = nullptr;
    QPushButton *btnDetail = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *BtnClose = nullptr;
    HCText *htFind = nullptr;
    SpreadGrid *spList = nullptr;

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void designGrid();
    void writeRow(int row, const MailUser &user);
    void openAccountWindow(int eUpdateMode, long code);

    QPointer<FrmDetail> m_detail;
    bool m_loaded = false;
    bool m_closing = false;
};
