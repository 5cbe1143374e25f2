/*
 * Implements a Qt table model for a spreadsheet grid in which callers address cells 1-based as
 * (col, row), while views use 0-based indexes; column 0 and row 0 or negative rows address the row
 * and column headers. Cell texts live in one TextColumn per column, and colours, fonts, alignment,
 * locks and cell types live in sparse property stores that every structural change (resize, row or
 * column insert and delete, sort) has to truncate, shift or permute in step with the texts.
 * Number-typed cells round or clamp what they store and refuse out-of-limit edits from the view.
 * Formulas are compiled per cell, indexed by the cells they read, and recomputed through
 * recomputeFrom after a text change or structureChanged after a structural one. SetSuspended
 * batches view notifications into one blanket refresh through m_dirty.
 */
#include "spreadmodel.h"

#include "text/amount.h"

#include "app/sspanel.h"
#include "grid/gridnumber.h"

#include <QBrush>
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <unordered_set>

namespace {

// Converts a 1-based column number to spreadsheet letters in bijective base 26: 1 gives "A", 26
// gives "Z", and 28 gives d=1 ("B"), then col=1 and d=0 ("A"), so "AB". Zero or negative input
// gives an empty string.
QString columnLetters(int col)
{
    QString s;
    while (col > 0) {
        const int d = (col - 1) % 26;
        s.prepend(QChar(u'A' + d));
        col = (col - 1) / 26;
    }
    return s;
}

// Row 0 is header index 0; any other header row is stored as SpreadHeader plus its index, so
// subtracting SpreadHeader recovers the index.
int headerIndexOf(int row)
{
    return row == 0 ? 0 : row - SpreadHeader;
}

} // namespace

SpreadModel::SpreadModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int SpreadModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat table, so no index has children.
    return parent.isValid() ? 0 : m_rows;
}

int SpreadModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : MaxCols();
}

QVariant SpreadModel::data(const QModelIndex &index, int role) const
{
    // Every accessor below takes 1-based (col, row), so the 0-based model index is shifted once
    // here.
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        // Views show the formatted text, while editors get the stored text from GetText, so
        // editing starts from the digits the cell really holds.
        return DisplayText(col, row);
    case Qt::EditRole:
        return GetText(col, row);
    case Qt::BackgroundRole: {
        const long c = BackColor(col, row);
        // A negative colour means that none is set; returning an empty QVariant lets the view use
        // its own default.
        return c < 0 ? QVariant() : QVariant(QBrush(ColorFromNumber(c)));
    }
    case Qt::ForegroundRole: {
        const long c = ForeColor(col, row);
        return c < 0 ? QVariant() : QVariant(QBrush(ColorFromNumber(c)));
    }
    case Qt::FontRole:
        // When no cell has a font size or bold flag, no font is returned at all, which spares a
        // cache lookup per cell for the common case.
        if (m_fontSize.IsEmpty() && m_bold.IsEmpty())
            return QVariant();
        return fontOfSize(FontSize(col, row), FontBold(col, row));
    case Qt::TextAlignmentRole: {
        Qt::Alignment a;
        switch (HAlign(col, row)) {
        case TypeHAlignRight: a = Qt::AlignRight; break;
        case TypeHAlignCenter: a = Qt::AlignHCenter; break;
        default: a = Qt::AlignLeft; break;
        }
        switch (VAlign(col, row)) {
        case TypeVAlignTop: a |= Qt::AlignTop; break;
        case TypeVAlignBottom: a |= Qt::AlignBottom; break;
        default: a |= Qt::AlignVCenter; break;
        }
        return int(a);
    }
    default:
        return QVariant();
    }
}

namespace {

// Declared ahead because DisplayText and setCellText use it before its definition in the later
// anonymous namespace.
bool alreadyRounded(const QString &text, int decimals);

// The text a number cell holds for a number text: rounded to its decimals
// on the digits as typed, also when the text has an exponent, blanks after
// its sign, other blanks around it or doubled separators, so that the cell
// shows, and the amount read from it is, one and the same value.
std::optional<QString> roundedNumberText(const QString &text, int decimals)
{
    // The typed text is tried as it stands first; only if that gives nothing is it normalised by
    // PlainNumberText and rounded again. The result is nullopt only when both attempts give none.
    if (std::optional<QString> r = RoundDecimalText(text, decimals))
        return r;
    if (const std::optional<QString> plain = PlainNumberText(text))
        return RoundDecimalText(*plain, decimals);
    return std::nullopt;
}

} // namespace

bool SpreadModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only edits through EditRole are taken; other roles are read-only here.
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const QString text = value.toString();
    const CellTypeSpec spec = CellType(col, row);
    // A maxEditLen of zero or less means the edit cell has no length limit.
    if (spec.type == CellTypeValue::Edit && spec.maxEditLen > 0 && text.size() > spec.maxEditLen)
        return false; // longer than the cell may hold: refused, not cut
    // Blank text skips the number checks, so clearing a number cell is always accepted.
    if (spec.type == CellTypeValue::Number && !text.trimmed().isEmpty()) {
        // Typed numbers outside the cell's limits are refused, not clamped.
        // The limits apply to the value the cell will hold, after rounding.
        const auto v = NumericValue(text);
        // The limit is checked on the rounded value. With 2 decimals and max 10, "9.999" rounds to
        // "10.00" and is held as 10, so it is accepted, while "10.005" rounds to "10.01" and is
        // refused. If rounding gives no text, the parsed value v itself is checked.
        const auto rounded = v ? roundedNumberText(text, spec.decimals) : std::nullopt;
        const double held = rounded ? NumericValue(*rounded).value_or(*v) : v.value_or(0);
        // Unreadable text is refused as well; the signal carries the limits so that a listener can
        // report them.
        if (!v || held < spec.min || held > spec.max) {
            emit NumberRefused(col, row, spec.min, spec.max);
            return false;
        }
    }
    // Unchanged text reports success without storing, so no CellEdited is emitted and no formula
    // is recomputed.
    if (text == GetText(col, row))
        return true;
    // SetText stores the rounded form, so "9.999" in a 2-decimal cell is held as "10.00".
    SetText(col, row, text);
    // CellEdited comes only from edits through the view; SetText calls from code do not emit it.
    emit CellEdited(col, row);
    return true;
}

QVariant SpreadModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A horizontal section is column section+1 at row 0, and a vertical section is row section+1
    // at column 0, so GetText serves both headers.
    const int col = orientation == Qt::Horizontal ? section + 1 : 0;
    const int row = orientation == Qt::Horizontal ? 0 : section + 1;
    switch (role) {
    case Qt::DisplayRole:
        return GetText(col, row);
    case Qt::FontRole:
        return fontOfSize(FontSize(col, row), FontBold(col, row));
    case Qt::BackgroundRole: {
        const long c = BackColor(col, row);
        return c < 0 ? QVariant() : QVariant(QBrush(ColorFromNumber(c)));
    }
    case Qt::ForegroundRole: {
        const long c = ForeColor(col, row);
        return c < 0 ? QVariant() : QVariant(QBrush(ColorFromNumber(c)));
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return QVariant();
    }
}

Qt::ItemFlags SpreadModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int col = index.column() + 1, row = index.row() + 1;
    // A cell is editable only while the model is editable, the cell is unlocked and no formula
    // owns its value.
    if (m_editable && !Lock(col, row) && !m_formulas.count(key(col, row)))
        f |= Qt::ItemIsEditable;
    return f;
}

// ---- size -------------------------------------------------------------

void SpreadModel::SetMaxRows(int rows)
{
    // Negative counts become 0; equal counts return early so that no insert or remove signals are
    // sent.
    rows = std::max(0, rows);
    if (rows == m_rows)
        return;
    if (rows > m_rows) {
        // Growing appends empty rows to every column and marks them visible between the begin and
        // end insert calls.
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        for (auto &c : m_cols)
            c.Resize(rows);
        m_rowHidden.resize(size_t(rows), 0);
        m_rows = rows;
        endInsertRows();
        return;
    }
    beginRemoveRows(QModelIndex(), rows, m_rows - 1);
    for (auto &c : m_cols)
        c.Resize(rows);
    // The hidden-row count drops by the hidden flags of the cut rows before those flags are
    // discarded, keeping m_hiddenRowCount equal to the number of hidden rows.
    for (size_t i = size_t(rows); i < m_rowHidden.size(); ++i)
        m_hiddenRowCount -= m_rowHidden[i];
    m_rowHidden.resize(size_t(rows));
    for (auto *p : {&m_back, &m_fore})
        p->TruncateRows(rows);
    m_fontSize.TruncateRows(rows);
    m_bold.TruncateRows(rows);
    m_lock.TruncateRows(rows);
    m_hAlign.TruncateRows(rows);
    m_vAlign.TruncateRows(rows);
    m_type.TruncateRows(rows);
    const int oldRows = m_rows;
    m_rows = rows;
    if (rows == 0) {
        // With no rows left, every column is replaced by a fresh, empty TextColumn.
        m_cols.assign(m_cols.size(), TextColumn());
        for (auto &c : m_cols)
            c.Resize(0);
    }
    // Tag keys hold the row in the high 32 bits; only tags in the cut rows (rows+1 through
    // oldRows) are dropped, so header tags at row 0 stay.
    auto dropRows = [&](auto &hash) {
        for (auto it = hash.begin(); it != hash.end();) {
            const int r = int(quint32(it.key() >> 32));
            if (r > rows && r <= oldRows)
                it = hash.erase(it);
            else
                ++it;
        }
    };
    dropRows(m_tags);
    for (auto it = m_rowHeaderTexts.begin(); it != m_rowHeaderTexts.end();)
        it = it.key() > rows ? m_rowHeaderTexts.erase(it) : std::next(it);
    // Spans that start below the new last row are dropped; header spans with rows of 0 or below
    // are kept.
    std::erase_if(m_spans, [&](const Span &s) { return s.row > rows; });
    bool formulasGone = false;
    for (auto it = m_formulas.begin(); it != m_formulas.end();) {
        if (int(it->first >> 32) > rows) {
            it = m_formulas.erase(it);
            formulasGone = true;
        } else {
            ++it;
        }
    }
    endRemoveRows();
    // Called after endRemoveRows: the remaining formulas are reindexed and recomputed in the new
    // shape, since the cells they read may be gone.
    if (formulasGone)
        structureChanged();
}

void SpreadModel::SetMaxCols(int cols)
{
    cols = std::max(0, cols);
    // Growing sizes each new column to m_rows, so every column keeps the same length as the row
    // count.
    const int old = MaxCols();
    if (cols == old)
        return;
    if (cols > old) {
        beginInsertColumns(QModelIndex(), old, cols - 1);
        m_cols.resize(size_t(cols));
        for (int c = old; c < cols; ++c)
            m_cols[size_t(c)].Resize(m_rows);
        m_colHidden.resize(size_t(cols), 0);
        m_colMerge.resize(size_t(cols), 0);
        m_colId.resize(size_t(cols));
        endInsertColumns();
        return;
    }
    beginRemoveColumns(QModelIndex(), cols, old - 1);
    m_cols.resize(size_t(cols));
    m_colHidden.resize(size_t(cols));
    m_colMerge.resize(size_t(cols));
    m_colId.resize(size_t(cols));
    // Formula and tag keys hold the column in the low 32 bits; entries past the new last column
    // are erased.
    for (auto it = m_formulas.begin(); it != m_formulas.end();)
        it = int(quint32(it->first)) > cols ? m_formulas.erase(it) : std::next(it);
    for (auto it = m_tags.begin(); it != m_tags.end();)
        it = int(quint32(it.key())) > cols ? m_tags.erase(it) : std::next(it);
    endRemoveColumns();
    // Called even when no formula was erased, since formulas may read the removed columns.
    structureChanged();
}

void SpreadModel::SetColHeaderRows(int rows)
{
    // The header row count is kept between 0 and 100.
    rows = std::clamp(rows, 0, 100);
    if (rows == m_headerRows)
        return;
    m_headerRows = rows;
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, MaxCols() - 1));
}

// Scans from the bottom row up and returns the first row with any non-empty cell, so the result is
// the last used row, or 0 for an empty grid. Worst case it visits every cell.
int SpreadModel::DataRowCnt() const
{
    for (int r = m_rows; r >= 1; --r)
        for (const auto &c : m_cols)
            if (!c.IsEmpty(r - 1))
                return r;
    return 0;
}

void SpreadModel::InsertRows(int row, int count)
{
    // Row must lie inside the grid; count is cut so that at most the rows from row to the end are
    // affected.
    if (row < 1 || row > m_rows || count < 1)
        return;
    // Inserting keeps the row count, so the last count rows and their contents are lost.
    count = std::min(count, m_rows - row + 1);
    // The grid keeps its row count: the last rows make room.
    DeleteRows(m_rows - count + 1, count); // adds empty rows at the end again...
    // ...which the move below turns into empty rows at the insertion point.
    std::vector<int> order;
    order.reserve(static_cast<size_t>(m_rows));
    // The order lists old 0-based rows by new position. With 5 rows, InsertRows(2, 2) deletes rows
    // 4 and 5, leaving [1,2,3,e,e], then builds [0,3,4,1,2], which gives [1,e,e,2,3].
    for (int i = 0; i < row - 1; ++i)
        order.push_back(i);
    for (int i = m_rows - count; i < m_rows; ++i)
        order.push_back(i);
    for (int i = row - 1; i < m_rows - count; ++i)
        order.push_back(i);
    applyOrder(order);
}

void SpreadModel::DeleteRows(int row, int count)
{
    // Same bounds as InsertRows; count is cut at the last row.
    if (row < 1 || row > m_rows || count < 1)
        return;
    count = std::min(count, m_rows - row + 1);
    const int rows = m_rows;
    beginRemoveRows(QModelIndex(), row - 1, row - 1 + count - 1);
    for (auto &c : m_cols)
        c.Remove(row - 1, count);
    // The hidden-row count is reduced before the flags of the deleted rows are erased.
    for (int i = row - 1; i < row - 1 + count; ++i)
        m_hiddenRowCount -= m_rowHidden[size_t(i)];
    m_rowHidden.erase(m_rowHidden.begin() + row - 1, m_rowHidden.begin() + row - 1 + count);
    auto remove = [&](auto &prop) { prop.RemoveRows(row, count); };
    remove(m_back), remove(m_fore), remove(m_fontSize), remove(m_bold), remove(m_lock);
    remove(m_hAlign), remove(m_vAlign), remove(m_type);
    // Maps an old 1-based row to its new row: rows above stay, deleted rows become -1, and later
    // rows move up. With row 3 and count 2, row 5 becomes 3 and row 4 becomes -1.
    auto shift = [&](int r) { return r < row ? r : (r < row + count ? -1 : r - count); };
    QHash<quint64, QString> tags;
    for (auto it = m_tags.cbegin(); it != m_tags.cend(); ++it) {
        const int r = int(quint32(it.key() >> 32));
        // Tags on row 0 are header tags and never shift.
        const int nr = r == 0 ? 0 : shift(r);
        if (nr >= 0)
            tags.insert(key(int(quint32(it.key())), nr), it.value());
    }
    m_tags.swap(tags);
    QHash<int, QString> headers;
    for (auto it = m_rowHeaderTexts.cbegin(); it != m_rowHeaderTexts.cend(); ++it)
        if (shift(it.key()) >= 0)
            headers.insert(shift(it.key()), it.value());
    m_rowHeaderTexts.swap(headers);
    std::unordered_map<quint64, FormulaCell> formulas;
    for (auto &[k, f] : m_formulas) {
        const int nr = shift(int(k >> 32));
        if (nr >= 0)
            formulas.emplace(key(int(quint32(k)), nr), std::move(f));
    }
    m_formulas.swap(formulas);
    // Spans starting in the deleted rows are dropped and later ones move up; header spans, whose
    // rows are 0 or below, are never matched.
    std::erase_if(m_spans, [&](const Span &s) { return s.row >= row && s.row < row + count; });
    for (Span &s : m_spans)
        if (s.row >= row + count)
            s.row -= count;
    m_rows -= count;
    endRemoveRows();
    // The grid keeps its row count: empty rows come in at the end.
    beginInsertRows(QModelIndex(), m_rows, rows - 1);
    for (auto &c : m_cols)
        c.Resize(rows);
    m_rowHidden.resize(size_t(rows), 0);
    m_rows = rows;
    endInsertRows();
    // Remaining formulas are reindexed and recomputed, because their keys moved and the cells they
    // read changed.
    if (!m_formulas.empty())
        structureChanged();
}

// ---- text -------------------------------------------------------------

QString SpreadModel::headerText(int col, int headerIndex) const
{
    // Returns the stored text for (col, header index); otherwise the last header row shows column
    // letters for data columns, and column 0 and other header rows are empty.
    auto it = m_headerTexts.constFind(key(col, headerIndex));
    if (it != m_headerTexts.constEnd())
        return it.value();
    // Designed grids name their columns; until then the letters show.
    return headerIndex == m_headerRows - 1 && col >= 1 ? columnLetters(col) : QString();
}

QString SpreadModel::GetText(int col, int row) const
{
    // Row 0 reads header index 0; a negative row above SpreadHeader and below SpreadHeader +
    // m_headerRows reads header index row - SpreadHeader.
    if (row == 0 || (row > SpreadHeader && row < SpreadHeader + m_headerRows && row < 0))
        return col >= 0 && col <= MaxCols() ? headerText(col, headerIndexOf(row)) : QString();
    if (row < 1 || row > m_rows || col < 0 || col > MaxCols())
        return QString();
    if (col == 0) {
        auto it = m_rowHeaderTexts.constFind(row);
        // A data row without its own header text shows its 1-based row number.
        return it != m_rowHeaderTexts.constEnd() ? it.value() : QString::number(row);
    }
    return m_cols[size_t(col - 1)].Get(row - 1);
}

bool SpreadModel::IsEmptyCell(int col, int row) const
{
    // Outside the data cells the answer comes from GetText, so a row header cell in column 0 is
    // never empty, because it shows its row number.
    if (row < 1 || row > m_rows || col < 1 || col > MaxCols())
        return GetText(col, row).isEmpty();
    return m_cols[size_t(col - 1)].IsEmpty(row - 1);
}

QString SpreadModel::DisplayText(int col, int row) const
{
    QString text = GetText(col, row);
    if (row < 1 || col < 1 || text.isEmpty())
        return text;
    // Only number-typed data cells are formatted; header cells, empty cells and other types are
    // shown as stored.
    const CellTypeSpec *spec = m_type.Get(col, row);
    if (spec && spec->type == CellTypeValue::Number) {
        // What a number cell holds is rounded to its decimals already; shown
        // from its digits it stays exact beyond a double's 15 digits.
        if (alreadyRounded(text, spec->decimals))
            return FormatDecimalText(text, spec->separators);
        // Text that is not in the plain rounded form is parsed and formatted from the double.
        if (const auto v = NumericValue(text))
            return FormatNumberCell(*v, spec->decimals, spec->separators);
    }
    return text;
}

namespace {

// A plain number with exactly the cell's decimals ("3300.00" as the database
// sends amounts) is already what the cell shows; a bulk fill skips the
// rounding for it.
bool alreadyRounded(const QString &text, int decimals)
{
    // Accepts an optional leading '-', at least one digit, and then either nothing (decimals 0) or
    // '.' followed by exactly decimals digits. With 2 decimals, "3300.00" passes, while "3300.5",
    // "+5", "-.5" and "1e3" fail.
    const qsizetype n = text.size();
    qsizetype i = n > 0 && text[0] == u'-' ? 1 : 0;
    const qsizetype digitsStart = i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    if (i == digitsStart)
        return false;
    if (decimals == 0)
        return i == n;
    if (i >= n || text[i] != u'.')
        return false;
    return n - i - 1 == decimals
        && std::all_of(text.begin() + i + 1, text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Whether text is a plain decimal ("-1234.50") with exactly the given
// decimals and a whole part below the bound for its sign, which SetText
// would store unchanged.
bool plainAmountFits(const QString &text, int decimals, long long posBound, long long negBound)
{
    // Text must be non-empty, since p[0] is read without a check; the only caller passes non-empty
    // text.
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    long long bound = posBound;
    if (p[0] == u'-') {
        bound = negBound;
        i = 1;
    }
    // A negative bound means that values of this sign never take the plain path.
    if (bound < 0)
        return false;
    const qsizetype digitsStart = i;
    long long whole = 0;
    for (; i < n && p[i] >= u'0' && p[i] <= u'9'; ++i) {
        // Whole parts longer than 16 digits are refused before whole could overflow.
        if (i - digitsStart >= 16)
            return false;
        whole = whole * 10 + (p[i].unicode() - u'0');
    }
    // The whole part must be strictly below the bound. With a bound of 1000, "999.99" fits, while
    // "1000.00" is left to setCellText to clamp.
    if (i == digitsStart || whole >= bound)
        return false;
    if (decimals == 0)
        return i == n;
    if (i >= n || p[i] != u'.' || n - i - 1 != decimals)
        return false;
    for (++i; i < n; ++i)
        if (p[i] < u'0' || p[i] > u'9')
            return false;
    return true;
}

} // namespace

void SpreadModel::SetText(int col, int row, const QString &text)
{
    // Header rows are addressed as in GetText; their texts are stored under (col, header index).
    if (row == 0 || (row < 0 && row > SpreadHeader && row < SpreadHeader + m_headerRows)) {
        if (col < 0 || col > MaxCols())
            return;
        m_headerTexts.insert(key(col, headerIndexOf(row)), text);
        if (!m_suspended)
            emit headerDataChanged(Qt::Horizontal, std::max(0, col - 1), std::max(0, col - 1));
        else
            m_dirty = true;
        return;
    }
    if (row < 1 || row > m_rows || col < 0 || col > MaxCols())
        return;
    if (col == 0) {
        m_rowHeaderTexts.insert(row, text);
        if (!m_suspended)
            emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        else
            m_dirty = true;
        return;
    }
    const quint64 k = key(col, row);
    // A formula cell's text can only be written by compute, so this write is ignored.
    if (!m_formulas.empty() && m_formulas.count(k))
        return; // the formula decides this cell's value
    // Per-cell type lookup is skipped when no types are set at all.
    setCellText(col, row, text, m_type.IsEmpty() ? nullptr : m_type.Get(col, row));
    // Formulas that read this cell, directly or through others, are recomputed.
    if (!m_formulas.empty())
        recomputeFrom({k});
}

void SpreadModel::setCellText(int col, int row, const QString &text, const CellTypeSpec *spec)
{
    // Unlike setData, which refuses, this path clamps: unreadable text clears the cell, and values
    // outside the limits are stored as the limit itself.
    if (spec && spec->type == CellTypeValue::Number && !text.isEmpty()) {
        const auto v = NumericValue(text);
        if (!v)
            storeText(col, row, QString());
        else if (*v < spec->min)
            storeText(col, row, FormatValue(spec->min));
        else if (*v > spec->max)
            storeText(col, row, FormatValue(spec->max));
        else
            // The cell holds exactly what it shows: the value rounded to its
            // decimals (half away from zero, on the digits).
            storeText(col, row, alreadyRounded(text, spec->decimals)
                                    ? text
                                    : roundedNumberText(text, spec->decimals).value_or(FormatValue(*v)));
    } else {
        storeText(col, row, text);
    }
}

bool SpreadModel::refreshFillTypes()
{
    // The fast path needs types set per whole column, so that row 1's spec stands for every row of
    // its column.
    if (!m_type.ColumnsOnly())
        return false;
    // The cached bounds stay valid while the type store's version and the column count are
    // unchanged.
    if (m_fillVersion == m_type.Version() && m_fillTypes.size() == size_t(MaxCols()))
        return true;
    // A whole part below floor(limit) keeps the value below the limit even
    // after rounding to a double, as long as that floor is exact.
    auto bound = [](double limit) -> long long {
        // Limits below 1, including NaN, give -1 so that no plain text takes the fast path. Limits
        // of 1e15 and above are capped at 10^15, below which the floor is exact. Max 999.99 gives
        // 999, so "998.50" passes while "999.50" goes through setCellText.
        if (!(limit >= 1))
            return -1;
        return limit >= 1e15 ? 1'000'000'000'000'000LL : (long long)std::floor(limit);
    };
    m_fillTypes.assign(size_t(MaxCols()), FillType{});
    for (int c = 1; c <= MaxCols(); ++c) {
        FillType &f = m_fillTypes[size_t(c - 1)];
        f.spec = m_type.Get(c, 1);
        if (f.spec && f.spec->type == CellTypeValue::Number) {
            // A positive text is at least 0, so the lower limit must allow 0,
            // and the other way round.
            f.posBound = f.spec->min <= 0 ? bound(f.spec->max) : -1;
            f.negBound = f.spec->max >= 0 ? bound(-f.spec->min) : -1;
        }
    }
    m_fillVersion = m_type.Version();
    return true;
}

void SpreadModel::SetRowTexts(int row, int firstCol, std::span<const QString> texts)
{
    // Writes texts into one row from firstCol on; texts beyond the last column are ignored.
    if (row < 1 || row > m_rows || firstCol < 1)
        return;
    const int lastCol = std::min(MaxCols(), firstCol + int(texts.size()) - 1);
    // With formulas or per-cell types, each text goes through SetText, with its own recompute and
    // notification.
    if (!m_formulas.empty() || !refreshFillTypes()) {
        for (int c = firstCol; c <= lastCol; ++c)
            SetText(c, row, texts[size_t(c - firstCol)]);
        return;
    }
    for (int c = firstCol; c <= lastCol; ++c) {
        const QString &text = texts[size_t(c - firstCol)];
        const FillType &f = m_fillTypes[size_t(c - 1)];
        if (f.spec && f.spec->type == CellTypeValue::Number && !text.isEmpty()
            && !plainAmountFits(text, f.spec->decimals, f.posBound, f.negBound)) {
            // Number texts that are not plain and within bounds are rounded or clamped and notify
            // per cell.
            setCellText(c, row, text, f.spec);
            continue;
        }
        // Plain texts go straight into column storage without per-cell signals; one dataChanged
        // below covers the whole row span.
        m_cols[size_t(c - 1)].Set(row - 1, text);
    }
    if (m_suspended)
        m_dirty = true;
    else if (lastCol >= firstCol)
        emit dataChanged(index(row - 1, firstCol - 1), index(row - 1, lastCol - 1));
}

// Each data write through storeText also notifies views or marks the model dirty.
void SpreadModel::storeText(int col, int row, const QString &text)
{
    m_cols[size_t(col - 1)].Set(row - 1, text);
    changed(col, row);
}

// A column or row below 1 means every column or row; 0 also refreshes that header. changed(3, -1)
// refreshes column 3 over all rows, and changed(-1, -1) refreshes all cells.
void SpreadModel::changed(int col, int row)
{
    // While suspended, only a flag is set; SetSuspended(false) sends one blanket refresh later.
    if (m_suspended) {
        m_dirty = true;
        return;
    }
    if (m_rows == 0 || MaxCols() == 0)
        return;
    if (row == 0 || col == 0) {
        if (row == 0)
            emit headerDataChanged(Qt::Horizontal, 0, MaxCols() - 1);
        if (col == 0)
            emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
        // (0, 0) is only a header change and has no data range.
        if (row == 0 && col == 0)
            return;
    }
    const int r0 = row < 1 ? 0 : row - 1, r1 = row < 1 ? m_rows - 1 : row - 1;
    const int c0 = col < 1 ? 0 : col - 1, c1 = col < 1 ? MaxCols() - 1 : col - 1;
    if (r0 < m_rows && c0 < MaxCols())
        emit dataChanged(index(r0, c0), index(std::min(r1, m_rows - 1), std::min(c1, MaxCols() - 1)));
}

void SpreadModel::SetSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    // Resuming sends one refresh of both headers and all cells if anything changed meanwhile;
    // suspending only sets the flag.
    if (!suspended && m_dirty) {
        m_dirty = false;
        if (MaxCols() > 0) {
            emit headerDataChanged(Qt::Horizontal, 0, MaxCols() - 1);
            if (m_rows > 0) {
                emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
                emit dataChanged(index(0, 0), index(m_rows - 1, MaxCols() - 1));
            }
        }
    }
}

// ---- properties -------------------------------------------------------

void SpreadModel::SetCellType(int col, int row, const CellTypeSpec &spec)
{
    setProp(m_type, col, row, spec);
}

long SpreadModel::BackColor(int col, int row) const
{
    if (const long *c = m_back.Get(col, row))
        return *c;
    // Without an explicit colour, banding applies to data rows outside column 0: even rows take
    // the even colour and odd rows the odd one. -1 means no colour.
    if (m_oddEven && row >= 1 && col != 0)
        return row % 2 == 0 ? m_evenBack : m_oddBack;
    return -1;
}

long SpreadModel::ForeColor(int col, int row) const
{
    if (const long *c = m_fore.Get(col, row))
        return *c;
    if (m_oddEven && row >= 1 && col != 0)
        return row % 2 == 0 ? m_evenFore : m_oddFore;
    return -1;
}

double SpreadModel::FontSize(int col, int row) const
{
    const double *s = m_fontSize.Get(col, row);
    // Cells without their own size use the default font's point size.
    return s ? *s : m_font.pointSizeF();
}

bool SpreadModel::FontBold(int col, int row) const
{
    const bool *b = m_bold.Get(col, row);
    return b ? *b : false;
}

bool SpreadModel::Lock(int col, int row) const
{
    const bool *b = m_lock.Get(col, row);
    return b ? *b : false;
}

int SpreadModel::HAlign(int col, int row) const
{
    if (const int *a = m_hAlign.Get(col, row))
        return *a;
    const CellTypeSpec *spec = m_type.Get(col, row);
    // Number cells align right unless an alignment is set; all others align left.
    return spec && spec->type == CellTypeValue::Number ? TypeHAlignRight : TypeHAlignLeft;
}

int SpreadModel::VAlign(int col, int row) const
{
    const int *a = m_vAlign.Get(col, row);
    return a ? *a : TypeVAlignCenter;
}

CellTypeSpec SpreadModel::CellType(int col, int row) const
{
    const CellTypeSpec *s = m_type.Get(col, row);
    // Cells without a type get a default-constructed spec.
    return s ? *s : CellTypeSpec{};
}

void SpreadModel::SetOddEvenRowColor(long oddBack, long oddFore, long evenBack, long evenFore)
{
    // Turns on banding and refreshes every cell, since all data rows may change colour.
    m_oddEven = true;
    m_oddBack = oddBack, m_oddFore = oddFore, m_evenBack = evenBack, m_evenFore = evenFore;
    changed(-1, -1);
}

void SpreadModel::SetDefaultFont(const QFont &font)
{
    m_font = font;
    // Cached fonts are built from m_font, so they are dropped when it changes.
    m_fontCache.clear();
    changed(-1, -1);
}

const QFont &SpreadModel::fontOfSize(double size, bool bold) const
{
    // Key is the size in tenths times two plus the bold bit: 10.5 bold gives 105*2+1 = 211. Sizes
    // that round to the same tenth share an entry.
    const int k = int(std::lround(size * 10)) * 2 + (bold ? 1 : 0);
    auto it = m_fontCache.find(k);
    if (it == m_fontCache.end()) {
        QFont f = m_font;
        f.setPointSizeF(size);
        f.setBold(bold);
        it = m_fontCache.insert(k, f);
    }
    // Returns a reference into the cache; the callers here copy it into a QVariant at once.
    return it.value();
}

QString SpreadModel::CellTag(int col, int row) const
{
    // Returns an empty string when no tag is set.
    return m_tags.value(key(col, row));
}

void SpreadModel::SetCellTag(int col, int row, const QString &tag)
{
    // Negative addresses, including the negative header rows, cannot take tags; an empty tag
    // removes the entry.
    if (col < 0 || row < 0)
        return;
    if (tag.isEmpty())
        m_tags.remove(key(col, row));
    else
        m_tags.insert(key(col, row), tag);
}

void SpreadModel::SetRowHidden(int row, bool hidden)
{
    // -1 sets every row at once and resets the count to all rows or none; the signal is sent even
    // if nothing changed.
    if (row == -1) {
        std::fill(m_rowHidden.begin(), m_rowHidden.end(), char(hidden));
        m_hiddenRowCount = hidden ? m_rows : 0;
        emit RowHiddenChanged(-1, hidden);
        return;
    }
    // Repeating the current state does nothing, which keeps m_hiddenRowCount exact.
    if (row < 1 || row > m_rows || bool(m_rowHidden[size_t(row - 1)]) == hidden)
        return;
    m_rowHidden[size_t(row - 1)] = hidden;
    m_hiddenRowCount += hidden ? 1 : -1;
    emit RowHiddenChanged(row, hidden);
}

void SpreadModel::SetColHidden(int col, bool hidden)
{
    // -1 sets every column at once; no hidden-column count is kept.
    if (col == -1) {
        std::fill(m_colHidden.begin(), m_colHidden.end(), char(hidden));
        emit ColHiddenChanged(-1, hidden);
        return;
    }
    if (col < 1 || col > MaxCols() || bool(m_colHidden[size_t(col - 1)]) == hidden)
        return;
    m_colHidden[size_t(col - 1)] = hidden;
    emit ColHiddenChanged(col, hidden);
}

void SpreadModel::InsertColumnsAt(int col, int count)
{
    // col may be MaxCols()+1 to append at the end.
    if (col < 1 || col > MaxCols() + 1 || count < 1)
        return;
    const size_t at = size_t(col - 1);
    beginInsertColumns(QModelIndex(), col - 1, col - 1 + count - 1);
    // New columns start empty but sized to m_rows, like every existing column.
    TextColumn empty;
    empty.Resize(m_rows);
    m_cols.insert(m_cols.begin() + long(at), size_t(count), empty);
    m_colHidden.insert(m_colHidden.begin() + long(at), size_t(count), 0);
    m_colMerge.insert(m_colMerge.begin() + long(at), size_t(count), 0);
    m_colId.insert(m_colId.begin() + long(at), size_t(count), QString());
    // Header texts, tags, spans and formulas in and after col move right by count; formulas are
    // compiled again at their new place.
    remapColumns([&](int c) { return c >= col ? c + count : c; });
    auto shift = [&](auto &prop) { prop.InsertCols(col, count); };
    shift(m_back), shift(m_fore), shift(m_fontSize), shift(m_bold), shift(m_lock);
    shift(m_hAlign), shift(m_vAlign), shift(m_type);
    endInsertColumns();
}

void SpreadModel::RemoveColumnsAt(int col, int count)
{
    if (col < 1 || col > MaxCols() || count < 1)
        return;
    // count is cut so that removal stops at the last column.
    count = std::min(count, MaxCols() - col + 1);
    const auto at = long(col - 1);
    beginRemoveColumns(QModelIndex(), col - 1, col - 1 + count - 1);
    m_cols.erase(m_cols.begin() + at, m_cols.begin() + at + count);
    m_colHidden.erase(m_colHidden.begin() + at, m_colHidden.begin() + at + count);
    m_colMerge.erase(m_colMerge.begin() + at, m_colMerge.begin() + at + count);
    m_colId.erase(m_colId.begin() + at, m_colId.begin() + at + count);
    // Removed columns map to -1 and their entries are dropped; later ones move left. With col 2
    // and count 2, column 5 becomes 3 and column 3 becomes -1.
    remapColumns([&](int c) { return c < col ? c : (c < col + count ? -1 : c - count); });
    auto remove = [&](auto &prop) { prop.RemoveCols(col, count); };
    remove(m_back), remove(m_fore), remove(m_fontSize), remove(m_bold), remove(m_lock);
    remove(m_hAlign), remove(m_vAlign), remove(m_type);
    endRemoveColumns();
}

void SpreadModel::remapColumns(const std::function<int(int)> &map)
{
    auto remap = [&](auto &hash) {
        std::remove_reference_t<decltype(hash)> moved;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
            const int c = int(quint32(it.key()));
            // Column 0 entries, such as row header tags, stay in column 0.
            const int nc = c == 0 ? 0 : map(c);
            if (nc >= 0)
                moved.insert(key(nc, int(quint32(it.key() >> 32))), it.value());
        }
        hash.swap(moved);
    };
    remap(m_headerTexts);
    remap(m_tags);
    for (auto it = m_spans.begin(); it != m_spans.end();) {
        // Spans in column 0 or below keep their column.
        const int nc = it->col < 1 ? it->col : map(it->col);
        if (nc < 0) {
            it = m_spans.erase(it);
        } else {
            it->col = nc;
            ++it;
        }
    }
    if (m_formulas.empty())
        return;
    // Formulas move with their cells and are read again where they now
    // stand, so that relative references keep pointing at the same
    // neighbours.
    std::unordered_map<quint64, FormulaCell> formulas;
    for (auto &[k, f] : m_formulas) {
        const int row = int(k >> 32), nc = map(int(quint32(k)));
        if (nc < 0)
            continue;
        // m_refStyle 2 selects R1C1 references; any other value selects A1.
        f.compiled = formula::Compile(f.source, m_refStyle == 2 ? formula::RefStyle::R1C1 : formula::RefStyle::A1, row, nc);
        formulas.emplace(key(nc, row), std::move(f));
    }
    m_formulas.swap(formulas);
    // Dependents are reindexed and every formula is recomputed, since the cells they read have
    // moved.
    structureChanged();
}

void SpreadModel::SetColMerge(int col, int mode)
{
    if (col == -1) {
        // -1 applies the mode to every column; out-of-range columns are ignored without a refresh.
        std::fill(m_colMerge.begin(), m_colMerge.end(), char(mode));
    } else if (col >= 1 && col <= MaxCols()) {
        m_colMerge[size_t(col - 1)] = char(mode);
    } else {
        return;
    }
    // changed(col, -1) refreshes that column, or every column for -1, over all rows.
    changed(col, -1);
}

bool SpreadModel::MergesWith(int col, int rowAbove, int row) const
{
    const int mode = ColMerge(col);
    // rowAbove must lie above row, both inside the grid, and the column must have a merge mode.
    if (mode == 0 || rowAbove < 1 || row > m_rows || rowAbove >= row)
        return false;
    const TextColumn &c = m_cols[size_t(col - 1)];
    // Only two non-empty cells with equal text merge.
    if (c.IsEmpty(row - 1) || c.IsEmpty(rowAbove - 1) || c.Get(row - 1) != c.Get(rowAbove - 1))
        return false;
    // Mode 1 merges on equal text alone; any other non-zero mode also needs the column to the left
    // to merge for the same rows, and in column 1 it never merges. Mode 2 in column 3 thus needs
    // column 2 to merge as well.
    return mode == 1 || (col > 1 && MergesWith(col - 1, rowAbove, row));
}

void SpreadModel::SetColID(int col, const QString &id)
{
    // Ids for columns outside the grid are ignored.
    if (col >= 1 && col <= MaxCols())
        m_colId[size_t(col - 1)] = id;
}

void SpreadModel::AddCellSpan(int col, int row, int cols, int rows)
{
    // Empty spans and 1x1 spans are ignored.
    if (cols < 1 || rows < 1 || (cols == 1 && rows == 1))
        return;
    m_spans.push_back(Span{col, row, cols, rows});
    // Header addresses below 1 refresh as 0, which also refreshes that header.
    changed(col < 1 ? 0 : col, row < 1 ? 0 : row);
}

const SpreadModel::Span *SpreadModel::HeaderSpanAt(int col, int headerRow) const
{
    // Returns the first span covering the column and the header row; spans are scanned in the
    // order they were added.
    for (const Span &s : m_spans) {
        if (s.row != 0 && (s.row <= SpreadHeader || s.row >= 0))
            continue;
        const int h0 = headerIndexOf(s.row);
        if (col >= s.col && col < s.col + s.cols && headerRow >= h0 && headerRow < h0 + s.rows)
            return &s;
    }
    return nullptr;
}

// ---- search and sort --------------------------------------------------

bool SpreadModel::matches(const QString &cell, const QString &text, int flags) const
{
    // Flag bit 8 makes the match case-sensitive; bit 2 matches a substring, and otherwise the
    // whole text must be equal.
    const Qt::CaseSensitivity cs = (flags & 8) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (flags & 2)
        return cell.contains(text, cs);
    return cell.compare(text, cs) == 0;
}

bool SpreadModel::cellMatches(int col, int row, const QString &text, int flags) const
{
    // Empty cells never match, even an empty search text.
    if (m_cols[size_t(col - 1)].IsEmpty(row - 1))
        return false;
    const QString raw = GetText(col, row);
    if (matches(raw, text, flags))
        return true;
    const QString shown = DisplayText(col, row);
    // A number cell can also match on its formatted text when that differs from what it holds.
    return shown != raw && matches(shown, text, flags);
}

int SpreadModel::SearchCol(int col, int rowAfter, int rowEnd, const QString &text, int flags) const
{
    // Empty search text finds nothing.
    if (text.isEmpty() || col < 1 || col > MaxCols())
        return -1;
    // A negative or too-large end means the last row; the search starts after rowAfter, with 0 or
    // less starting at row 1. Returns the row found or -1.
    if (rowEnd < 0 || rowEnd > m_rows)
        rowEnd = m_rows;
    for (int r = std::max(1, rowAfter + 1); r <= rowEnd; ++r) {
        if (cellMatches(col, r, text, flags))
            return r;
    }
    return -1;
}

int SpreadModel::SearchRow(int row, int colAfter, int colEnd, const QString &text, int flags) const
{
    if (text.isEmpty() || row < 1 || row > m_rows)
        return -1;
    // Same rules as SearchCol, across columns of one row.
    if (colEnd < 0 || colEnd > MaxCols())
        colEnd = MaxCols();
    for (int c = std::max(1, colAfter + 1); c <= colEnd; ++c) {
        if (cellMatches(c, row, text, flags))
            return c;
    }
    return -1;
}

void SpreadModel::SortByColumn(int col, bool ascending)
{
    // Fewer than two rows leave nothing to sort.
    if (col < 1 || col > MaxCols() || m_rows < 2)
        return;
    std::vector<int> order(static_cast<size_t>(m_rows));
    for (int i = 0; i < m_rows; ++i)
        order[size_t(i)] = i;
    // The column's type is read at row -1.
    const bool numeric = CellType(col, -1).type == CellTypeValue::Number;
    if (numeric) {
        std::vector<double> keys(static_cast<size_t>(m_rows));
        for (int i = 0; i < m_rows; ++i)
            keys[size_t(i)] = NumericValue(GetText(col, i + 1)).value_or(-HUGE_VAL);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            // Descending compares b < a rather than negating, so that stable_sort keeps equal keys
            // in their former order.
            return ascending ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
        });
    } else {
        std::vector<QString> keys(static_cast<size_t>(m_rows));
        for (int i = 0; i < m_rows; ++i)
            keys[size_t(i)] = GetText(col, i + 1);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            // QString::compare is case-sensitive and orders by UTF-16 code units.
            const int c = keys[size_t(a)].compare(keys[size_t(b)]);
            return ascending ? c < 0 : c > 0;
        });
    }
    applyOrder(order);
}

void SpreadModel::applyOrder(const std::vector<int> &order)
{
    // order must be a permutation of all 0-based rows: order[i] is the old row placed at position
    // i.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> oldToNew(static_cast<size_t>(m_rows));
    for (size_t i = 0; i < order.size(); ++i)
        oldToNew[size_t(order[i])] = int(i);
    // Maps an old 1-based row to its new row; header rows and row 0 stay as they are.
    auto newRow = [&](int r) { return r >= 1 && r <= m_rows ? oldToNew[size_t(r - 1)] + 1 : r; };
    for (auto &c : m_cols)
        c.Permute(order);
    std::vector<char> hidden(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        hidden[i] = m_rowHidden[size_t(order[i])];
    m_rowHidden.swap(hidden);
    auto permute = [&](auto &prop) { prop.PermuteRows(order); };
    // Every per-cell property store moves with its rows, so colours and types stay on the same
    // data.
    permute(m_back), permute(m_fore), permute(m_fontSize), permute(m_bold), permute(m_lock);
    permute(m_hAlign), permute(m_vAlign), permute(m_type);
    QHash<quint64, QString> tags;
    for (auto it = m_tags.cbegin(); it != m_tags.cend(); ++it)
        tags.insert(key(int(quint32(it.key())), newRow(int(quint32(it.key() >> 32)))), it.value());
    m_tags.swap(tags);
    QHash<int, QString> headers;
    for (auto it = m_rowHeaderTexts.cbegin(); it != m_rowHeaderTexts.cend(); ++it)
        headers.insert(newRow(it.key()), it.value());
    m_rowHeaderTexts.swap(headers);
    std::unordered_map<quint64, FormulaCell> formulas;
    for (auto &[k, f] : m_formulas)
        formulas.emplace(key(int(quint32(k)), newRow(int(k >> 32))), std::move(f));
    m_formulas.swap(formulas);
    for (Span &sp : m_spans)
        sp.row = newRow(sp.row);
    QModelIndexList after;
    for (const QModelIndex &i : before)
        after.push_back(index(oldToNew[size_t(i.row())], i.column()));
    // Persistent indexes such as the selection and current cell follow their rows to the new
    // positions.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit RowsReordered();
    // Formulas moved to new keys, so the index is rebuilt and all formulas are recomputed.
    if (!m_formulas.empty())
        structureChanged();
}

// ---- formulas ---------------------------------------------------------

QString SpreadModel::Formula(int col, int row) const
{
    auto it = m_formulas.find(key(col, row));
    // Returns an empty string for cells without a formula.
    return it == m_formulas.end() ? QString() : it->second.source;
}

void SpreadModel::SetFormula(int col, int row, const QString &text)
{
    // -1 for the row or column applies the formula to every row or column, each compiled at its
    // own cell.
    if (col == -1 || row == -1) {
        for (int r = row == -1 ? 1 : row; r <= (row == -1 ? m_rows : row); ++r)
            for (int c = col == -1 ? 1 : col; c <= (col == -1 ? MaxCols() : col); ++c)
                SetFormula(c, r, text);
        return;
    }
    if (row < 1 || row > m_rows || col < 1 || col > MaxCols())
        return;
    const quint64 k = key(col, row);
    auto it = m_formulas.find(k);
    if (it != m_formulas.end()) {
        // The old formula is unindexed while still in the map, since indexFormula reads it from
        // there.
        indexFormula(k, false);
        m_formulas.erase(it);
    }
    if (text.trimmed().isEmpty())
        return; // the cell keeps its last value as plain text
    FormulaCell f;
    f.source = text;
    f.compiled = formula::Compile(text, m_refStyle == 2 ? formula::RefStyle::R1C1 : formula::RefStyle::A1, row, col);
    // State 1 means pending; compute sets 2 while evaluating and 0 when done.
    f.state = 1;
    m_formulas.emplace(k, std::move(f));
    indexFormula(k, true);
    recomputeFrom({k});
}

void SpreadModel::indexFormula(quint64 k, bool add)
{
    const FormulaCell &f = m_formulas.at(k);
    for (const formula::RangeRef &r : f.compiled.Ranges()) {
        // Ranges of more than 256 cells are kept as whole ranges in m_bigRanges and checked per
        // changed cell; smaller ones are expanded into per-cell dependent lists. A1:B200 covers
        // 400 cells, so it counts as big.
        const long long cells = (long long)(r.last.row - r.first.row + 1) * (r.last.col - r.first.col + 1);
        if (cells > 256) {
            if (add)
                m_bigRanges.emplace_back(r, k);
            else
                std::erase_if(m_bigRanges, [&](const auto &p) { return p.second == k; });
            continue;
        }
        for (int row = r.first.row; row <= r.last.row; ++row)
            for (int col = r.first.col; col <= r.last.col; ++col) {
                auto &list = m_dependents[key(col, row)];
                if (add)
                    list.push_back(k);
                else
                    std::erase(list, k);
            }
    }
}

void SpreadModel::rebuildFormulaIndex()
{
    // Rebuilds both the per-cell lists and the big ranges from the formulas as they stand.
    m_dependents.clear();
    m_bigRanges.clear();
    for (auto &[k, f] : m_formulas)
        indexFormula(k, true);
}

void SpreadModel::structureChanged()
{
    rebuildFormulaIndex();
    std::vector<quint64> all;
    for (auto &[k, f] : m_formulas) {
        // All formulas are marked pending before any is computed, so that a formula reading
        // another gets that one computed first through cellNumber.
        f.state = 1;
        all.push_back(k);
    }
    for (quint64 k : all)
        if (m_formulas.at(k).state == 1)
            compute(k);
}

void SpreadModel::recomputeFrom(const std::vector<quint64> &changedCells)
{
    // Everything that reads a changed cell, directly or through a chain,
    // is marked first and computed afterwards, so that each formula is
    // computed once and after the formulas it reads.
    std::deque<quint64> queue(changedCells.begin(), changedCells.end());
    std::vector<quint64> dirty;
    // seen stops a formula from being queued twice, which also ends the walk around circular
    // references.
    std::unordered_set<quint64> seen(changedCells.begin(), changedCells.end());
    for (quint64 k : changedCells) {
        auto it = m_formulas.find(k);
        if (it != m_formulas.end()) {
            // A changed cell that is itself a formula is computed as well.
            it->second.state = 1;
            dirty.push_back(k);
        }
    }
    while (!queue.empty()) {
        const quint64 cell = queue.front();
        queue.pop_front();
        auto add = [&](quint64 f) {
            if (seen.insert(f).second) {
                m_formulas.at(f).state = 1;
                dirty.push_back(f);
                queue.push_back(f);
            }
        };
        auto dep = m_dependents.find(cell);
        if (dep != m_dependents.end())
            for (quint64 f : dep->second)
                add(f);
        const int row = int(cell >> 32), col = int(quint32(cell));
        // Big ranges are checked linearly against every reached cell.
        for (const auto &[range, f] : m_bigRanges)
            if (row >= range.first.row && row <= range.last.row && col >= range.first.col && col <= range.last.col)
                add(f);
    }
    for (quint64 k : dirty) {
        auto it = m_formulas.find(k);
        // Formulas that cellNumber computed earlier in this loop are already state 0 and are
        // skipped.
        if (it != m_formulas.end() && it->second.state == 1)
            compute(k);
    }
}

void SpreadModel::compute(quint64 k)
{
    // The depth counter caps nested compute calls through cellNumber at 20000; beyond that the
    // formula gets no value and its cell is left empty.
    static thread_local int depth = 0;
    FormulaCell &f = m_formulas.at(k);
    const int row = int(k >> 32), col = int(quint32(k));
    std::optional<double> value;
    if (depth < 20000) {
        ++depth;
        // State 2 marks evaluation in progress, so a reference back to this cell reads as circular
        // and gives no value.
        f.state = 2;
        value = formula::Evaluate(f.compiled, [this](int r, int c) { return cellNumber(c, r); });
        --depth;
    }
    m_formulas.at(k).state = 0;
    // The result is stored as formatted text, which notifies views; no value leaves the cell
    // empty.
    storeText(col, row, value ? FormatValue(*value) : QString());
}

std::optional<double> SpreadModel::cellNumber(int col, int row)
{
    // Cells outside the grid give no value to the formula.
    if (row < 1 || row > m_rows || col < 1 || col > MaxCols())
        return std::nullopt;
    auto it = m_formulas.find(key(col, row));
    if (it != m_formulas.end()) {
        if (it->second.state == 2)
            return std::nullopt; // circular
        // A pending formula is computed on demand, so readers get fresh values whatever order the
        // formulas are computed in.
        if (it->second.state == 1)
            compute(it->first);
        if (m_cols[size_t(col - 1)].IsEmpty(row - 1))
            return std::nullopt; // the formula there has no value
    }
    // A plain empty cell reads as 0, and so does text that is not a number.
    if (m_cols[size_t(col - 1)].IsEmpty(row - 1))
        return 0.0;
    return NumericValue(m_cols[size_t(col - 1)].Get(row - 1)).value_or(0.0);
}

// ---- memory -----------------------------------------------------------

size_t SpreadModel::MemoryUsage() const
{
    // An estimate: the object, each column's storage, the hidden flags, the property stores and
    // tags at a fixed size per hash slot.
    size_t bytes = sizeof(*this);
    for (const auto &c : m_cols)
        bytes += sizeof(c) + c.MemoryUsage();
    bytes += m_rowHidden.capacity() + m_colHidden.capacity();
    bytes += m_back.MemoryUsage() + m_fore.MemoryUsage() + m_fontSize.MemoryUsage() + m_bold.MemoryUsage() +
             m_lock.MemoryUsage() + m_hAlign.MemoryUsage() + m_vAlign.MemoryUsage() + m_type.MemoryUsage();
    bytes += size_t(m_tags.capacity()) * 48;
    return bytes;
}

void SpreadModel::Squeeze()
{
    // Each column is asked to Squeeze its storage; nothing else is touched.
    for (auto &c : m_cols)
        c.Squeeze();
}
