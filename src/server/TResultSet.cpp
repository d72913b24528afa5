/*
 * Holds a fully fetched answer as column names and rows of values, with a current row that acts as
 * a cursor. Lookups by name go through requireColumn, which throws on an unknown column, while
 * value by index returns an empty variant when the position is out of range. field reads the
 * current row that setCurrentRow or locate chose.
 */
#include "TResultSet.h"

#include "ZotraError.h"

TResultSet::TResultSet(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)), m_open(true)
{
}

void TResultSet::close()
{
    *this = TResultSet();
}

int TResultSet::columnIndex(const QString &name) const
{
    // The match ignores case, and when two columns share a name the first one wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TResultSet::requireColumn(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw ZotraError(0, QStringLiteral("Поле \"%1\" не найдено в ответе сервера").arg(name));
    return i;
}

const QVariant &TResultSet::value(int row, int column) const
{
    // A static empty value lets out-of-range reads return a reference instead of throwing.
    static const QVariant none;
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return none;
    return m_rows[row][column];
}

QVariant TResultSet::value(int row, const QString &column) const
{
    return value(row, requireColumn(column));
}

void TResultSet::setCurrentRow(int row)
{
    // The row is not checked here; an out-of-range row later reads as empty through value.
    m_current = row;
}

bool TResultSet::locate(const QString &column, const QVariant &v)
{
    const int c = requireColumn(column);
    for (int r = 0; r < rowCount(); ++r) {
        // Uses QVariant equality. When nothing matches, the current row stays where it was.
        if (m_rows[r][c] == v) {
            m_current = r;
            return true;
        }
    }
    return false;
}

QVariant TResultSet::field(const QString &column) const
{
    return value(m_current, requireColumn(column));
}

QVariant TResultSet::field(int column) const
{
    if (column < 0 || column >= columnCount())
        throw ZotraError(0, QStringLiteral("Поле номер %1 отсутствует в ответе сервера").arg(column + 1));
    return value(m_current, column);
}
