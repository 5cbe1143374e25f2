#pragma once

#include "grid/formula.h"
#include "grid/layered.h"
#include "grid/textcolumn.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

// Row address of the header rows after the first: SpreadHeader + 1 is the
// second header row, SpreadHeader + 2 the third.
inline constexpr int SpreadHeader = -1000;

// Horizontal and vertical placement of a cell's text.
enum TypeHAlignValue { TypeHAlignLeft = 0, TypeHAlignRight = 1, TypeHAlignCenter = 2 };
enum TypeVAlignValue { TypeVAlignTop = 0, TypeVAlignBottom = 1, TypeVAlignCenter = 2 };

enum class CellTypeValue { Edit, Number };

// A cell's type. Number cells hold a number between min and max (inclusive)
// and show it with decimals places and, when separators is set, thousands
// separators.
struct CellTypeSpec
{
    CellTypeValue type = CellTypeValue::Edit;
    int decimals = 2;
    double min = -99999999.99;
    double max = 99999999.99;
    bool separators = false;
    int maxEditLen = 0; // edit cells: the most characters a user may enter, 0 for no limit
    bool operator==(const CellTypeSpec &) const = default;
};

// The data behind a grid: cell texts in packed columns, cell properties as
// Layered settings, formulas with their values, cell tags, hidden rows and
// columns. Addresses are the grid's (column, row), data from 1, header row
// and row-header column 0, -1 for "all" where a setter says so. The Qt model
// shows the data rows and columns; headers come through headerData.
//
// Text of number cells: SetText keeps a numeric text as given, clamps a
// number outside min..max to the nearer limit, and stores "" for text that
// is not a number. GetText gives the stored value text; only the screen shows
// the rounded, separated form.
class SpreadModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SpreadModel(QObject *parent = nullptr);

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Size
    int MaxRows() const { return m_rows; }
    int MaxCols() const { return int(m_cols.size()); }
    void SetMaxRows(int rows);
    void SetMaxCols(int cols);
    int ColHeaderRows() const { return m_headerRows; }
    void SetColHeaderRows(int rows);
    // Number of the last row that holds any text (0 when none).
    int DataRowCnt() const;

    // Rows keep MaxRows: InsertRows pushes the last rows out, DeleteRows adds
    // empty rows at the end.
    void InsertRows(int row, int count);
    void DeleteRows(int row, int count);

    // Text
    QString GetText(int col, int row) const;
    void SetText(int col, int row, const QString &text);
    // Writes the cells of one data row from firstCol on, one text per
    // column, with the same result as SetText cell by cell. Meant for
    // filling many rows: column types are read once, not per cell, and an
    // amount that already has its column's decimals is stored as it stands.
    void SetRowTexts(int row, int firstCol, std::span<const QString> texts);
    bool IsEmptyCell(int col, int row) const;

    // Formulas (a cell with a formula shows its value; "" removes it).
    QString Formula(int col, int row) const;
    void SetFormula(int col, int row, const QString &text);
    int RefStyle() const { return m_refStyle; }
    void SetRefStyle(int style) { m_refStyle = style; }
    int FormulaCount() const { return int(m_formulas.size()); }

    // Properties; col and row may be -1 ("all").
    void SetBackColor(int col, int row, long color) { setProp(m_back, col, row, color); }
    void SetForeColor(int col, int row, long color) { setProp(m_fore, col, row, color); }
    void SetFontSize(int col, int row, double size) { setProp(m_fontSize, col, row, size); }
    void SetFontBold(int col, int row, bool bold) { setProp(m_bold, col, row, bold); }
    void SetLock(int col, int row, bool locked) { setProp(m_lock, col, row, locked); }
    void SetHAlign(int col, int row, int align) { setProp(m_hAlign, col, row, align); }
    void SetVAlign(int col, int row, int align) { setProp(m_vAlign, col, row, align); }
    void SetCellType(int col, int row, const CellTypeSpec &spec);
    // Effective values; a colour of -1 means "not set" (the design decides).
    long BackColor(int col, int row) const;
    long ForeColor(int col, int row) const;
    double FontSize(int col, int row) const;
    bool FontBold(int col, int row) const;
    bool Lock(int col, int row) const;
    int HAlign(int col, int row) const;
    int VAlign(int col, int row) const;
    CellTypeSpec CellType(int col, int row) const;

    void SetOddEvenRowColor(long oddBack, long oddFore, long evenBack, long evenFore);
    void SetDefaultFont(const QFont &font);
    QFont DefaultFont() const { return m_font; }

    QString CellTag(int col, int row) const;
    void SetCellTag(int col, int row, const QString &tag);

    bool RowHidden(int row) const { return row >= 1 && row <= m_rows && m_rowHidden[size_t(row - 1)]; }
    void SetRowHidden(int row, bool hidden);
    bool AnyRowHidden() const { return m_hiddenRowCount > 0; }
    bool ColHidden(int col) const { return col >= 1 && col <= MaxCols() && m_colHidden[size_t(col - 1)]; }
    void SetColHidden(int col, bool hidden);

    // Columns in the middle: InsertColumnsAt adds count empty columns before
    // col (MaxCols grows), RemoveColumnsAt removes them (MaxCols shrinks).
    // Everything of the columns moves with them; formulas keep their
    // relative references.
    void InsertColumnsAt(int col, int count);
    void RemoveColumnsAt(int col, int count);

    // Merging of equal neighbouring cells in a column: 0 none, 1 always,
    // 2 only within the merged areas of the column before it.
    int ColMerge(int col) const { return col >= 1 && col <= MaxCols() ? m_colMerge[size_t(col - 1)] : 0; }
    void SetColMerge(int col, int mode);
    // Whether the cell of a row merges with the cell of an earlier row
    // (the row printed or shown just above it). Empty cells never merge.
    bool MergesWith(int col, int rowAbove, int row) const;
    // A column's own identifier.
    QString ColID(int col) const { return col >= 1 && col <= MaxCols() ? m_colId[size_t(col - 1)] : QString(); }
    void SetColID(int col, const QString &id);

    // Cell spans (data or header), kept for painting and printing.
    struct Span
    {
        int col, row, cols, rows;
    };
    void AddCellSpan(int col, int row, int cols, int rows);
    const std::vector<Span> &Spans() const { return m_spans; }
    const Span *HeaderSpanAt(int col, int headerRow) const;

    // Search (text compared as shown or as stored). flags: 0 whole cell,
    // 2 (SearchFlagsPartialMatch) containment, 8 (SearchFlagsCaseSensitive)
    // letter case counts. The first hit after rowAfter up to rowEnd (-1:
    // MaxRows), or -1.
    int SearchCol(int col, int rowAfter, int rowEnd, const QString &text, int flags) const;
    int SearchRow(int row, int colAfter, int colEnd, const QString &text, int flags) const;

    // Sorts the data rows by one column (number cells by value).
    void SortByColumn(int col, bool ascending);

    // Painting suspension: while suspended, cell changes send no signals;
    // resuming sends one change for everything.
    void SetSuspended(bool suspended);
    bool Suspended() const { return m_suspended; }
    // List mode locks editing as a whole.
    void SetEditable(bool editable) { m_editable = editable; }

    size_t MemoryUsage() const;
    void Squeeze();

    // Text shown for a cell (number cells formatted).
    QString DisplayText(int col, int row) const;

signals:
    // A cell's text changed through editing (not through SetText).
    void CellEdited(int col, int row);
    // A typed number outside the cell's limits was refused.
    void NumberRefused(int col, int row, double min, double max);
    void RowHiddenChanged(int row, bool hidden);
    void ColHiddenChanged(int col, bool hidden);
    void RowsReordered();

private:
    // Whether a filled cell matches, by its stored text or by what it shows.
    bool cellMatches(int col, int row, const QString &text, int flags) const;

    struct FormulaCell
    {
        QString source;
        formula::Compiled compiled;
        int state = 0; // 0 clean, 1 dirty, 2 being computed
    };
    static quint64 key(int col, int row) { return (quint64(quint32(row)) << 32) | quint32(col); }
    template <typename T>
    void setProp(Layered<T> &prop, int col, int row, const T &value)
    {
        prop.Set(col, row, value, ++m_stamp);
        changed(col, row);
    }
    void changed(int col, int row);
    void storeText(int col, int row, const QString &text);
    // SetText for a data cell without a formula, its type given.
    void setCellText(int col, int row, const QString &text, const CellTypeSpec *spec);
    // The column types as a row fill needs them; false when some row or
    // cell has a type of its own.
    bool refreshFillTypes();
    QString headerText(int col, int headerIndex) const;
    bool matches(const QString &cell, const QString &text, int flags) const;
    void structureChanged();
    // Moves everything keyed by column (header texts, tags, spans, formulas);
    // map gives a column's new number, -1 when it goes.
    void remapColumns(const std::function<int(int)> &map);
    void applyOrder(const std::vector<int> &order);
    void recomputeFrom(const std::vector<quint64> &changedCells);
    void compute(quint64 k);
    std::optional<double> cellNumber(int col, int row);
    void indexFormula(quint64 k, bool add);
    void rebuildFormulaIndex();
    const QFont &fontOfSize(double size, bool bold) const;

    int m_rows = 0;
    std::vector<TextColumn> m_cols;
    int m_headerRows = 1;
    QHash<quint64, QString> m_headerTexts; // (col, header index)
    QHash<int, QString> m_rowHeaderTexts;   // data row -> text of column 0
    QHash<quint64, QString> m_tags;
    std::vector<char> m_rowHidden;
    std::vector<char> m_colHidden;
    std::vector<char> m_colMerge;
    std::vector<QString> m_colId;
    int m_hiddenRowCount = 0;
    std::vector<Span> m_spans;

    uint64_t m_stamp = 0;
    Layered<long> m_back, m_fore;
    Layered<double> m_fontSize;
    Layered<bool> m_bold, m_lock;
    Layered<int> m_hAlign, m_vAlign;
    Layered<CellTypeSpec> m_type;
    // Column types for SetRowTexts, valid while m_type's version is
    // m_fillVersion. A number text with a whole part below posBound (or,
    // negative, below negBound) lies within the limits; -1 disables.
    struct FillType
    {
        const CellTypeSpec *spec = nullptr;
        long long posBound = -1, negBound = -1;
    };
    std::vector<FillType> m_fillTypes;
    uint64_t m_fillVersion = ~uint64_t(0);
    bool m_oddEven = false;
    long m_oddBack = 0xffffff, m_oddFore = 0, m_evenBack = 0xffffff, m_evenFore = 0;
    QFont m_font;
    mutable QHash<int, QFont> m_fontCache;

    std::unordered_map<quint64, FormulaCell> m_formulas;
    std::unordered_map<quint64, std::vector<quint64>> m_dependents; // cell -> formula cells reading it
    std::vector<std::pair<formula::RangeRef, quint64>> m_bigRanges;
    int m_refStyle = 1;

    bool m_suspended = false;
    bool m_dirty = false;
    bool m_editable = true;
};
