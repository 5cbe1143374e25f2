#include "spreadgrid.h"

#include "app/hanengmode.h"
#include "app/messages.h"
#include "app/singleline.h"
#include "app/sspanel.h"
#include "grid/gridnumber.h"


#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <cmath>

namespace {

constexpr double kPointPixels = 96.0 / 72.0;

} // namespace

// Editors report their keys to the grid, as the cell itself would, so that
// a window's key handler sees Enter and the shortcuts while a cell is edited.
class SpreadDelegate : public QStyledItemDelegate
{
public:
    explicit SpreadDelegate(SpreadGrid *grid)
        : QStyledItemDelegate(grid), m_grid(grid)
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) {
            m_grid->m_editor = editor;
            m_grid->m_editorIndex = index;
            m_grid->m_composing = false;
            if (auto *line = qobject_cast<QLineEdit *>(editor)) {
                const CellTypeSpec spec = m_grid->m_model->CellType(index.column() + 1, index.row() + 1);
                MakeSingleLine(line, spec.type == CellTypeValue::Edit ? spec.maxEditLen : 0);
                // A number cell would show a composed syllable and then
                // refuse it; without the input method its keys arrive as typed.
                if (spec.type == CellTypeValue::Number)
                    line->setAttribute(Qt::WA_InputMethodEnabled, false);
            }
            editor->installEventFilter(m_grid);
            if (const QVariant f = m_grid->m_model->data(index, Qt::FontRole); f.isValid())
                editor->setFont(f.value<QFont>());
        }
        return editor;
    }
    // Painted directly from the model: the style's item painting lays out
    // every cell's text anew, which made paging through a big list visibly
    // slower.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const SpreadModel *m = m_grid->m_model;
        const int col = index.column() + 1, row = index.row() + 1;
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            painter->fillRect(r, option.palette.brush(QPalette::Highlight));
        } else if (const long back = m->BackColor(col, row); back >= 0) {
            painter->fillRect(r, ColorFromNumber(back));
        }
        QString text = m->DisplayText(col, row);
        // A merged cell shows its text once, in the first row of the area.
        if (m->ColMerge(col) && row > 1 && m->MergesWith(col, row - 1, row))
            text.clear();
        if (!text.isEmpty()) {
            const long fore = m->ForeColor(col, row);
            // A cell's own text colour (a red state, a blue name) stays on the
            // selected row; the selection only changes the background.
            painter->setPen(fore >= 0 ? ColorFromNumber(fore)
                                      : option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            const QVariant fontValue = m->data(index, Qt::FontRole);
            const QFont font = fontValue.isValid() ? fontValue.value<QFont>() : option.font;
            painter->setFont(font);
            const QFontMetrics fm = fontValue.isValid() ? QFontMetrics(font) : option.fontMetrics;
            const QRect textRect = r.adjusted(3, 0, -3, 0);
            if (fm.horizontalAdvance(text) > textRect.width())
                text = fm.elidedText(text, Qt::ElideRight, textRect.width());
            painter->drawText(textRect, m->data(index, Qt::TextAlignmentRole).toInt(), text);
        }
        if ((option.state & QStyle::State_HasFocus) && m_grid->selectionBehavior() == QAbstractItemView::SelectItems) {
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

    // The delegate's own filter sees the edit box's keys first; in a grid
    // that edits in place, Enter commits without closing the box (the window
    // still hears the key first).
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && m_grid->m_editModePermanent && object == m_grid->CurrentEditor()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // A window's key handler may run a dialog; the edit box loses
                // the focus meanwhile and is gone when it returns.
                const QPointer<QObject> alive = object;
                if (!m_grid->handleKey(key, true) && alive)
                    m_grid->commitInPlace(static_cast<QWidget *>(object));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Setting the text would reset the input method and break the
        // syllable being composed.
        if (m_grid->m_composing && editor == m_grid->m_editor)
            return;
        QStyledItemDelegate::setEditorData(editor, index);
        // Typing into a cell replaces its text, as in every spreadsheet.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
    }

private:
    SpreadGrid *m_grid;
};

// ---- header -----------------------------------------------------------

SpreadHeaderView::SpreadHeaderView(Qt::Orientation orientation, SpreadGrid *grid)
    : QHeaderView(orientation, grid), m_grid(grid)
{
    setHighlightSections(false);
    setSectionsClickable(true);
    setMinimumSectionSize(0);
}

void SpreadHeaderView::SetExtent(int pixels)
{
    m_extent = std::max(0, pixels);
    updateGeometry();
}

QSize SpreadHeaderView::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (orientation() == Qt::Horizontal)
        s.setHeight(m_extent);
    else
        s.setWidth(m_extent);
    return s;
}

void SpreadHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (orientation() == Qt::Vertical) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const SpreadModel *model = m_grid->m_model;
    const int col = logicalIndex + 1;
    const int bands = std::max(1, model->ColHeaderRows());
    painter->setFont(model->headerData(logicalIndex, Qt::Horizontal, Qt::FontRole).value<QFont>());
    auto bandTop = [&](int h) {
        int y = rect.top();
        for (int i = 0; i < h; ++i)
            y += m_grid->rowPixels(m_grid->RowHeight(i == 0 ? 0 : SpreadHeader + i));
        return y;
    };
    for (int h = 0; h < bands; ++h) {
        QRect band(rect.left(), bandTop(h), rect.width(), bandTop(h + 1) - bandTop(h));
        if (h == bands - 1)
            band.setBottom(rect.bottom());
        int textCol = col, textRow = h == 0 ? 0 : SpreadHeader + h;
        if (const SpreadModel::Span *s = model->HeaderSpanAt(col, h)) {
            // Every section of a span paints the whole merged cell, so that a
            // partial repaint never leaves half of it blank.
            const int h0 = s->row == 0 ? 0 : s->row - SpreadHeader;
            const int firstCol = std::max(1, s->col);
            const int x0 = sectionViewportPosition(firstCol - 1);
            int x1 = x0;
            for (int c = firstCol; c < firstCol + s->cols && c <= model->MaxCols(); ++c)
                x1 += sectionSize(c - 1);
            band = QRect(x0, bandTop(h0), x1 - x0, bandTop(h0 + s->rows) - bandTop(h0));
            if (h0 + s->rows >= bands)
                band.setBottom(rect.bottom());
            textCol = firstCol;
            textRow = h0 == 0 ? 0 : SpreadHeader + h0;
            h = h0 + s->rows - 1;
        }
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = band;
        opt.section = logicalIndex;
        opt.text = model->GetText(textCol, textRow);
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        opt.state |= QStyle::State_Enabled;
        painter->save();
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }
}

// ---- grid -------------------------------------------------------------

SpreadGrid::SpreadGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new SpreadModel(this))
    , m_hHeader(new SpreadHeaderView(Qt::Horizontal, this))
    , m_vHeader(new SpreadHeaderView(Qt::Vertical, this))
{
    hanengmode::InstallInputMethodGuard();
    QFont f = font();
    if (f.pointSizeF() <= 0)
        f.setPointSizeF(9);
    m_model->SetDefaultFont(f);
    setHorizontalHeader(m_hHeader);
    setVerticalHeader(m_vHeader);
    setModel(m_model);
    setItemDelegate(new SpreadDelegate(this));
    // Never size a column to its contents: on a big table that reads every row.
    disconnect(m_hHeader, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    m_hHeader->setSectionResizeMode(QHeaderView::Interactive);
    m_hHeader->setStretchLastSection(false);
    m_vHeader->setSectionResizeMode(QHeaderView::Fixed);
    m_vHeader->setDefaultAlignment(Qt::AlignCenter);
    m_vHeader->setDefaultSectionSize(rowPixels(m_rowHeight));
    m_hHeader->setDefaultSectionSize(int(std::lround(DefaultColWidth * ColWidthUnitPixels)));
    m_colWidths.assign(1, DefaultRowHeaderWidth);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::SingleSelection);
    applyEditTriggers();
    applyRowHeaderWidth();
    applyHeaderHeight();

    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        corner->setEnabled(false); // no select-all from the "No" corner
        corner->installEventFilter(this);
    }
    m_hHeader->viewport()->installEventFilter(this);
    m_vHeader->viewport()->installEventFilter(this);

    connect(m_model, &SpreadModel::CellEdited, this, &SpreadGrid::Change);
    connect(m_model, &SpreadModel::NumberRefused, this, [](int, int, double min, double max) {
        // The message takes the focus from the edit box, whose focus-out
        // commits the same text again: one refusal, one message.
        static bool showingRefusal = false;
        if (showingRefusal)
            return;
        showingRefusal = true;
        MsgPlain(QStringLiteral("입력할 수 있는 범위를 벗어났습니다.\r\n\r\n")
                 + FormatNumberCell(min, 2, true) + QStringLiteral(" ~ ") + FormatNumberCell(max, 2, true)
                 + QStringLiteral(" 사이의 값을 입력하세요."));
        showingRefusal = false;
    });
    connect(m_model, &SpreadModel::RowHiddenChanged, this, [this](int row, bool hidden) {
        if (row == -1)
            syncHiddenRows();
        else
            setRowHidden(row - 1, hidden);
    });
    connect(m_model, &SpreadModel::ColHiddenChanged, this, [this](int col, bool hidden) {
        // Hiding a section resizes it to 0 and showing it back; neither is
        // a width the user chose.
        m_settingWidths = true;
        if (col == -1) {
            for (int c = 1; c <= MaxCols(); ++c)
                setColumnHidden(c - 1, hidden);
        } else {
            setColumnHidden(col - 1, hidden);
        }
        m_settingWidths = false;
    });
    connect(m_model, &SpreadModel::RowsReordered, this, [this] {
        syncHiddenRows();
        syncSpans();
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { emit Click(i.column() + 1, i.row() + 1); });
    connect(m_hHeader, &QHeaderView::sectionClicked, this, [this](int section) {
        emit Click(section + 1, 0);
        if (m_userColAction == 1) {
            if (m_sortAscending.size() <= size_t(section))
                m_sortAscending.resize(size_t(section) + 1, 0);
            const bool ascending = !m_sortAscending[size_t(section)];
            m_sortAscending.assign(m_sortAscending.size(), 0);
            m_sortAscending[size_t(section)] = ascending;
            m_model->SortByColumn(section + 1, ascending);
        }
    });
    connect(m_vHeader, &QHeaderView::sectionClicked, this, [this](int section) { emit Click(0, section + 1); });
    connect(m_hHeader, &QHeaderView::sectionDoubleClicked, this, [this](int section) { emit DblClick(section + 1, 0); });
    connect(m_vHeader, &QHeaderView::sectionDoubleClicked, this, [this](int section) { emit DblClick(0, section + 1); });
    connect(m_hHeader, &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
        if (m_settingWidths)
            return;
        const int col = section + 1;
        if (m_colWidths.size() <= size_t(col))
            m_colWidths.resize(size_t(col) + 1, DefaultColWidth);
        m_colWidths[size_t(col)] = newSize / ColWidthUnitPixels;
        m_pendingWidthFirst = m_pendingWidthFirst < 0 ? col : std::min(m_pendingWidthFirst, col);
        m_pendingWidthLast = std::max(m_pendingWidthLast, col);
    });
}

int SpreadGrid::rowPixels(double points) const
{
    return int(std::lround(points * kPointPixels));
}

int SpreadGrid::headerHeightPixels() const
{
    int h = 0;
    for (int i = 0; i < std::max(1, ColHeaderRows()); ++i)
        h += rowPixels(RowHeight(i == 0 ? 0 : SpreadHeader + i));
    return h;
}

void SpreadGrid::applyHeaderHeight()
{
    m_hHeader->SetExtent(m_colHeadersShow ? headerHeightPixels() : 0);
    m_hHeader->setVisible(m_colHeadersShow);
    updateGeometries();
    m_hHeader->viewport()->update();
}

void SpreadGrid::applyRowHeaderWidth()
{
    m_vHeader->SetExtent(int(std::lround(m_colWidths[0] * ColWidthUnitPixels)));
    m_vHeader->setVisible(m_rowHeadersShow);
    updateGeometries();
}

void SpreadGrid::applyColumnWidths(int first, int last)
{
    m_settingWidths = true;
    for (int c = first; c <= last && c <= MaxCols(); ++c) {
        const double w = size_t(c) < m_colWidths.size() ? m_colWidths[size_t(c)] : DefaultColWidth;
        m_hHeader->resizeSection(c - 1, int(std::lround(w * ColWidthUnitPixels)));
    }
    m_settingWidths = false;
}

void SpreadGrid::applyEditTriggers()
{
    EditTriggers t = QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed;
    if (m_editModePermanent)
        t |= QAbstractItemView::CurrentChanged;
    setEditTriggers(t);
}

void SpreadGrid::SetMaxRows(int rows)
{
    m_model->SetMaxRows(rows);
}

void SpreadGrid::SetMaxCols(int cols)
{
    const int old = MaxCols();
    m_model->SetMaxCols(cols);
    if (m_colWidths.size() < size_t(MaxCols()) + 1)
        m_colWidths.resize(size_t(MaxCols()) + 1, DefaultColWidth);
    if (MaxCols() > old)
        applyColumnWidths(old + 1, MaxCols());
}

int SpreadGrid::ActiveRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int SpreadGrid::ActiveCol() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

int SpreadGrid::TopRow() const
{
    const int r = rowAt(0);
    return r < 0 ? 1 : r + 1;
}

void SpreadGrid::SetTopRow(int row)
{
    if (row < 1 || row > MaxRows())
        return;
    // Rows hidden or added just now are not laid out yet; the scroll range
    // must count them.
    executeDelayedItemsLayout();
    updateGeometries();
    // Per-item scrolling: the scroll value is the visual position of the
    // top row, counting visible rows only.
    int value = 0;
    if (!m_model->AnyRowHidden()) {
        value = row - 1;
    } else {
        for (int r = 1; r < row; ++r)
            value += m_model->RowHidden(r) ? 0 : 1;
    }
    verticalScrollBar()->setValue(value);
}

void SpreadGrid::SetColHeaderRows(int rows)
{
    m_model->SetColHeaderRows(rows);
    m_headerRowHeights.resize(size_t(std::max(1, ColHeaderRows())), DefaultHeaderRowHeight);
    applyHeaderHeight();
}

void SpreadGrid::SetRowHeadersShow(bool show)
{
    m_rowHeadersShow = show;
    applyRowHeaderWidth();
}

void SpreadGrid::SetColHeadersShow(bool show)
{
    m_colHeadersShow = show;
    applyHeaderHeight();
}

void SpreadGrid::SetText(const QString &text)
{
    if (m_col == -1 || m_row == -1) {
        for (int r = m_row == -1 ? 1 : m_row; r <= (m_row == -1 ? MaxRows() : m_row); ++r)
            for (int c = m_col == -1 ? 1 : m_col; c <= (m_col == -1 ? MaxCols() : m_col); ++c)
                m_model->SetText(c, r, text);
        return;
    }
    m_model->SetText(m_col, m_row, text);
}

void SpreadGrid::SetCellTypeEdit()
{
    m_model->SetCellType(m_col, m_row, CellTypeSpec{});
}

void SpreadGrid::SetTypeMaxEditLen(int chars)
{
    CellTypeSpec spec;
    spec.maxEditLen = std::max(0, chars);
    m_model->SetCellType(m_col, m_row, spec);
}

void SpreadGrid::SetCellTypeNumber(int decPlaces, double min, double max, bool showSep)
{
    CellTypeSpec spec;
    spec.type = CellTypeValue::Number;
    spec.decimals = std::clamp(decPlaces, 0, 15);
    spec.min = std::min(min, max);
    spec.max = std::max(min, max);
    spec.separators = showSep;
    m_model->SetCellType(m_col, m_row, spec);
}

void SpreadGrid::SetCellTag(const QString &tag)
{
    if (m_row == -1) {
        for (int r = 1; r <= MaxRows(); ++r)
            m_model->SetCellTag(m_col, r, tag);
        return;
    }
    m_model->SetCellTag(m_col, m_row, tag);
}

double SpreadGrid::ColWidth(int col) const
{
    if (col < 0 || size_t(col) >= m_colWidths.size())
        return DefaultColWidth;
    return m_colWidths[size_t(col)];
}

bool SpreadGrid::SetColWidth(int col, double width)
{
    if (!(width >= 0 && width <= 500) || col < -1 || col > MaxCols())
        return false;
    if (m_colWidths.size() < size_t(MaxCols()) + 1)
        m_colWidths.resize(size_t(MaxCols()) + 1, DefaultColWidth);
    if (col == 0) {
        m_colWidths[0] = width;
        applyRowHeaderWidth();
        return true;
    }
    const int first = col == -1 ? 1 : col, last = col == -1 ? MaxCols() : col;
    for (int c = first; c <= last; ++c)
        m_colWidths[size_t(c)] = width;
    applyColumnWidths(first, last);
    return true;
}

double SpreadGrid::RowHeight(int row) const
{
    if (row == -1)
        return m_rowHeight;
    if (row == 0 || (row > SpreadHeader && row < SpreadHeader + ColHeaderRows())) {
        const size_t h = row == 0 ? 0 : size_t(row - SpreadHeader);
        return h < m_headerRowHeights.size() ? m_headerRowHeights[h] : DefaultHeaderRowHeight;
    }
    if (row < 1 || row > MaxRows())
        return m_rowHeight;
    const int px = m_vHeader->sectionSize(row - 1);
    if (px == 0 || px == rowPixels(m_rowHeight))
        return m_rowHeight; // hidden rows keep their height
    return px / kPointPixels;
}

bool SpreadGrid::SetRowHeight(int row, double height)
{
    if (!(height >= 0 && height <= 409))
        return false;
    if (row == -1) {
        m_rowHeight = height;
        m_vHeader->setDefaultSectionSize(std::max(1, rowPixels(height)));
        return true;
    }
    if (row == 0 || (row > SpreadHeader && row < SpreadHeader + ColHeaderRows())) {
        const size_t h = row == 0 ? 0 : size_t(row - SpreadHeader);
        if (m_headerRowHeights.size() <= h)
            m_headerRowHeights.resize(h + 1, DefaultHeaderRowHeight);
        m_headerRowHeights[h] = height;
        applyHeaderHeight();
        return true;
    }
    if (row < 1 || row > MaxRows())
        return false;
    m_vHeader->resizeSection(row - 1, std::max(1, rowPixels(height)));
    return true;
}

bool SpreadGrid::SetFontSize(double size)
{
    if (!(size > 0 && size <= 400))
        return false;
    m_model->SetFontSize(m_col, m_row, size);
    if (m_row == 0)
        m_hHeader->viewport()->update();
    return true;
}

long SpreadGrid::BackColor() const
{
    const long c = m_model->BackColor(m_col, m_row);
    return c < 0 ? 0xffffff : c;
}

long SpreadGrid::ForeColor() const
{
    const long c = m_model->ForeColor(m_col, m_row);
    return c < 0 ? 0 : c;
}

void SpreadGrid::SetColMerge(int mode)
{
    m_model->SetColMerge(m_col, mode);
    viewport()->update();
}

void SpreadGrid::InsertCols(int col, int count)
{
    const int cols = MaxCols();
    if (col < 1 || col > cols || count < 1)
        return;
    count = std::min(count, cols - col + 1);
    m_colWidths.resize(size_t(cols) + 1, DefaultColWidth);
    m_colWidths.insert(m_colWidths.begin() + col, size_t(count), DefaultColWidth);
    m_colWidths.resize(size_t(cols) + 1);
    m_sortAscending.clear();
    m_settingWidths = true;
    m_model->InsertColumnsAt(col, count);
    columnsMoved(col, cols);
}

// After columns from col on were inserted or removed: the widths, hidden
// columns and spans of col .. cols follow the model again.
void SpreadGrid::columnsMoved(int col, int cols)
{
    m_settingWidths = true;
    m_model->SetMaxCols(cols);
    m_settingWidths = false;
    applyColumnWidths(col, cols);
    m_settingWidths = true;
    for (int c = col; c <= cols; ++c)
        setColumnHidden(c - 1, m_model->ColHidden(c));
    m_settingWidths = false;
    syncSpans();
}

void SpreadGrid::DeleteCols(int col, int count)
{
    const int cols = MaxCols();
    if (col < 1 || col > cols || count < 1)
        return;
    count = std::min(count, cols - col + 1);
    m_colWidths.resize(size_t(cols) + 1, DefaultColWidth);
    m_colWidths.erase(m_colWidths.begin() + col, m_colWidths.begin() + col + count);
    m_colWidths.resize(size_t(cols) + 1, DefaultColWidth);
    m_sortAscending.clear();
    m_settingWidths = true;
    m_model->RemoveColumnsAt(col, count);
    columnsMoved(col, cols);
}

void SpreadGrid::AddCellSpan(int col, int row, int cols, int rows)
{
    m_model->AddCellSpan(col, row, cols, rows);
    if (col >= 1 && row >= 1)
        setSpan(row - 1, col - 1, rows, cols);
    else
        m_hHeader->viewport()->update();
}

void SpreadGrid::SetActiveCell(int col, int row)
{
    if (col < 1 || row < 1 || col > MaxCols() || row > MaxRows())
        return;
    setCurrentIndex(m_model->index(row - 1, col - 1));
}

void SpreadGrid::SetReDraw(bool redraw)
{
    if (redraw == m_redraw)
        return;
    m_redraw = redraw;
    m_model->SetSuspended(!redraw);
    setUpdatesEnabled(redraw);
    if (redraw) {
        m_model->Squeeze();
        viewport()->update();
    }
}

void SpreadGrid::Refresh()
{
    viewport()->update();
    m_hHeader->viewport()->update();
    m_vHeader->viewport()->update();
}

void SpreadGrid::SetFocus()
{
    if (!focusPermanentEditor())
        setFocus(Qt::OtherFocusReason);
}

void SpreadGrid::SetActionKey(int action, bool shift, bool control, int keyCode)
{
    if (action < 0 || action >= int(m_actionKeys.size()))
        return;
    m_actionKeys[size_t(action)] = ActionKey{shift, control, keyCode};
}

void SpreadGrid::SetOperationMode(int mode)
{
    m_operationMode = mode;
    const bool rows = mode == 3;
    m_model->SetEditable(mode == 0);
    setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    SetSelectBlockOptions(m_selectBlockOptions);
}

void SpreadGrid::SetCursorStyle(int style)
{
    m_cursorStyle = style;
    viewport()->setCursor(style == 2 ? Qt::ArrowCursor : Qt::ArrowCursor);
}

void SpreadGrid::SetSelectBlockOptions(int options)
{
    m_selectBlockOptions = options;
    setSelectionMode(options == 0 || m_operationMode == 3 ? QAbstractItemView::SingleSelection
                                                          : QAbstractItemView::ContiguousSelection);
}

void SpreadGrid::SetEditModePermanent(bool on)
{
    m_editModePermanent = on;
    applyEditTriggers();
}

void SpreadGrid::SetSelBackColor(long color)
{
    m_selBackColor = color;
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, ColorFromNumber(color));
        p.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    setPalette(p);
}

void SpreadGrid::syncHiddenRows()
{
    if (!m_model->AnyRowHidden() && m_vHeader->hiddenSectionCount() == 0)
        return;
    setUpdatesEnabled(false);
    for (int r = 1; r <= MaxRows(); ++r)
        if (isRowHidden(r - 1) != m_model->RowHidden(r))
            setRowHidden(r - 1, m_model->RowHidden(r));
    setUpdatesEnabled(m_redraw);
}

void SpreadGrid::syncSpans()
{
    clearSpans();
    for (const auto &s : m_model->Spans())
        if (s.col >= 1 && s.row >= 1)
            setSpan(s.row - 1, s.col - 1, s.rows, s.cols);
}

int SpreadGrid::KeyCodeOf(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: return 0;
    }
}

int SpreadGrid::ShiftStateOf(Qt::KeyboardModifiers modifiers)
{
    return ((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0) |
           ((modifiers & Qt::AltModifier) ? 4 : 0);
}

bool SpreadGrid::handleKey(QKeyEvent *event, bool inEditor)
{
    int code = KeyCodeOf(event->key());
    const int shift = ShiftStateOf(event->modifiers());
    if (code == 0)
        return false;
    emit KeyDown(code, shift);
    if (code == 0)
        return true;
    if (inEditor)
        return false;
    for (size_t a = 0; a < m_actionKeys.size(); ++a) {
        const ActionKey &k = m_actionKeys[a];
        if (k.keyCode == 0 || k.keyCode != code || k.shift != bool(shift & 1) || k.control != bool(shift & 2))
            continue;
        const QModelIndex i = currentIndex();
        if (i.isValid() && (m_model->flags(i) & Qt::ItemIsEditable)) {
            if (a == 0)
                m_model->setData(i, QString());
            if (a != 2)
                edit(i);
        }
        return true;
    }
    return false;
}

void SpreadGrid::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event, false)) {
        event->accept();
        return;
    }
    // A key that types, sent to the grid while the active cell's edit box is
    // open, is the edit box's (the view would only focus it and drop the key).
    if (QWidget *editor = CurrentEditor(); editor && !event->text().isEmpty() && event->text().front().isPrint()) {
        editor->setFocus(Qt::OtherFocusReason);
        QApplication::sendEvent(editor, event);
        return;
    }
    QTableView::keyPressEvent(event);
}

void SpreadGrid::inputMethodEvent(QInputMethodEvent *event)
{
    // Composition that reached the grid itself goes on in the open edit box;
    // the focus moves there only once the syllable is committed, as moving
    // it earlier would end the composition.
    if (QWidget *editor = CurrentEditor()) {
        QApplication::sendEvent(editor, event);
        if (event->preeditString().isEmpty())
            editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    QTableView::inputMethodEvent(event);
}

QWidget *SpreadGrid::CurrentEditor() const
{
    if (!m_editor || !m_editorIndex.isValid() || m_editorIndex != currentIndex())
        return nullptr;
    return state() == EditingState ? m_editor.data() : nullptr;
}

// In a grid that edits in place (EditModePermanent) the active cell's edit
// box is always open and holds the focus whenever the grid does: text typed
// through an input method then goes straight into it, and no edit box opens
// (moving the focus and resetting the input method) in the middle of a
// composed syllable.
bool SpreadGrid::focusPermanentEditor()
{
    if (!m_editModePermanent || !isVisible())
        return false;
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !(m_model->flags(current) & Qt::ItemIsEditable))
        return false;
    QWidget *editor = CurrentEditor();
    if (!editor) {
        edit(current);
        editor = CurrentEditor();
    }
    if (!editor)
        return false;
    if (!editor->hasFocus())
        editor->setFocus(Qt::OtherFocusReason);
    return true;
}

void SpreadGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    if (!m_closingEditor)
        focusPermanentEditor();
}

void SpreadGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == m_editor)
        m_composing = false;
    // Tab in the last cell or Shift+Tab in the first: the edit ends and the
    // focus moves on to the neighbouring control.
    const bool byTab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool leave = byTab && !moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier).isValid();
    m_closingEditor = true;
    QTableView::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    m_closingEditor = false;
    if (leave)
        leaveGrid(next);
    else if (hasFocus())
        focusPermanentEditor();
}

QModelIndex SpreadGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const QModelIndex moved = QTableView::moveCursor(cursorAction, modifiers);
    if ((cursorAction != MoveNext && cursorAction != MovePrevious) || !current.isValid() || !moved.isValid())
        return moved;
    // The view wraps around from the last cell to the first and back, so
    // that Tab and Shift+Tab could never leave the grid: at either end there
    // is no further cell, and the focus goes to the next control instead.
    const auto position = [this](const QModelIndex &i) {
        return std::pair(verticalHeader()->visualIndex(i.row()), horizontalHeader()->visualIndex(i.column()));
    };
    const bool wrapped = cursorAction == MoveNext ? position(moved) <= position(current)
                                                  : position(moved) >= position(current);
    return wrapped ? QModelIndex() : moved;
}

void SpreadGrid::leaveGrid(bool next)
{
    QWidget *w = this;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this || w == window())
            return;
        if (!isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window())
            && !w->focusProxy())
            break;
    }
    w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// Enter in a grid that edits in place: the text goes into the cell and the
// edit box stays open on it, showing what the cell now holds (a number the
// cell refuses shows the old value again), all of it selected so that typing
// replaces it.
void SpreadGrid::commitInPlace(QWidget *editor)
{
    // A refused number's message takes the focus: the box may be closed and
    // deleted by the time the commit returns.
    const QPointer<QWidget> alive = editor;
    commitData(editor);
    if (m_composing || !alive)
        return;
    itemDelegate()->setEditorData(editor, m_editorIndex);
}

void SpreadGrid::emitMouseUp(QMouseEvent *event, QWidget *source)
{
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton: button = 1; break;
    case Qt::RightButton: button = 2; break;
    case Qt::MiddleButton: button = 4; break;
    default: return;
    }
    const QPoint p = source->mapTo(this, event->position().toPoint());
    emit MouseUp(button, ShiftStateOf(event->modifiers()), p.x(), p.y());
}

void SpreadGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    emitMouseUp(event, viewport());
}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Reported before editing starts: the view's own signal is not sent for
    // a double-click that opens an editor.
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid() && event->button() == Qt::LeftButton)
        emit DblClick(i.column() + 1, i.row() + 1);
    QTableView::mouseDoubleClickEvent(event);
}

void SpreadGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (!m_restoringCurrent && previous.isValid() && current != previous) {
        bool cancel = false;
        emit LeaveCell(previous.column() + 1, previous.row() + 1, current.isValid() ? current.column() + 1 : 0,
                       current.isValid() ? current.row() + 1 : 0, cancel);
        if (cancel && current.isValid()) {
            m_restoringCurrent = true;
            selectionModel()->setCurrentIndex(previous, selectionCommand(previous));
            m_restoringCurrent = false;
            return;
        }
    }
    QTableView::currentChanged(current, previous);
}

bool SpreadGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex i = indexAt(help->pos());
        if (m_textTip == 0 || !i.isValid()) {
            QToolTip::hideText();
            return true;
        }
        const QString text = m_model->data(i, Qt::DisplayRole).toString();
        QVariant f = m_model->data(i, Qt::FontRole);
        const QFontMetrics fm(f.isValid() ? f.value<QFont>() : font());
        // The delegate's margins take a few pixels of the cell.
        if (!text.isEmpty() && fm.horizontalAdvance(text) + 8 > visualRect(i).width())
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(i));
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

bool SpreadGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->parent() == this && qobject_cast<QAbstractButton *>(watched)) {
        // The corner cell (column 0, row 0) shows its text, "No" once designed.
        auto *corner = static_cast<QWidget *>(watched);
        QPainter painter(corner);
        QStyleOptionHeader opt;
        opt.initFrom(corner);
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        opt.palette = palette(); // the button is disabled, its text is not
        opt.palette.setCurrentColorGroup(QPalette::Active);
        opt.rect = corner->rect();
        opt.text = m_model->GetText(0, 0);
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.orientation = Qt::Horizontal;
        painter.setFont(m_model->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>());
        style()->drawControl(QStyle::CE_Header, &opt, &painter, corner);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == m_hHeader->viewport() || watched == m_vHeader->viewport())) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (m_pendingWidthFirst > 0) {
            const int first = m_pendingWidthFirst, last = m_pendingWidthLast;
            m_pendingWidthFirst = m_pendingWidthLast = -1;
            emit ColWidthChange(first, last);
        }
        emitMouseUp(me, static_cast<QWidget *>(watched));
        return false;
    }
    if (event->type() == QEvent::InputMethod && watched == m_editor)
        m_composing = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
    if (event->type() == QEvent::FocusIn && watched == m_editor && m_imeMode == 1
        && m_editor->testAttribute(Qt::WA_InputMethodEnabled))
        SetHanEngMode(true, m_editor);
    if (event->type() == QEvent::KeyPress && qobject_cast<QWidget *>(watched) &&
        static_cast<QWidget *>(watched)->parentWidget() == viewport()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A window's key handler may run a dialog (Ctrl+F, Ctrl+H): the edit
        // box loses the focus to it, closes and is deleted before the dialog
        // returns. The key is then spent; nothing may touch the box, and the
        // event must not travel on to it.
        const QPointer<QObject> alive = watched;
        if (handleKey(key, true) || !alive)
            return true;
        // A copied spreadsheet cell ends in a line break; the cell takes the
        // line, and a text with other control characters is refused whole.
        if (auto *line = qobject_cast<QLineEdit *>(watched); line && key->matches(QKeySequence::Paste)) {
            PasteOneLine(line);
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}
