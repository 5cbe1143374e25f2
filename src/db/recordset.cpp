/*
 * Stores a query result as one row-major vector of strings with a lower-case name index. Open sets
 * the columns and empties the rows, AppendRow or AddRow then fill it a row at a time, and Value,
 * Fields and the header's cursor read it back. A read out of range returns a reference to one
 * shared empty string rather than failing.
 */
#include "recordset.h"

namespace {
// The empty string has static lifetime, so Value and Fields can return a reference to it when the
// row or column does not exist.
const QString kEmpty;
}

void RecordSet::Open(std::vector<Column> columns, qsizetype expectedRows)
{
    m_columns = std::move(columns);
    m_index.clear();
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const QString key = m_columns[size_t(i)].name.toLower();
        if (!m_index.contains(key)) // the first of equal names wins
            m_index.insert(key, i);
    }
    m_values.clear();
    m_values.reserve(size_t(expectedRows) * m_columns.size());
    m_rowCount = 0;
    m_current = 0;
    m_open = true;
}

void RecordSet::AppendRow(std::vector<QString> &&values)
{
    // Extra values are dropped and missing ones padded with empty strings, so every row fills
    // exactly FieldCount() slots and the indexing in Value stays aligned.
    values.resize(m_columns.size());
    for (QString &v : values)
        m_values.push_back(std::move(v));
    ++m_rowCount;
}

QString *RecordSet::AddRow()
{
    const size_t start = m_values.size();
    m_values.resize(start + m_columns.size());
    ++m_rowCount;
    return m_values.data() + start;
}

void RecordSet::Close()
{
    m_open = false;
    m_columns.clear();
    m_index.clear();
    m_values.clear();
    // clear() alone keeps the capacity, so the memory of a large result stays held until
    // shrink_to_fit releases it.
    m_values.shrink_to_fit();
    m_rowCount = 0;
    m_current = 0;
}

int RecordSet::ColumnIndex(const QString &name) const
{
    return m_index.value(name.toLower(), -1);
}

const QString &RecordSet::Value(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= int(m_columns.size()))
        return kEmpty;
    // With 3 columns, row 2 column 1 is slot 2 * 3 + 1 = 7.
    return m_values[size_t(row) * m_columns.size() + size_t(column)];
}

RecordSet::Field RecordSet::Fields(int position) const
{
    if (position < 0 || position >= int(m_columns.size()))
        return Field{kEmpty, QString(), 0};
    const Column &c = m_columns[size_t(position)];
    // The field reads the cursor's row through Value, so at Eof its Value is the shared empty
    // string while Name and DefinedSize still describe the column.
    return Field{Value(int(m_current), position), c.name, c.definedSize};
}

RecordSet::Field RecordSet::Fields(const QString &name) const
{
    return Fields(ColumnIndex(name));
}
