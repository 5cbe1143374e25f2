#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// The in-memory, disconnected result table of a query. Every value is text:
// NULL and empty both read as "", trailing blanks are removed. A column is
// found by its name (letter case ignored) or by its 0-based position. A new
// record set stands on its first row.
class RecordSet
{
public:
    struct Column
    {
        QString name;
        long definedSize = 0; // display length the server reported
    };

    // One field of the current row; Value is "" past the end or for an
    // unknown column.
    struct Field
    {
        const QString &Value;
        QString Name;
        long DefinedSize;
    };

    RecordSet() = default;

    // Building (the connection object fills it once).
    void Open(std::vector<Column> columns, qsizetype expectedRows = 0);
    void AppendRow(std::vector<QString> &&values); // one value per column
    // Adds an empty row and returns its first value; the row's values follow
    // it, one per column. Valid until the next row is added.
    QString *AddRow();

    bool IsOpen() const { return m_open; }
    void Close();

    int FieldCount() const { return int(m_columns.size()); }
    const std::vector<Column> &Columns() const { return m_columns; }
    int ColumnIndex(const QString &name) const; // -1 when unknown

    Field Fields(const QString &name) const;
    Field Fields(int position) const;
    const QString &Value(int row, int column) const;

    long RecordCount() const { return long(m_rowCount); }
    bool Eof() const { return m_current >= m_rowCount; } // the record set's EOF
    bool Bof() const { return m_current < 0; }
    long AbsolutePosition() const { return long(m_current); }
    void MoveFirst() { m_current = 0; }
    void MoveNext()
    {
        if (m_current < m_rowCount)
            ++m_current;
    }
    void MoveLast() { m_current = m_rowCount > 0 ? m_rowCount - 1 : 0; }
    void Move(qsizetype row) { m_current = qBound<qsizetype>(0, row, m_rowCount); }

private:
    std::vector<Column> m_columns;
    QHash<QString, int> m_index; // lower-case name -> position
    std::vector<QString> m_values; // row-major
    qsizetype m_rowCount = 0;
    qsizetype m_current = 0;
    bool m_open = false;
};
