#pragma once

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <vector>

// One cell property as the grid sets it: for one cell, a whole row
// (col -1), a whole column (row -1) or every data cell (both -1). The
// latest setting that covers a cell wins, so a later whole-row colour
// overrides an earlier cell colour and the other way round. Rows and columns
// are the grid's: 0 is the header row or column, data starts at 1.
template <typename T>
class Layered
{
public:
    struct Entry
    {
        T value{};
        uint64_t stamp = 0; // 0: never set
    };

    void Set(int col, int row, const T &value, uint64_t stamp)
    {
        ++m_version;
        const Entry e{value, stamp};
        if (col < 0 && row < 0) {
            // Every data cell: older data-cell settings can never win again.
            m_sheet = e;
            for (size_t r = 1; r < m_rows.size(); ++r)
                m_rows[r] = Entry{};
            for (size_t c = 1; c < m_cols.size(); ++c)
                m_cols[c] = Entry{};
            for (auto it = m_cells.begin(); it != m_cells.end();) {
                if (rowOf(it.key()) >= 1 && colOf(it.key()) >= 1)
                    it = m_cells.erase(it);
                else
                    ++it;
            }
        } else if (col < 0) {
            slot(m_rows, row) = e;
        } else if (row < 0) {
            slot(m_cols, col) = e;
        } else {
            m_cells.insert(key(col, row), e);
        }
    }

    // The setting that decides a cell, or nullptr when none does. col or
    // row -1 read the whole row, column or sheet setting.
    const T *Get(int col, int row) const
    {
        const Entry *best = nullptr;
        auto take = [&](const Entry *e) {
            if (e && e->stamp && (!best || e->stamp > best->stamp))
                best = e;
        };
        if (col >= 0 && row >= 0 && !m_cells.isEmpty()) {
            auto it = m_cells.constFind(key(col, row));
            if (it != m_cells.constEnd())
                take(&it.value());
        }
        if (row >= 0 && size_t(row) < m_rows.size() && (col != 0 || row == 0))
            take(&m_rows[size_t(row)]);
        if (col >= 0 && size_t(col) < m_cols.size() && row != 0)
            take(&m_cols[size_t(col)]);
        if (row != 0 && col != 0)
            take(&m_sheet);
        return best ? &best->value : nullptr;
    }

    bool IsEmpty() const { return !m_sheet.stamp && m_rows.empty() && m_cols.empty() && m_cells.isEmpty(); }
    // True when only whole-column and sheet settings exist, so every data
    // row of a column has the same setting.
    bool ColumnsOnly() const { return m_rows.size() <= 1 && m_cells.isEmpty(); }
    // Changes with every change of the settings or of their rows and columns.
    uint64_t Version() const { return m_version; }

    // Row structure changes (data rows, 1-based).
    void InsertRows(int at, int count)
    {
        ++m_version;
        if (size_t(at) < m_rows.size())
            m_rows.insert(m_rows.begin() + at, size_t(count), Entry{});
        remapCells([&](int r) { return r >= at ? r + count : r; });
    }
    void RemoveRows(int at, int count)
    {
        ++m_version;
        if (size_t(at) < m_rows.size())
            m_rows.erase(m_rows.begin() + at, m_rows.begin() + std::min(m_rows.size(), size_t(at + count)));
        remapCells([&](int r) { return r < at ? r : (r < at + count ? -1 : r - count); });
    }
    // newOrder[i] is the old data row (0-based) that becomes data row i.
    void PermuteRows(const std::vector<int> &newOrder)
    {
        ++m_version;
        if (m_rows.size() > 1) {
            std::vector<Entry> rows(std::max(m_rows.size(), newOrder.size() + 1));
            rows[0] = m_rows[0];
            for (size_t i = 0; i < newOrder.size(); ++i)
                if (size_t(newOrder[i] + 1) < m_rows.size())
                    rows[i + 1] = m_rows[size_t(newOrder[i] + 1)];
            m_rows.swap(rows);
        }
        std::vector<int> oldToNew(newOrder.size());
        for (size_t i = 0; i < newOrder.size(); ++i)
            oldToNew[size_t(newOrder[i])] = int(i);
        remapCells([&](int r) { return r >= 1 && size_t(r - 1) < oldToNew.size() ? oldToNew[size_t(r - 1)] + 1 : r; });
    }
    void InsertCols(int at, int count)
    {
        ++m_version;
        if (size_t(at) < m_cols.size())
            m_cols.insert(m_cols.begin() + at, size_t(count), Entry{});
        remapCols([&](int c) { return c >= at ? c + count : c; });
    }
    void RemoveCols(int at, int count)
    {
        ++m_version;
        if (size_t(at) < m_cols.size())
            m_cols.erase(m_cols.begin() + at, m_cols.begin() + std::min(m_cols.size(), size_t(at + count)));
        remapCols([&](int c) { return c < at ? c : (c < at + count ? -1 : c - count); });
    }
    void TruncateRows(int maxRows)
    {
        ++m_version;
        if (m_rows.size() > size_t(maxRows) + 1)
            m_rows.resize(size_t(maxRows) + 1);
        remapCells([&](int r) { return r > maxRows ? -1 : r; });
    }

    size_t MemoryUsage() const
    {
        return (m_rows.capacity() + m_cols.capacity()) * sizeof(Entry) + size_t(m_cells.capacity()) * (sizeof(Entry) + 16);
    }

private:
    static quint64 key(int col, int row) { return (quint64(quint32(row)) << 32) | quint32(col); }
    static int rowOf(quint64 k) { return int(quint32(k >> 32)); }
    static int colOf(quint64 k) { return int(quint32(k)); }
    static Entry &slot(std::vector<Entry> &v, int i)
    {
        if (v.size() <= size_t(i))
            v.resize(size_t(i) + 1);
        return v[size_t(i)];
    }
    template <typename F>
    void remapCells(F map)
    {
        if (m_cells.isEmpty())
            return;
        QHash<quint64, Entry> cells;
        cells.reserve(m_cells.size());
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            const int r = rowOf(it.key());
            const int nr = r == 0 ? 0 : map(r);
            if (nr >= 0)
                cells.insert(key(colOf(it.key()), nr), it.value());
        }
        m_cells.swap(cells);
    }
    template <typename F>
    void remapCols(F map)
    {
        if (m_cells.isEmpty())
            return;
        QHash<quint64, Entry> cells;
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            const int c = colOf(it.key());
            const int nc = c == 0 ? 0 : map(c);
            if (nc >= 0)
                cells.insert(key(nc, rowOf(it.key())), it.value());
        }
        m_cells.swap(cells);
    }

    Entry m_sheet;
    uint64_t m_version = 0;
    std::vector<Entry> m_rows;
    std::vector<Entry> m_cols;
    QHash<quint64, Entry> m_cells;
};
