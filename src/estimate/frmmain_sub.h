#pragma once

#include "estimate/editorrecords.h"

#include <QDialog>
#include <QRect>
#include <array>

class HCDateAdv;
class HCText;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class SpreadGrid;

// "사내견적서": edits one estimate: estimate data, recipient and supplier
// blocks, up to eleven item lines with live amounts, the VAT mode and ten
// remark lines. The list window opens it modally for a new estimate (mode 1)
// or an existing one (mode 2). The editor runs inside one database
// transaction from loading to its first successful save; every save is
// atomic.
class FrmMain_Sub : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 11;

    explicit FrmMain_Sub(QWidget *parent = nullptr);
    ~FrmMain_Sub() override;

    void SetFormMode(int eUpdateMode, QWidget *frmTemp, long nCode);
    // The recipient lookup's call-back.
    void InsertData(QWidget *frmTemp, const QString &sPrintName, const QString &sTel, const QString &sFax,
                    const QString &sName, const QString &sUserName, const QString &sUserHP);
    QString GetNoteText() const;
    void SumTotals();
    bool CheckInput();
    bool SaveEstimate();
    bool SaveMaster();
    bool SaveDetails();
    void RememberSupplier();
    void ApplyVatFormulas(int mode);

    int UpdateMode() const { return m_eUpdateMode; }
    long Code() const { return m_nCode; }
    int VatMode() const; // 0, 1
    EditorValues Values() const;
    ItemLine Line(int row) const;

    // Controls, named as the window's code speaks of them.
    std::array<HCText *, kEditorFieldCount> txtData{};
    std::array<QFrame *, 8> pnlTop{};
    std::array<QRadioButton *, 2> optVat{};
    std::array<QCheckBox *, 1> Check1{};
    HCDateAdv *mbDate = nullptr;
    QPlainTextEdit *txtBigo = nullptr;
    SpreadGrid *spList = nullptr;
    QLabel *lblData = nullptr;
    QLabel *lblVatNotice = nullptr;
    QPushButton *btnRecAdd = nullptr;
    QPushButton *btnRecDel = nullptr;
    QPushButton *btnAutoInput = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnImage = nullptr;
    QPushButton *btnReceipt = nullptr;
    QPushButton *BtnClose = nullptr;
    QComboBox *cmbPrinter = nullptr;

    // Event handlers.
    void btnRecAdd_Click();
    void btnRecDel_Click();
    void btnSave_Click();
    void BtnClose_Click();
    void btnAutoInput_Click();
    void txtData_Enter1();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void buildWindow();
    QWidget *field(int index, int minWidth = 0);
    void designGrid();
    void FillPrinters();
    void ClearInput();
    void LoadDefaults();
    void LoadEstimate();
    bool LoadMaster();
    void LoadDetails();
    void AutoFill();
    void showLineCount();
    void clickIfEnabled(QPushButton *button);
    // Runs the save with its transaction; on failure everything it wrote is
    // rolled back and the grid forgets the codes of lines it inserted.
    bool saveInTransaction();
    void afterSuccessfulSave();
    void callBackList();
    void unload();

    int m_eUpdateMode = 1;
    long m_nCode = 0;
    QWidget *m_frmTemp = nullptr;
    int m_estimSendfax = 0;
    bool m_activated = false;
    bool m_inTransaction = false;
    bool m_unloaded = false;
    QRect m_loadGeometry;
    std::vector<int> m_insertedRows; // lines inserted by the save in progress
};
