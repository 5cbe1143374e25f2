#pragma once

#include "estimate/editorrecords.h"
#include "core/estimate.h"
#include "core/estimatestore.h"

#include <QDialog>
#include <QRect>
#include <array>
#include <vector>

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
// or an existing one (mode 2). The window maps an Estimate to and from its
// controls; the estimate store loads and saves it, each save in a
// transaction of its own. Nothing is held open on the server while the user
// types: removed lines are deleted by the next save.
class FrmMain_Sub : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = Estimate::kMaxLines;

    explicit FrmMain_Sub(QWidget *parent = nullptr);
    ~FrmMain_Sub() override;

    void SetFormMode(int eUpdateMode, long nCode);
    QString GetNoteText() const;
    void SumTotals();
    bool CheckInput();
    // Saves the estimate as the controls show it; one message on failure.
    bool SaveEstimate();
    void RememberSupplier();

    int UpdateMode() const { return m_eUpdateMode; }
    long Code() const { return m_estimate.code; }
    // The VAT mode the option buttons choose.
    VatMode ChosenVatMode() const;
    // The estimate as the controls show it, saved or not.
    Estimate CurrentEstimate() const;
    // The estimate as last loaded or saved.
    const Estimate &StoredEstimate() const { return m_estimate; }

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
    void btnPrint_Click();
    void btnImage_Click();
    void btnReceipt_Click();
    void txtData_Enter1();

signals:
    // After every successful save: the estimate's code and the mode it was
    // saved in (1 for the first save of a new estimate).
    void Saved(long nCode, int eUpdateMode);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    // frmmain_sub_form.cpp
    void buildWindow();
    QWidget *field(int index, int minWidth = 0);
    void designGrid();

    void FillPrinters();
    void ClearInput();
    void LoadDefaults();
    void LoadEstimate();
    void AutoFill();
    void showEstimate(const Estimate &e);
    void showLine(int row, const EstimateLine &line);
    EstimateLine lineAt(int row) const;
    void showLineCount();
    void clickIfEnabled(QPushButton *button);
    // Whether the estimate date is a real date; when it is not, the date
    // box says so (once) and keeps the focus.
    bool dateAccepted();
    // Saves and, on success, remembers the supplier and announces the save;
    // on failure shows one message and changes nothing on the screen.
    bool saveAndAnnounce();
    // The question before printing or saving the page: the stored estimate
    // is what comes out. False when the user's save was refused or failed.
    bool saveBeforeOutput(const QString &lead);
    void unload();
    // After a failed save: what the store learnt of earlier saves whose
    // outcome was open (their codes, their serial) and a save still open.
    void takeOverKnown(const Estimate &e);
    // The stored estimate replaces the window's, which another computer's
    // save made stale.
    void reloadStored();

    int m_eUpdateMode = 1;
    Estimate m_estimate;
    // The line each grid row shows (Estimate line uid), row 1 first.
    std::vector<long> m_rowUids;
    bool m_activated = false;
    bool m_unloaded = false;
    // The defaults of a new estimate could not be read (no server).
    bool m_defaultsMissing = false;
    QRect m_loadGeometry;
};
