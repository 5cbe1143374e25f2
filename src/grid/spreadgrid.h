#pragma once

#include "grid/spreadmodel.h"
#include "grid/spreadprint.h"

#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <array>

class SpreadGrid;

// Header of a SpreadGrid: the column header paints every header row of the
// grid (ColHeaderRows) with their spans; the row header shows row numbers.
// The cross extent (header height, row-number width) is set by the grid.
class SpreadHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    SpreadHeaderView(Qt::Orientation orientation, SpreadGrid *grid);
    void SetExtent(int pixels);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    SpreadGrid *m_grid;
    int m_extent = 20;
};

// The grid control of every list and item table: a table view over its own
// SpreadModel, spoken to through the operations and notifications the windows
// use. Addressing: columns and rows from 1; row 0 is the column header, column
// 0 the row header (row numbers); -1 for Col or Row addresses all columns or
// rows; further header rows are SpreadHeader + 1, + 2, ...
//
// Properties that act "on the current cell" (Text, Formula, BackColor,
// ForeColor, FontSize, Lock, CellTag, TypeHAlign, CellType ...) act on the
// block named by Col and Row, as the windows set them before.
//
// Units: ColWidth in character widths of 8 pixels (ColWidthUnitPixels),
// RowHeight in points (1/72 inch at 96 dpi), FontSize in points. Colours are
// 24-bit numbers red + 256 * green + 65536 * blue.
class SpreadGrid : public QTableView
{
    Q_OBJECT
public:
    static constexpr double ColWidthUnitPixels = 8.0;
    static constexpr double DefaultColWidth = 9.0;
    static constexpr double DefaultRowHeight = 15.0;       // data rows, points
    static constexpr double DefaultHeaderRowHeight = 17.0; // header rows, points
    static constexpr double DefaultRowHeaderWidth = 5.0;   // column 0

    explicit SpreadGrid(QWidget *parent = nullptr);

    SpreadModel *Model() const { return m_model; }

    // Position and size
    int MaxRows() const { return m_model->MaxRows(); }
    void SetMaxRows(int rows);
    int MaxCols() const { return m_model->MaxCols(); }
    void SetMaxCols(int cols);
    int Col() const { return m_col; }
    void SetCol(int col) { m_col = col; }
    int Row() const { return m_row; }
    void SetRow(int row) { m_row = row; }
    int ActiveRow() const;
    int ActiveCol() const;
    int TopRow() const;
    void SetTopRow(int row);
    int ColHeaderRows() const { return m_model->ColHeaderRows(); }
    void SetColHeaderRows(int rows);
    bool RowHeadersShow() const { return m_rowHeadersShow; }
    void SetRowHeadersShow(bool show);
    bool ColHeadersShow() const { return m_colHeadersShow; }
    void SetColHeadersShow(bool show);
    int DataRowCnt() const { return m_model->DataRowCnt(); }

    // Cell content
    QString GetText(int col, int row) const { return m_model->GetText(col, row); }
    void SetText(int col, int row, const QString &text) { m_model->SetText(col, row, text); }
    // One row's cells from firstCol on in one step (see SpreadModel).
    void SetRowTexts(int row, int firstCol, std::span<const QString> texts) { m_model->SetRowTexts(row, firstCol, texts); }
    QString Text() const { return GetText(m_col, m_row); }
    void SetText(const QString &text);
    QString Formula() const { return m_model->Formula(m_col, m_row); }
    void SetFormula(const QString &text) { m_model->SetFormula(m_col, m_row, text); }
    void SetRefStyle(int style) { m_model->SetRefStyle(style); }
    int GetRefStyle() const { return m_model->RefStyle(); }
    CellTypeValue CellType() const { return m_model->CellType(m_col, m_row).type; }
    void SetCellTypeEdit();
    // Makes the Col/Row block edit cells that take at most this many
    // characters from the user (0: no limit); what the program sets is not cut.
    void SetTypeMaxEditLen(int chars);
    int TypeMaxEditLen() const { return m_model->CellType(m_col, m_row).maxEditLen; }
    // Makes the Col/Row block number cells with these limits.
    void SetCellTypeNumber(int decPlaces, double min, double max, bool showSep);
    CellTypeSpec CellTypeDetail() const { return m_model->CellType(m_col, m_row); }
    int TypeHAlign() const { return m_model->HAlign(m_col, m_row); }
    void SetTypeHAlign(int align) { m_model->SetHAlign(m_col, m_row, align); }
    int TypeVAlign() const { return m_model->VAlign(m_col, m_row); }
    void SetTypeVAlign(int align) { m_model->SetVAlign(m_col, m_row, align); }
    QString CellTag() const { return m_model->CellTag(m_col, m_row); }
    void SetCellTag(const QString &tag);
    bool Lock() const { return m_model->Lock(m_col, m_row); }
    void SetLock(bool locked) { m_model->SetLock(m_col, m_row, locked); }

    // Appearance. The setters return false for a value the grid refuses
    // (negative, or beyond 500 width units, 409 points of height, 400 points
    // of font size); nothing changes then.
    double ColWidth(int col) const;
    bool SetColWidth(int col, double width);
    double RowHeight(int row) const;
    bool SetRowHeight(int row, double height);
    double FontSize() const { return m_model->FontSize(m_col, m_row); }
    bool SetFontSize(double size);
    bool FontBold() const { return m_model->FontBold(m_col, m_row); }
    void SetFontBold(bool bold) { m_model->SetFontBold(m_col, m_row, bold); }
    long BackColor() const;
    void SetBackColor(long color) { m_model->SetBackColor(m_col, m_row, color); }
    long ForeColor() const;
    void SetForeColor(long color) { m_model->SetForeColor(m_col, m_row, color); }
    void SetOddEvenRowColor(long oddBack, long oddFore, long evenBack, long evenFore)
    {
        m_model->SetOddEvenRowColor(oddBack, oddFore, evenBack, evenFore);
    }
    void AddCellSpan(int col, int row, int cols, int rows);
    bool RowHidden() const { return m_model->RowHidden(m_row); }
    void SetRowHidden(bool hidden) { m_model->SetRowHidden(m_row, hidden); }
    bool ColHidden() const { return m_model->ColHidden(m_col); }
    void SetColHidden(bool hidden) { m_model->SetColHidden(m_col, hidden); }
    // Merging of equal cells down the column Col (see SpreadModel::ColMerge).
    int ColMerge() const { return m_model->ColMerge(m_col); }
    void SetColMerge(int mode);
    QString ColID() const { return m_model->ColID(m_col); }
    void SetColID(const QString &id) { m_model->SetColID(m_col, id); }
    // Colour of the grid lines on paper and in the print preview.
    long GridColor() const { return m_gridColor; }
    void SetGridColor(long color) { m_gridColor = color; }

    // Rows: MaxRows stays; InsertRows pushes the last rows out (grow MaxRows
    // first), DeleteRows brings empty rows in at the end.
    void InsertRows(int row, int count) { m_model->InsertRows(row, count); }
    void DeleteRows(int row, int count) { m_model->DeleteRows(row, count); }
    // Columns the same way: MaxCols stays; InsertCols pushes the last
    // columns out (grow MaxCols first), DeleteCols brings empty ones in at
    // the end. Widths move with their columns.
    void InsertCols(int col, int count);
    void DeleteCols(int col, int count);

    // Print settings: margins, orientation, header and footer, options and
    // the range a print covers (spreadprint.h).
    SpreadPrintSettings &PrintSettings() { return m_print; }
    const SpreadPrintSettings &PrintSettings() const { return m_print; }
    void SetActiveCell(int col, int row);
    bool ReDraw() const { return m_redraw; }
    void SetReDraw(bool redraw);
    void Refresh();
    void SetFocus();

    // Search: see SpreadModel::SearchCol / SearchRow.
    int SearchCol(int col, int rowAfter, int rowEnd, const QString &text, int flags) const
    {
        return m_model->SearchCol(col, rowAfter, rowEnd, text, flags);
    }
    int SearchRow(int row, int colAfter, int colEnd, const QString &text, int flags) const
    {
        return m_model->SearchRow(row, colAfter, colEnd, text, flags);
    }

    // Built-in keyboard actions: 0 clear the cell and edit (F2), 1 edit the
    // current cell (F3), 2 open the cell's popup (F4). Key code 0 switches
    // the action off.
    void SetActionKey(int action, bool shift, bool control, int keyCode);

    // Design settings.
    int AppearanceStyle() const { return m_appearanceStyle; }
    void SetAppearanceStyle(int style) { m_appearanceStyle = style; }
    int OperationMode() const { return m_operationMode; }
    void SetOperationMode(int mode); // 0 normal, 3 single-row selection
    int CursorType() const { return m_cursorType; }
    void SetCursorType(int type) { m_cursorType = type; }
    int CursorStyle() const { return m_cursorStyle; }
    void SetCursorStyle(int style); // 2: arrow pointer over the cells
    int SelectBlockOptions() const { return m_selectBlockOptions; }
    void SetSelectBlockOptions(int options);
    bool EditModePermanent() const { return m_editModePermanent; }
    void SetEditModePermanent(bool on);
    bool EditModeReplace() const { return m_editModeReplace; }
    void SetEditModeReplace(bool on) { m_editModeReplace = on; }
    bool NoBeep() const { return m_noBeep; }
    void SetNoBeep(bool on) { m_noBeep = on; }
    int UserColAction() const { return m_userColAction; }
    void SetUserColAction(int action) { m_userColAction = action; } // 1: header click sorts
    bool DAutoCellTypes() const { return m_dAutoCellTypes; }
    void SetDAutoCellTypes(bool on) { m_dAutoCellTypes = on; }
    int BackColorStyle() const { return m_backColorStyle; }
    void SetBackColorStyle(int style) { m_backColorStyle = style; }
    long SelBackColor() const { return m_selBackColor; }
    void SetSelBackColor(long color);
    int TextTip() const { return m_textTip; }
    void SetTextTip(int mode) { m_textTip = mode; } // 0 off, else a tip shows clipped text

    // Input method of the text cells' edit boxes: 0 the user's mode stays,
    // 1 each edit starts in Hangul mode. Number cells never use it.
    int IMEMode() const { return m_imeMode; }
    void SetIMEMode(int mode) { m_imeMode = mode; }

    // Bytes the grid's data holds (text, properties), for measurements.
    size_t MemoryUsage() const { return m_model->MemoryUsage(); }

    // The open edit box of the active cell, if any.
    QWidget *CurrentEditor() const;

    // Virtual-key code of a Qt key as the windows' key handlers compare it
    // (letters and digits as themselves, F1 112, Enter 13, ...); 0 if none.
    static int KeyCodeOf(int qtKey);
    static int ShiftStateOf(Qt::KeyboardModifiers modifiers); // 1 shift, 2 control, 4 alt

signals:
    void Click(int Col, int Row);
    void DblClick(int Col, int Row);
    // Button 1 left, 2 right, 4 middle; X, Y in pixels within the grid.
    void MouseUp(int Button, int Shift, int X, int Y);
    // A handler that sets KeyCode to 0 keeps the grid from handling the key.
    void KeyDown(int &KeyCode, int Shift);
    // A handler that sets Cancel keeps the active cell where it was.
    void LeaveCell(int Col, int Row, int NewCol, int NewRow, bool &Cancel);
    void ColWidthChange(int Col1, int Col2);
    // The user changed a cell's text.
    void Change(int Col, int Row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SpreadHeaderView;
    friend class SpreadDelegate;
    int rowPixels(double points) const;
    int headerHeightPixels() const;
    void applyColumnWidths(int first, int last);
    void applyRowHeaderWidth();
    void applyHeaderHeight();
    void applyEditTriggers();
    void syncHiddenRows();
    void syncSpans();
    void columnsMoved(int col, int cols);
    bool handleKey(QKeyEvent *event, bool inEditor);
    bool focusPermanentEditor();
    // Gives the focus to the control after (or before) the grid in the
    // window's tab order.
    void leaveGrid(bool next);
    void commitInPlace(QWidget *editor);
    void emitMouseUp(QMouseEvent *event, QWidget *source);

    SpreadModel *m_model;
    SpreadHeaderView *m_hHeader;
    SpreadHeaderView *m_vHeader;
    int m_col = 1;
    int m_row = 1;
    bool m_redraw = true;
    bool m_rowHeadersShow = true;
    bool m_colHeadersShow = true;
    std::vector<double> m_colWidths; // index 0: row-header column
    double m_rowHeight = DefaultRowHeight;
    std::vector<double> m_headerRowHeights{DefaultHeaderRowHeight};
    bool m_settingWidths = false;
    int m_pendingWidthFirst = -1, m_pendingWidthLast = -1;
    bool m_restoringCurrent = false;
    // The edit box the delegate made last, and the cell it edits.
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editorIndex;
    bool m_composing = false; // an input-method composition is under way in it
    bool m_closingEditor = false;
    std::vector<int> m_sortAscending;
    struct ActionKey
    {
        bool shift, control;
        int keyCode;
    };
    std::array<ActionKey, 3> m_actionKeys{{{false, false, 113}, {false, false, 114}, {false, false, 115}}};

    int m_appearanceStyle = 1;
    int m_operationMode = 0;
    int m_cursorType = 0;
    int m_cursorStyle = 0;
    int m_selectBlockOptions = 15;
    bool m_editModePermanent = false;
    bool m_editModeReplace = false;
    bool m_noBeep = false;
    int m_userColAction = 0;
    bool m_dAutoCellTypes = false;
    int m_backColorStyle = 0;
    long m_selBackColor = -1;
    int m_textTip = 0;
    int m_imeMode = 0;
    long m_gridColor = 12632256; // RGB(192, 192, 192)
    SpreadPrintSettings m_print;
};
