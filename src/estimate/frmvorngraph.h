#pragma once

#include <QWidget>
#include <array>

class HCText;
class QCheckBox;
class QColorDialog;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class SSPanel;
class ucVornGraph;

// "그래프": the chart of the staff statistics. The selection window hands it
// the rows (ClearGraph, AddData for each, ReDrawGraph); the user picks the
// chart type, unit, colours, columns per page, bottom margin and display
// options (all kept per user under "OrvinGraphOCX"), pages through the
// columns and prints the page shown with the title.
class FrmVornGraph : public QWidget
{
    Q_OBJECT
public:
    explicit FrmVornGraph(QWidget *parent = nullptr);
    ~FrmVornGraph() override;

    // Applies the stored settings to the controls and the graph control.
    void Form_Load();

    void ClearGraph();
    void AddData(double fData, const QString &label);
    void ReDrawGraph();

    // Hourglass, columns per page and bottom margin to the control, page
    // buttons, the current page drawn.
    void Refresh();
    int CurrentPage() const { return m_page; }

    void cmdMovePage_Click(int index);
    void btnColor_Click(int index);
    void btnPrint_Click();

    // Controls.
    SSPanel *pnlTop = nullptr;
    HCText *txtTitle = nullptr;
    QComboBox *cboGraphType = nullptr;
    QComboBox *cboUnit = nullptr;
    std::array<QPushButton *, 2> btnColor{};
    std::array<HCText *, 3> htMax{}; // 0 columns per page, 2 bottom margin (1 is not used)
    std::array<QCheckBox *, 4> chkGrpStat{};
    QPushButton *cmdRefresh = nullptr;
    std::array<QPushButton *, 2> cmdMovePage{};
    QLabel *lblPage = nullptr;
    QLabel *lblDataCnt = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnClose = nullptr;
    SSPanel *pnlList = nullptr;
    QFrame *picBoard = nullptr;
    ucVornGraph *VornGraph = nullptr;
    QColorDialog *CommonDialog1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void Form_Resize();
    void updateMinimumSize();
    void updatePageButtons();
    void applyCheck(int index);
    void htMax_Change(int index);
    void setButtonColor(int index, long color);
    QString printerForChart() const;

    int m_page = 1;
    bool m_loading = false;
};
