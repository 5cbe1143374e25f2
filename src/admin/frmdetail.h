#pragma once

#include <QWidget>
#include <array>

class HCTerm;
class QPushButton;
class QRadioButton;
class SpreadGrid;

// "[<company>] 충전 & 사용 내역": the ledger of one account (g_nUcode) over a
// period, all entries or only top-ups or uses; exported to a workbook with
// "엑셀". Printing the grid is not available yet: "인쇄" stays disabled.
class FrmDetail : public QWidget
{
    Q_OBJECT
public:
    explicit FrmDetail(QWidget *parent = nullptr);

    // The account whose ledger is shown; set before Form_Load.
    long g_nUcode = 0;

    // Caption, layout, grid design and the first query (the last twelve
    // months).
    void Form_Load();
    void btnQuery_Click();
    void btnExcel_Click();
    void btnPrint_Click();

    HCTerm *htDate = nullptr;
    std::array<QRadioButton *, 3> OptGubun{};
    QPushButton *btnQuery = nullptr;
    QPushButton *btnExcel = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *BtnClose = nullptr;
    SpreadGrid *spList = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_loaded = false;
};
