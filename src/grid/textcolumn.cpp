/*
 * Keeps one column's cell texts in a single byte buffer, each Cell holding an offset and a length
 * whose top bit marks two-byte storage. Set writes into the cell's old bytes when the new text
 * fits, otherwise it appends, and bytes left behind are counted in m_garbage. Remove and Set call
 * compact once the garbage exceeds 4096 bytes and half the buffer. compact copies every live text
 * in row order into a new buffer, so offsets change while cells keep their order. Resize, Insert,
 * Permute and Clear touch only the cells, or reset the buffer.
 */
#include "textcolumn.h"

#include <cstring>

void TextColumn::Resize(int rows)
{
    if (rows < Rows()) {
        // Dropped rows' bytes stay in the buffer until a compaction, so they count as garbage.
        for (size_t i = size_t(rows); i < m_cells.size(); ++i)
            m_garbage += byteSize(m_cells[i]);
    }
    m_cells.resize(size_t(rows));
    // With no rows left no text is live, so the buffer and its garbage count are dropped outright.
    if (m_cells.empty()) {
        m_bytes.clear();
        m_garbage = 0;
    }
}

void TextColumn::Insert(int at, int count)
{
    m_cells.insert(m_cells.begin() + at, size_t(count), Cell{});
}

void TextColumn::Remove(int at, int count)
{
    for (int i = at; i < at + count; ++i)
        m_garbage += byteSize(m_cells[size_t(i)]);
    m_cells.erase(m_cells.begin() + at, m_cells.begin() + at + count);
    // Example: 5000 garbage bytes in an 8000-byte buffer trigger a compaction; the same 5000 in a
    // 12000-byte buffer do not.
    if (m_garbage > 4096 && m_garbage * 2 > m_bytes.size())
        compact();
}

void TextColumn::Permute(const std::vector<int> &newOrder)
{
    std::vector<Cell> cells(newOrder.size());
    for (size_t i = 0; i < newOrder.size(); ++i)
        cells[i] = m_cells[size_t(newOrder[i])];
    m_cells.swap(cells);
}

void TextColumn::Clear()
{
    m_cells.assign(m_cells.size(), Cell{});
    m_bytes.clear();
    m_garbage = 0;
}

QString TextColumn::Get(int row) const
{
    const Cell &c = m_cells[size_t(row)];
    const qsizetype len = qsizetype(c.len & kLenMask);
    if (len == 0)
        return QString();
    const char *p = m_bytes.data() + c.offset;
    if (c.len & kWide) {
        QString s(len, Qt::Uninitialized);
        std::memcpy(s.data(), p, size_t(len) * 2);
        return s;
    }
    return QString::fromLatin1(p, len);
}

void TextColumn::Set(int row, QStringView text)
{
    Cell &c = m_cells[size_t(row)];
    bool wide = false;
    for (QChar ch : text)
        if (ch.unicode() > 0xff) {
            wide = true;
            break;
        }
    const size_t need = size_t(text.size()) * (wide ? 2 : 1);
    const size_t old = byteSize(c);
    size_t offset;
    if (need <= old) {
        offset = c.offset; // reuse the old place
        m_garbage += old - need;
    } else {
        m_garbage += old;
        if (m_garbage > 4096 && m_garbage * 2 > m_bytes.size()) {
            // Zeroing the length first keeps compact from copying the old text, whose bytes are
            // already counted as garbage.
            c.len = 0;
            compact();
        }
        offset = m_bytes.size();
        m_bytes.resize(offset + need);
    }
    char *p = m_bytes.data() + offset;
    if (wide) {
        std::memcpy(p, text.data(), need);
    } else {
        for (qsizetype i = 0; i < text.size(); ++i)
            p[i] = char(text[i].unicode());
    }
    Cell &cell = m_cells[size_t(row)]; // compact() does not move cells, but keep it plain
    cell.offset = uint32_t(offset);
    cell.len = uint32_t(text.size()) | (wide ? kWide : 0);
}

size_t TextColumn::MemoryUsage() const
{
    return m_cells.capacity() * sizeof(Cell) + m_bytes.capacity();
}

void TextColumn::Squeeze()
{
    if (m_garbage)
        compact();
    m_cells.shrink_to_fit();
    m_bytes.shrink_to_fit();
}

void TextColumn::compact()
{
    std::vector<char> bytes;
    bytes.reserve(m_bytes.size() - m_garbage);
    for (Cell &c : m_cells) {
        const size_t n = byteSize(c);
        const size_t at = bytes.size();
        bytes.insert(bytes.end(), m_bytes.begin() + long(c.offset), m_bytes.begin() + long(c.offset + n));
        c.offset = uint32_t(at);
    }
    m_bytes.swap(bytes);
    m_garbage = 0;
}
