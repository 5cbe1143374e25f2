#pragma once

#include <QDialog>
#include <QPointer>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class SpreadGrid;

// Where "다음 찾기" goes next in a grid: direction 0 along the rows, 1 down
// the columns; exact: the whole cell must equal the text (else containment).
// Columns firstColBefore + 1 .. lastCol are searched; hidden columns and
// hidden rows are never found. Wraps round to the beginning; the result may
// be the active cell itself (the caller reports that as "nothing found").
struct FoundCell
{
    int col = 0;
    int row = 0;
};
std::optional<FoundCell> FindNextInSpread(const SpreadGrid &grid, const QString &text, int direction, bool exact,
                                          int firstColBefore, int lastCol);

// The find dialog of every grid ("찾기"). Its text, direction and exact-match
// choice are remembered for the rest of the run when it closes.
class FrmFindInSpread : public QDialog
{
    Q_OBJECT
public:
    explicit FrmFindInSpread(QWidget *parent = nullptr);

    // minCol -1: from the first column; maxCol -1: up to MaxCols.
    void SetFormInit(SpreadGrid *grid, int minCol, int maxCol);

    QLineEdit *txtFindWd;
    QComboBox *cboFindDir;
    QCheckBox *chkSameAll;
    QPushButton *cmdFind;
    QPushButton *cmdClose;

    void cmdFind_Click();

    // Forgets the remembered choices (the state a new run starts with).
    static void ResetRemembered();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<SpreadGrid> m_grid;
    int m_firstColBefore = 0;
    int m_lastCol = 0;
};
