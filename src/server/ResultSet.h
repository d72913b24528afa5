#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The rows of one answer of the transport server, held in memory. Columns are found by
// position or by name (letter case ignored, as the grids and records name them); one row is
// the current row. Values: integers as qlonglong, texts as QString, date-times as QDateTime,
// binary columns as QByteArray, SQL NULL as a null QVariant.
class ResultSet
{
public:
    ResultSet() = default;
    ResultSet(QStringList columns, QList<QVariantList> rows);

    bool isOpen() const { return m_open; }
    void close();

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const QStringList &columnNames() const { return m_columns; }
    // -1 when there is no such column.
    int columnIndex(const QString &name) const;

    const QVariant &value(int row, int column) const;
    QVariant value(int row, const QString &column) const;

    // The current row: 0 after opening; eof() once moved past the last row (or when empty).
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    void first() { m_current = 0; }
    void next() { ++m_current; }
    bool eof() const { return m_current < 0 || m_current >= rowCount(); }
    // Moves to the first row whose column equals value; false (and no move) when none does.
    bool locate(const QString &column, const QVariant &value);

    // Fields of the current row; an unknown column throws ZotraError.
    // A null value or a position past the last row gives the type's empty value.
    QVariant field(const QString &column) const;
    QVariant field(int column) const;
    QString asString(const QString &column) const { return field(column).toString(); }
    int asInt(const QString &column) const { return field(column).toInt(); }
    QDateTime asDateTime(const QString &column) const { return field(column).toDateTime(); }
    QByteArray asBytes(const QString &column) const { return field(column).toByteArray(); }
    QString asString(int column) const { return field(column).toString(); }
    int asInt(int column) const { return field(column).toInt(); }
    QDateTime asDateTime(int column) const { return field(column).toDateTime(); }
    QByteArray asBytes(int column) const { return field(column).toByteArray(); }
    // The field as a whole number; none for NULL, a text that is no number, or no such row or column.
    std::optional<int> asNumber(int column) const;

private:
    int requireColumn(const QString &name) const;

    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_current = 0;
    bool m_open = false;
};
