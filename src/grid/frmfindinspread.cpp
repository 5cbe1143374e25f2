/*
 * Implements the grid find dialog and the search behind it. FindNextInSpread works from the grid's
 * active cell, skips the model's hidden rows and columns, and relies on SpreadGrid's SearchCol and
 * SearchRow; it returns the next hit, wrapping round. The dialog takes its grid and column limits
 * from SetFormInit, runs the search on each click and moves the active cell to the hit. Its text,
 * direction and exact choice live in file statics that are loaded when a dialog is built and
 * written back in done.
 */
#include "frmfindinspread.h"

#include "app/messages.h"
#include "app/singleline.h"
#include "grid/spreadgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Remembered for the run, from one opening of the dialog to the next.
QString s_text;
int s_direction = 0;
bool s_exact = false;

} // namespace

std::optional<FoundCell> FindNextInSpread(const SpreadGrid &grid, const QString &text, int direction, bool exact,
                                          int firstColBefore, int lastCol)
{
    const SpreadModel &m = *grid.Model();
    const int R = grid.ActiveRow(), C = grid.ActiveCol(), maxRows = grid.MaxRows();
    // The flag given to SearchCol and SearchRow is 0 for an exact match and 2 otherwise.
    const int flags = exact ? 0 : 2;
    const int firstCol = firstColBefore + 1;
    auto visibleCol = [&](int c) { return !m.ColHidden(c); };

    if (direction == 1) {
        // The first hit in a column from row `after` on, passing hidden rows.
        auto searchCol = [&](int col, int after) {
            // A hit in a hidden row is searched past from that row, until a visible row or -1
            // comes back.
            int r = grid.SearchCol(col, after, maxRows, text, flags);
            while (r != -1 && m.RowHidden(r))
                r = grid.SearchCol(col, r, maxRows, text, flags);
            return r;
        };
        // Down the columns: first the active column below the active row, then each later column
        // from the top. It then wraps to the columns from firstCol up to the active one, which is
        // searched again from the top and so can give back the active cell.
        if (C >= firstCol && C <= lastCol && visibleCol(C)) {
            if (const int r = searchCol(C, R); r != -1)
                return FoundCell{C, r};
        }
        for (int c = std::max(C + 1, firstCol); c <= lastCol; ++c)
            if (visibleCol(c))
                if (const int r = searchCol(c, 0); r != -1)
                    return FoundCell{c, r};
        for (int c = firstCol; c <= std::min(C, lastCol); ++c)
            if (visibleCol(c))
                if (const int r = searchCol(c, 0); r != -1)
                    return FoundCell{c, r};
        return std::nullopt;
    }

    // Along the rows.
    if (R >= 1 && !m.RowHidden(R)) {
        // The active row is searched only from the active column onward, and only when it is row 1
        // or later and not hidden.
        const int c = grid.SearchRow(R, std::max(C, firstColBefore), lastCol, text, flags);
        if (c != -1 && visibleCol(c))
            return FoundCell{c, R};
    }
    // Other rows are searched from the first column in range, passing hits in hidden columns.
    auto searchRow = [&](int row) {
        int c = grid.SearchRow(row, firstColBefore, lastCol, text, flags);
        while (c != -1 && !visibleCol(c))
            c = grid.SearchRow(row, c, lastCol, text, flags);
        return c;
    };
    // Then come the rows below the active one, then a wrap from row 1 up to and including the
    // active row.
    for (int r = R + 1; r <= maxRows; ++r)
        if (!m.RowHidden(r))
            if (const int c = searchRow(r); c != -1)
                return FoundCell{c, r};
    for (int r = 1; r <= std::min(R, maxRows); ++r)
        if (!m.RowHidden(r))
            if (const int c = searchRow(r); c != -1)
                return FoundCell{c, r};
    return std::nullopt;
}

FrmFindInSpread::FrmFindInSpread(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFindInSpread"));
    setWindowTitle(QStringLiteral("찾기"));
    txtFindWd = new QLineEdit(this);
    MakeSingleLine(txtFindWd);
    txtFindWd->setObjectName(QStringLiteral("txtFindWd"));
    cboFindDir = new QComboBox(this);
    cboFindDir->setObjectName(QStringLiteral("cboFindDir"));
    cboFindDir->addItem(QStringLiteral("행(가로방향)"));
    cboFindDir->addItem(QStringLiteral("열(세로방향)"));
    chkSameAll = new QCheckBox(QStringLiteral("완전일치(&A)"), this);
    chkSameAll->setObjectName(QStringLiteral("chkSameAll"));
    cmdFind = new QPushButton(QStringLiteral("다음 찾기(&N)"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdFind->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto *lblFind = new QLabel(QStringLiteral("찾을 내용(&F):"), this);
    lblFind->setBuddy(txtFindWd);
    auto *lblDir = new QLabel(QStringLiteral("검색 방향(&D):"), this);
    lblDir->setBuddy(cboFindDir);
    auto *fields = new QGridLayout;
    fields->addWidget(lblFind, 0, 0);
    fields->addWidget(txtFindWd, 0, 1);
    fields->addWidget(lblDir, 1, 0);
    fields->addWidget(cboFindDir, 1, 1);
    fields->addWidget(chkSameAll, 2, 1);
    fields->setColumnMinimumWidth(1, 220);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdFind);
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    cboFindDir->setCurrentIndex(1);
    // The choices remembered from the last closed dialog replace the defaults.
    txtFindWd->setText(s_text);
    cboFindDir->setCurrentIndex(s_direction);
    chkSameAll->setChecked(s_exact);
    // The filter selects the whole text whenever the field gains focus.
    txtFindWd->installEventFilter(this);

    connect(cmdFind, &QPushButton::clicked, this, &FrmFindInSpread::cmdFind_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps the column before the first one and the last column: minCol 3 with maxCol 8 searches
// columns 3..8, and minCol -1 starts at column 1.
void FrmFindInSpread::SetFormInit(SpreadGrid *grid, int minCol, int maxCol)
{
    m_grid = grid;
    m_firstColBefore = minCol == -1 ? 0 : minCol - 1;
    m_lastCol = maxCol == -1 ? grid->MaxCols() : maxCol;
}

void FrmFindInSpread::cmdFind_Click()
{
    // m_grid is a QPointer, so a grid deleted while the dialog is open leaves it null and the
    // click does nothing.
    if (!m_grid)
        return;
    const auto found = FindNextInSpread(*m_grid, txtFindWd->text(), cboFindDir->currentIndex(),
                                        chkSameAll->isChecked(), m_firstColBefore, m_lastCol);
    // Landing on the active cell means the search wrapped round to where it began, so no other
    // cell matches.
    if (!found || (found->col == m_grid->ActiveCol() && found->row == m_grid->ActiveRow())) {
        MsgInfo(QStringLiteral("일치하는 데이터가 없습니다."), QStringLiteral("검색실패"));
        return;
    }
    m_grid->SetActiveCell(found->col, found->row);
    // The found row is also scrolled to the top of the view.
    m_grid->SetTopRow(found->row);
}

void FrmFindInSpread::ResetRemembered()
{
    s_text.clear();
    s_direction = 0;
    s_exact = false;
}

void FrmFindInSpread::done(int result)
{
    // done runs for every close, by either button or Escape, so the choices are always kept. The
    // grid is dropped so that no later click can reach it.
    s_text = txtFindWd->text();
    s_direction = cboFindDir->currentIndex();
    s_exact = chkSameAll->isChecked();
    m_grid = nullptr;
    QDialog::done(result);
}

bool FrmFindInSpread::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFindWd && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtFindWd, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}
