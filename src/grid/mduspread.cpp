/*
 * Sets up grids, their right-click menu and their Ctrl shortcuts. CommonSpreadDesign applies each
 * appearance setting through step, so one failing call does not stop the rest. ShowSpreadMenu
 * dispatches to the menu helpers, which ask for a value, change the grid and store the row height
 * or font size through SaveSpreadIni_Gn. The grid is driven through a current cell: SetCol and
 * SetRow pick the cell, row or column (-1 for all) that the following property calls read or
 * change. Helpers therefore set both before such calls, and isTotalRow leaves them moved.
 */
#include "mduspread.h"

#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "grid/frmfindinspread.h"
#include "grid/gridnumber.h"
#include "grid/modformini.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"

#include <QWidget>
#include <cmath>
#include <exception>
#include <functional>

namespace {

const QString kNL = QStringLiteral("\n");

// Runs one design step; a failing step is reported and the next one runs.
void step(const std::function<void()> &f)
{
    // Only std::exception is caught; anything else thrown leaves CommonSpreadDesign.
    try {
        f();
    } catch (const std::exception &e) {
        ReportError(5, QString::fromLocal8Bit(e.what()), QStringLiteral("CommonSpreadDesign"), UnitKind::Module,
                    QStringLiteral("MduSpread"));
    }
}

// Asks until the answer is 0 or within [low, high]; "" when cancelled or empty.
QString askInRange(const QString &prompt, const QString &title, const QString &defaultText, double low, double high,
                   bool zeroAllowed)
{
    // Val reads a leading number, so "12px" passes as 12, and text without digits is 0, which
    // passes only when zeroAllowed. The text returned is the one typed, not the number.
    for (;;) {
        const QString text = InputBox(prompt, title, defaultText);
        if (text.isEmpty())
            return QString();
        const double v = Val(text);
        if ((zeroAllowed && v == 0) || (v >= low && v <= high))
            return text;
    }
}

void menuRowHeight(QWidget *window, SpreadGrid *grid)
{
    const double current = grid->RowHeight(-1);
    const QString text = askInRange(QStringLiteral("변경할 그리드의 줄높이를 입력하세요.(입력범위: 8~300, 0:기본값)"),
                                    QStringLiteral("그리드의 줄높이 변경"), QString::number(std::trunc(current)), 8,
                                    300, true);
    if (text.isEmpty())
        return;
    const double v = Val(text);
    // Entering the current height changes nothing and saves nothing.
    if (v == current)
        return;
    // 0 stands for the default: the grid is left as it is and only the 0 is saved. Otherwise the
    // header row is made 2 taller, so 20 gives 22.
    if (v != 0) {
        grid->SetRowHeight(-1, v);
        grid->SetRowHeight(0, v + 2);
    }
    SaveSpreadIni_Gn(window, grid, QStringLiteral("RowHeight"), text);
}

void menuFontSize(QWidget *window, SpreadGrid *grid)
{
    // The current size is read from the first data cell.
    grid->SetCol(1);
    grid->SetRow(1);
    const double current = grid->FontSize();
    const QString text = askInRange(QStringLiteral("변경할 글자의 크기를 입력하세요.(입력범위: 8~60, 0:기본값)"),
                                    QStringLiteral("그리드내 글자크기 변경"), QString::number(std::trunc(current)), 8,
                                    60, true);
    if (text.isEmpty())
        return;
    const double v = Val(text);
    if (v == current)
        return;
    if (v != 0) {
        // The new size goes to all data cells first, then to the header row with the column still
        // at -1.
        grid->SetCol(-1);
        grid->SetRow(-1);
        grid->SetFontSize(v);
        grid->SetRow(0);
        grid->SetFontSize(v);
    }
    SaveSpreadIni_Gn(window, grid, QStringLiteral("FontSize"), text);
}

void menuReset(QWidget *window)
{
    const QString question = QStringLiteral("해당폼의 폼의 위치 및 크기, 그리드의 각 칸의 넓이") + kNL + kNL +
                             QStringLiteral(", 줄높이, 글자크기등이 모두 초기화 됩니다.") + kNL + kNL +
                             QStringLiteral("초기화 하시겠습니까?");
    if (MsgYesNo(question, QString(), true) != MsgAnswer::Yes)
        return;
    // Only the stored settings are removed; the open window keeps its layout until it is reopened.
    DelFormIni(window->objectName());
    MsgInfo(QStringLiteral("초기화를 완료하였습니다.") + kNL + kNL +
            QStringLiteral("현재창을 닫고 다시 열어 주셔야 초기화된 형태가 제대로 보여집니다."));
}

bool isTotalRow(SpreadGrid *grid, int row, bool grandToo)
{
    // The tag sits on the row's header cell in column 0. Reading it moves the current cell, so
    // callers set the row again.
    grid->SetCol(0);
    grid->SetRow(row);
    const QString tag = grid->CellTag();
    return tag == QLatin1String("subtot") || (grandToo && tag == QLatin1String("gndtot"));
}

void menuHideSubtotals(SpreadGrid *grid)
{
    grid->SetReDraw(false);
    // Redraw stays off for the whole loop, and rows tagged "gndtot" are not hidden.
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        if (isTotalRow(grid, r, false)) {
            grid->SetRow(r);
            grid->SetRowHidden(true);
        }
    }
    grid->SetActiveCell(1, 1);
    grid->SetReDraw(true);
}

void menuSubtotalsOnly(SpreadGrid *grid)
{
    grid->SetReDraw(false);
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        const bool total = isTotalRow(grid, r, true);
        grid->SetRow(r);
        // Total rows are always shown and the others flip, so a second run shows the rows the
        // first run hid, and hides any that were hidden before.
        grid->SetRowHidden(total ? false : !grid->RowHidden());
    }
    grid->SetActiveCell(1, 1);
    grid->SetReDraw(true);
}

void menuSeparatorLines(SpreadGrid *grid)
{
    const QString prompt = QStringLiteral("몇줄마다 구분선을 표시하시겠습니까?") + kNL + kNL +
                           QStringLiteral("가능범위: 2 ~ 10000");
    QString defaultText = QStringLiteral("5");
    for (;;) {
        const QString text = InputBox(prompt, g_sAppTitle, defaultText);
        if (text.isEmpty())
            return;
        if (!IsNumeric(text)) {
            MsgInfo(QStringLiteral("입력값이 숫자가 아닙니다. 다시 입력해 주십시요."));
            // A non-number is offered again as the next default, while an out-of-range value keeps
            // the previous default.
            defaultText = text;
            continue;
        }
        // The value is rounded to a whole number before the range check: 4.6 becomes 5, and 1.4
        // becomes 1, which is refused.
        const double n = std::nearbyint(*NumericValue(text));
        if (n < 2 || n > 10000) {
            MsgInfo(QStringLiteral("입력값이 범위를 벗어났습니다. 다시 입력해 주십시요."));
            continue;
        }
        const int every = int(n);
        // Every data row still in the band colour goes back to white first, so lines from an
        // earlier run disappear before the new ones are drawn.
        grid->SetCol(-1);
        for (int r = 1; r <= grid->MaxRows(); ++r) {
            grid->SetRow(r);
            if (grid->BackColor() == kBandColor)
                grid->SetBackColor(kWhite);
        }
        // With 5, the band goes on rows 5, 10, 15 and so on.
        for (int r = every; r <= grid->MaxRows(); r += every) {
            grid->SetRow(r);
            grid->SetBackColor(kBandColor);
        }
        grid->Refresh();
        return;
    }
}

void menuRowNumberWidth(SpreadGrid *grid)
{
    // Column 0 holds the row numbers; 0 is not accepted here.
    const double current = grid->ColWidth(0);
    const QString text = askInRange(QStringLiteral("변경할 그리드의 줄번호 넓이를 입력하세요.(입력범위: 1~9)"),
                                    QStringLiteral("그리드 줄번호 넓이 변경"), QString::number(std::trunc(current)), 1,
                                    9, false);
    if (text.isEmpty())
        return;
    const double v = Val(text);
    if (v != current)
        grid->SetColWidth(0, v);
}

} // namespace

void CommonSpreadDesign(SpreadGrid *grid, bool listMode, bool resetRows, bool sortOnHeader, bool singleRowSelect,
                        bool evenRowShading)
{
    step([&] { grid->SetAppearanceStyle(0); });
    // A list grid gets one-row selection when asked and has all its cells locked; otherwise cells
    // stay in edit mode, with typing replacing their content.
    if (listMode) {
        step([&] {
            if (singleRowSelect)
                grid->SetOperationMode(3);
        });
        step([&] { grid->SetCursorType(0); });
        step([&] { grid->SetCursorStyle(2); });
        step([&] { grid->SetSelectBlockOptions(0); });
        step([&] {
            grid->SetCol(-1);
            grid->SetRow(-1);
            grid->SetLock(true);
        });
    } else {
        step([&] { grid->SetEditModePermanent(true); });
        step([&] { grid->SetEditModeReplace(true); });
    }
    step([&] { grid->SetNoBeep(true); });
    if (sortOnHeader)
        step([&] { grid->SetUserColAction(1); });
    step([&] { grid->SetDAutoCellTypes(true); });
    step([&] { grid->SetBackColorStyle(1); });
    step([&] { grid->SetSelBackColor(kSelBackColor); });
    step([&] { grid->SetTextTip(1); });
    if (resetRows)
        step([&] { grid->SetMaxRows(0); });
    step([&] { grid->SetRefStyle(2); });
    if (evenRowShading)
        step([&] { grid->SetOddEvenRowColor(kWhite, 0, GetEvenRowColor(), 0); });
    // Action keys 0 to 2 are each switched off.
    for (int action = 0; action < 3; ++action)
        step([&] { grid->SetActionKey(action, false, false, 0); });
    // Only on a reset with row headers: the corner cell reads "No" and, when there are several
    // header rows, spans down over all of them.
    if (grid->RowHeadersShow() && resetRows) {
        step([&] { grid->SetText(0, 0, QStringLiteral("No")); });
        if (grid->ColHeaderRows() > 1)
            step([&] { grid->AddCellSpan(0, 0, 1, grid->ColHeaderRows()); });
    }
}

void ShowSpreadMenu(QWidget *window, SpreadGrid *grid)
{
    QStringList items{QStringLiteral("08구분선 표시")};
    if (grid->RowHeadersShow())
        items << QStringLiteral("09그리드 줄번호 넓이 변경");
    items << QStringLiteral("-") << QStringLiteral("01그리드 【줄높이】변경")
          << QStringLiteral("02【글자크기】       변경") << QStringLiteral("-")
          << QStringLiteral("03폼 및 그리드 설정【초기화】") << QStringLiteral("-")
          << QStringLiteral("06【소계】숨김/보기") << QStringLiteral("07【소계만】보기/해제") << QStringLiteral("-")
          << QStringLiteral("00메    뉴      닫    기");
    // The cases use the same numbers as the items' two-digit prefixes; the separators and the 00
    // item fall through to default.
    switch (ShowPopupMenu(window, items)) {
    case 1: menuRowHeight(window, grid); break;
    case 2: menuFontSize(window, grid); break;
    case 3: menuReset(window); break;
    case 6: menuHideSubtotals(grid); break;
    case 7: menuSubtotalsOnly(grid); break;
    case 8: menuSeparatorLines(grid); break;
    case 9: menuRowNumberWidth(grid); break;
    default: break;
    }
}

void SpreadShortcutKeyDown(SpreadGrid *grid, int keyCode, int shift)
{
    // Only shift state 2 is handled, which covers the Ctrl combinations listed in
    // ShowShortcutList; the key codes are the letters' character codes.
    if (shift != 2)
        return;
    switch (keyCode) {
    case 70: // F
        ShowFindInSpread(grid, -1, -1);
        break;
    case 69: // E
        // The header row is never hidden.
        if (grid->ActiveRow() != 0) {
            grid->SetRow(grid->ActiveRow());
            grid->SetRowHidden(true);
        }
        break;
    case 87: { // W
        // Unhides the rows just above and below the active row, within 1 to MaxRows.
        const int active = grid->ActiveRow();
        if (active > 1) {
            grid->SetRow(active - 1);
            grid->SetRowHidden(false);
        }
        if (active < grid->MaxRows()) {
            grid->SetRow(active + 1);
            grid->SetRowHidden(false);
        }
        break;
    }
    case 72: // H
        ShowShortcutList(grid);
        break;
    default:
        break;
    }
}

void ShowShortcutList(SpreadGrid *grid)
{
    const QString text = QStringLiteral(" - Ctrl + H : 단축키 목록보기") + kNL + kNL +
                         QStringLiteral(" - Ctrl + F : 찾기") + kNL + kNL + QStringLiteral(" - Ctrl + E : 행숨김") +
                         kNL + kNL + QStringLiteral(" - Ctrl + W : 행숨김 취소(아래/위행)");
    MsgInfo(text, QStringLiteral("시트내 단축키 목록"));
    grid->SetFocus();
}

void SetColHidden(SpreadGrid *grid, int col, bool hidden)
{
    // The current column is restored, so callers keep their position.
    const int saved = grid->Col();
    grid->SetCol(col);
    grid->SetColHidden(hidden);
    grid->SetCol(saved);
}

void SpreadDeleteRow(SpreadGrid *grid, int row, bool showNotice, bool shrink)
{
    // -2 stands for the active row.
    if (row == -2)
        row = grid->ActiveRow();
    grid->DeleteRows(row, 1);
    // shrink cuts MaxRows down to the rows that hold data.
    if (shrink)
        grid->SetMaxRows(grid->DataRowCnt());
    grid->Refresh();
    if (showNotice)
        ShowFloatMsg(QStringLiteral("자료를 삭제하였습니다."), 500);
}

long GetEvenRowColor()
{
    const QString text =
        GetSetting(QStringLiteral("Orvin공통"), QStringLiteral("Config"), QStringLiteral("그리드짝수줄배경색"),
                   QStringLiteral("0"));
    // A non-number reads as 0 and so gives the default colour, as does the stored default "0".
    const double v = std::nearbyint(NumericValue(text).value_or(0));
    // Not a colour number (0, negative, beyond 24 bits): the default colour.
    if (v <= 0 || v > kWhite)
        return kDefaultEvenRowColor;
    return long(v);
}

void ShowFindInSpread(SpreadGrid *grid, int minCol, int maxCol)
{
    // The dialog is modal and parented to the grid's window; the Ctrl+F shortcut passes -1 for
    // both minCol and maxCol.
    FrmFindInSpread dialog(grid->window());
    dialog.SetFormInit(grid, minCol, maxCol);
    dialog.exec();
}
