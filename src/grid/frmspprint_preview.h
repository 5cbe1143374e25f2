#pragma once

#include <QDialog>

class QLabel;
class QToolBar;
class QToolButton;
class SpreadGrid;
class SpreadPreviewView;

// "스프레드 인쇄 미리보기": the pages of the grid being printed (the print
// service's grid), a toolbar to page, zoom, print, set up and close. While
// it is open the grid's lines print darker, and a grid whose first column
// merges equal cells gets a hidden page-group column ("MERGE_COL") that cuts
// the merged areas at page breaks; closing takes both back.
class FrmSPPrint_Preview : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSPPrint_Preview(QWidget *parent = nullptr);
    ~FrmSPPrint_Preview() override;

    // Yes once the print dialog printed.
    bool m_bPrintedOK = false;

    void BtnNext_Click();
    void BtnPrevious_Click();
    void BtnZoom_Click();
    void BtnPrint_Click();
    void BtnSetup_Click();
    void BtnClose_Click();
    // Binds the view to the grid and lays the pages out again (also after
    // each dialog the preview opened).
    void Form_Activate();
    void UpdatePageCount();

    SpreadPreviewView *fpSpreadPreview = nullptr;
    QToolBar *toolbar = nullptr;
    QToolButton *btnNext = nullptr;
    QToolButton *btnPrevious = nullptr;
    QToolButton *btnZoom = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnSetup = nullptr;
    QToolButton *btnClose = nullptr;
    QLabel *lblPageCount = nullptr;

    // Runs a dialog the preview opens; tests answer it instead.
    static void SetDialogRunner(std::function<int(QDialog *)> runner);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    int runDialog(QDialog *dialog);
    void addPageGroupColumn(SpreadGrid *grid);
    void restoreGrid();
    void updateButtons();

    bool m_activated = false;
    bool m_restored = false;
    int m_savedMergeMode = -1; // merge mode of the grid's first column before the page-group column
};
