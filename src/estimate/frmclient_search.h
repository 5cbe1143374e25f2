#pragma once

#include <QDialog>

class HCText;
class QPushButton;
class SpreadGrid;

// "고객검색": the recipient blocks of earlier estimates, for the editor to
// take one over. There is no customer table; a recipient is a distinct
// recipient block of estimate_master.
class FrmClient_Search : public QDialog
{
    Q_OBJECT
public:
    explicit FrmClient_Search(QWidget *parent = nullptr);

    void SetFormMode(QWidget *frmTemp, const QString &sInput);
    // Runs the search with the text of txtinput (the argument is not used).
    void Refresh_sheet(const QString &sInput);
    // Hands row iRow to the caller and closes; rows below 1 are ignored.
    void ChoiceValue(int iRow);

    SpreadGrid *spList = nullptr;
    HCText *txtinput = nullptr;
    QPushButton *btnQuery = nullptr;
    QPushButton *btnSel = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_frmTemp = nullptr;
};
