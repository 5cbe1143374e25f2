#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Print": the range (all, the selected cells, the current page, a page
// range), the copies, the print options of the window and the printer of
// this computer; "인쇄" prints the print service's grid. m_bPrinted is read
// after the dialog closes.
class FrmSPPrint_PrintDlg : public QDialog
{
    Q_OBJECT
public:
    // currentPage: the preview's page, from 1 (the range "현재 페이지").
    explicit FrmSPPrint_PrintDlg(int currentPage, QWidget *parent = nullptr);

    bool m_bPrinted = false;

    void Option1_Click(int index);
    void Check1_Click(int index);
    void Text1_KeyUp(int index);
    void txtCopies_KeyUp();
    void cmdPrint_Click();
    void cmdClose_Click();
    void cmdSetup_Click();
    void cmdPrinter_Click();
    // Sets the grid's print range from the chosen option and prints it as
    // many times as the copies box says. True when the printer took it.
    bool PrintSpread();

    std::array<QRadioButton *, 4> Option1{};
    std::array<QLineEdit *, 2> Text1{};
    QLineEdit *txtCopies = nullptr;
    std::array<QCheckBox *, 9> Check1{};
    QLabel *lblPrinter = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdSetup = nullptr;
    QPushButton *cmdPrinter = nullptr;

private:
    void showPrinter();

    int m_currentPage;
    bool m_loaded = false;
};
