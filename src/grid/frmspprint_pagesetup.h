#pragma once

#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Setup": margins in inches, orientation and the preview zoom of the grid
// being printed; "OK" gives them to the grid and remembers them for the
// window. Opens the header/footer editor.
class FrmSPPrint_PageSetup : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSPPrint_PageSetup(QWidget *parent = nullptr);

    void pagemargin_LostFocus(int index);
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHeaderFooter_Click();

    // Left, Right, Top, Bottom.
    std::array<QLineEdit *, 4> pagemargin{};
    // 세로 (portrait), 가로 (landscape).
    std::array<QRadioButton *, 2> porientation{};
    QComboBox *Combo1 = nullptr;
    QPushButton *cmdHeaderFooter = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
