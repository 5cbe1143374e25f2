#pragma once

#include "grid/printcodes.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

// "Change Header/Footer Attributes": the header or footer of the grid being
// printed as nine lines of left, centre and right cells, each with its own
// font; a right click makes a cell the page number. Saving composes the
// cells back into print codes for the grid.
class FrmSPPrint_HeaderFooter : public QDialog
{
    Q_OBJECT
public:
    explicit FrmSPPrint_HeaderFooter(QWidget *parent = nullptr);

    // Clears the editor and fills it from the grid's header or footer.
    void InitSpread();
    // Fills the editor from print codes (a parse error is shown and the
    // lines read so far stay).
    void GetHeaderDetail(const QString &detailtext);
    // The codes of one text cell (column 1, 3 or 5; row 1 to 9).
    QString GetCellData(int col, int row) const;
    // Composes the editor into the grid's header or footer.
    void SaveConfiguration();

    void optApply_Click();
    void cmdSave_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdReset_Click();
    // A right click on a text cell (column 1, 3 or 5): page number on or off.
    void TogglePageNumber(int col, int row);
    // The "..." button of a text cell's font.
    void ChooseFont(int col, int row);

    bool EditingHeader() const;
    const HeaderTable &Table() const { return m_table; }
    // Sets one text cell as typing would.
    void SetCellText(int col, int row, const QString &text);

    QTableWidget *spHeader = nullptr;
    QRadioButton *optHeader = nullptr;
    QRadioButton *optFooter = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdReset = nullptr;

    // The font dialog; tests answer it instead.
    static void SetFontChooser(std::function<bool(PrintFont &)> chooser);

private:
    HeaderCell &cellAt(int col, int row);
    void showCell(int col, int row);
    void cellEdited(int tableRow, int tableCol);

    HeaderTable m_table;
    bool m_loading = false;
};
