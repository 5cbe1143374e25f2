#pragma once

#include "core/estimaterecords.h"

#include <QWidget>
#include <array>
#include <functional>

class HCTerm;
class HCText;
class QCheckBox;
class QComboBox;
class QPushButton;
class SSPanel;
class SpreadGrid;

// Text of one grid cell; -2 for col or row means the active one. "" for a
// cell without text.
QString GetCellText(SpreadGrid *grid, int col, int row);

// The estimate list, the program's main window: searches the estimates by
// period, serial, recipient, supplier, amount and state, shows one row per
// estimate in spList (the columns of kListGrid), and from there opens the
// editor, copies, deletes and moves estimates between "발행" and "계약".
// Closing it ends the program (the closed() signal).
class FrmMain_Admin : public QWidget
{
    Q_OBJECT
public:
    explicit FrmMain_Admin(QWidget *parent = nullptr);
    ~FrmMain_Admin() override;

    // Placement, caption, layout file, grid design, search defaults and the
    // first search.
    void Form_Load();

    void QueryList(long nCode, int nRow);
    void InsertData(long nCode, int eUpdateMode);
    long GetRowCode(int row) const;
    void RecDelete();
    void CopyEstimate();

    void btnQuery_Click();
    void btnCopy_Click();
    // Prints the list through the grid print preview.
    void btnPrint_Click();
    void btnRecAdd_Click();
    void btnRecEdit_Click();
    void BtnClose_Click();
    void spList_DblClick(int Col, int Row);

    // The search as the controls hold it.
    ListSearch CurrentSearch(long nCode) const;

    // Controls.
    std::array<SSPanel *, 4> pnlTop{};
    SSPanel *pnlTop1 = nullptr;
    SSPanel *SSPanel1 = nullptr;
    QPushButton *btnQuery = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnEmployeeGraph = nullptr;
    QPushButton *BtnClose = nullptr;
    QPushButton *btnRecAdd = nullptr;
    QPushButton *btnRecEdit = nullptr;
    QPushButton *btnRecDel = nullptr;
    std::array<HCText *, 7> txtInput{};
    HCTerm *mbDate = nullptr;
    QCheckBox *chkSel = nullptr;
    QComboBox *cmbOffice = nullptr;
    std::array<QCheckBox *, 2> chkState{};
    QCheckBox *chkLimit = nullptr;
    HCText *txtLimit = nullptr;
    SpreadGrid *spList = nullptr;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void designGrid();
    void setSearchDefaults();
    void Form_Resize();
    // Writes one estimate into a grid row (columns 1 to 16, with column 17
    // and the supplier colour when asked); a fresh row of a full search has
    // no colours to overwrite.
    void writeRow(const class RecordSet &rs, int row, bool withReceiptAndSupplier, bool freshRow);
    void setStateCell(int row, const QString &state, bool freshRow = false);
    void openEditor(int eUpdateMode, long nCode);
    void saveOption(const QString &key, bool checked);

    QString m_secondCompany;
    QRect m_loadGeometry;
    bool m_loaded = false;
    bool m_closing = false;
    // The activation that follows the editor opened for a change is not to
    // take the focus from the grid, where the change left it.
    bool m_keepFocusAtActivation = false;
};
