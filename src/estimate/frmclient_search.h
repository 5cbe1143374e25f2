#pragma once

#include <QDialog>
#include <optional>

class HCText;
class QPushButton;
class SpreadGrid;

// A recipient block taken over from an earlier estimate.
struct ClientChoice
{
    QString printName, tel, fax, name, userName, userHp;
};

// "고객검색": the recipient blocks of earlier estimates, for the editor to
// take one over. There is no customer table; a recipient is a distinct
// recipient block of a stored estimate.
class FrmClient_Search : public QDialog
{
    Q_OBJECT
public:
    explicit FrmClient_Search(QWidget *parent = nullptr);

    void SetFormMode(const QString &sInput);
    // Runs the search with the text of txtinput (the argument is not used).
    void Refresh_sheet(const QString &sInput);
    // Takes row iRow as the choice and closes; rows outside the grid are
    // ignored.
    void ChoiceValue(int iRow);
    // The recipient chosen, read by the caller after the lookup closed.
    std::optional<ClientChoice> Chosen() const { return m_chosen; }

    SpreadGrid *spList = nullptr;
    HCText *txtinput = nullptr;
    QPushButton *btnQuery = nullptr;
    QPushButton *btnSel = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<ClientChoice> m_chosen;
};
