/*
 * Implements the in-memory answer grid. Lookups by name scan the column names without regard to
 * case, and an unknown name throws ZotraError. An out-of-range position yields a null value.
 */
#include "ResultSet.h"

#include <limits>

#include "ZotraError.h"

ResultSet::ResultSet(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)), m_open(true)
{
}

// Assigning a default-constructed set drops the columns and rows, resets the current row to 0 and
// marks the set closed.
void ResultSet::close()
{
    *this = ResultSet();
}

int ResultSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ResultSet::requireColumn(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw ZotraError(0, QStringLiteral("Поле \"%1\" не найдено в ответе сервера").arg(name));
    return i;
}

const QVariant &ResultSet::value(int row, int column) const
{
    // A function-local static lets the returned reference outlive the call for any bad row or
    // column.
    static const QVariant none;
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return none;
    return m_rows[row][column];
}

QVariant ResultSet::value(int row, const QString &column) const
{
    return value(row, requireColumn(column));
}

void ResultSet::setCurrentRow(int row)
{
    // There is no range check: a row outside the grid makes eof() true and every field null.
    m_current = row;
}

bool ResultSet::locate(const QString &column, const QVariant &v)
{
    const int c = requireColumn(column);
    for (int r = 0; r < rowCount(); ++r) {
        if (m_rows[r][c] == v) {
            m_current = r;
            return true;
        }
    }
    return false;
}

QVariant ResultSet::field(const QString &column) const
{
    return value(m_current, requireColumn(column));
}

QVariant ResultSet::field(int column) const
{
    // Unlike the name lookups, a bad position throws; the message counts columns from 1, so column
    // 0 is reported as 1.
    if (column < 0 || column >= columnCount())
        throw ZotraError(0, QStringLiteral("Поле номер %1 отсутствует в ответе сервера").arg(column + 1));
    return value(m_current, column);
}

std::optional<int> ResultSet::asNumber(int column) const
{
    const QVariant &v = value(m_current, column);
    bool ok = false;
    // Read wide and checked: a value beyond 32 bits must not wrap into a valid code (2^32 into 0).
    const qlonglong number = v.isNull() ? 0 : v.toLongLong(&ok);
    // NULL skips the conversion and leaves ok false, so it also returns none.
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}
