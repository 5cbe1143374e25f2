#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

// The texts of one grid column, packed into one buffer: a cell whose text is
// Latin-1 takes one byte per character, any other text two (UTF-16). Each
// cell costs 8 bytes beside its text, so a large table costs little more
// than its own text. Rows are 0-based here.
class TextColumn
{
public:
    int Rows() const { return int(m_cells.size()); }
    void Resize(int rows);
    void Insert(int at, int count);
    void Remove(int at, int count);
    // newOrder[i] is the old row that becomes row i.
    void Permute(const std::vector<int> &newOrder);
    void Clear();

    QString Get(int row) const;
    bool IsEmpty(int row) const { return (m_cells[size_t(row)].len & kLenMask) == 0; }
    void Set(int row, QStringView text);

    // Bytes held, including unused capacity.
    size_t MemoryUsage() const;
    // Drops unused capacity (after a bulk fill).
    void Squeeze();

private:
    static constexpr uint32_t kWide = 0x80000000u;
    static constexpr uint32_t kLenMask = 0x7fffffffu;
    struct Cell
    {
        uint32_t offset = 0;
        uint32_t len = 0; // characters, with kWide set for UTF-16 storage
    };
    static size_t byteSize(const Cell &c) { return size_t(c.len & kLenMask) * ((c.len & kWide) ? 2 : 1); }
    void compact();

    std::vector<Cell> m_cells;
    std::vector<char> m_bytes;
    size_t m_garbage = 0;
};
