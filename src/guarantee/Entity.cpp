/*
 * Reads and writes one table row through Qt SQL on behalf of a record class. openRecord selects
 * the row by keyValue and keeps it in m_row, from which read lets the record copy its fields with
 * the read helpers. save lets the record queue column values into m_written with the save helpers,
 * and write turns that queue into an INSERT or into an UPDATE of only the columns that differ from
 * m_row. save reopens the row both before and after writing, so the next comparison is made
 * against what the database holds. A failed prepare or exec throws LocalDatabaseError with the
 * driver's text.
 */
#include "Entity.h"

#include "LocalDatabase.h"
#include "LocalDatabaseError.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QStringList>

namespace {

[[noreturn]] void fail(const QSqlQuery &query)
{
    throw LocalDatabaseError(query.lastError().text());
}

// Decides whether a queued value equals the stored one, so that write can leave unchanged columns
// out of an UPDATE. Two NULLs are equal, and NULL never equals a value. Otherwise the new value's
// type picks the comparison. For example, a double 12.5 is compared as a double, and an integer 5
// equals a stored 5 whatever numeric type the driver returned.
bool sameValue(const QVariant &stored, const QVariant &value)
{
    if (stored.isNull() || value.isNull())
        return stored.isNull() == value.isNull();
    if (value.metaType().id() == QMetaType::QDateTime)
        return stored.toDateTime() == value.toDateTime();
    if (value.metaType().id() == QMetaType::QString)
        return stored.toString() == value.toString();
    if (value.metaType().id() == QMetaType::Double)
        return stored.toDouble() == value.toDouble();
    return stored.toLongLong() == value.toLongLong();
}

} // namespace

QDateTime emptyDateStoredValue()
{
    // Midnight of 1 January of year 1.
    return QDateTime(QDate(1, 1, 1), QTime(0, 0));
}

Entity::Entity(const QSqlDatabase &db, const QString &tableName, const QString &idField)
    : m_db(db), m_tableName(tableName), m_idField(idField)
{
}

QString Entity::selectSql() const
{
    // The :p1 placeholder is bound by position 0 in openRecord.
    return QStringLiteral("SELECT * FROM ") + m_tableName + QStringLiteral(" WHERE ") + m_idField
           + QStringLiteral(" = :p1");
}

QVariant Entity::keyValue() const
{
    return id;
}

bool Entity::openRecord()
{
    QSqlQuery query(m_db);
    // Forward-only is enough, because only the first row is read.
    query.setForwardOnly(true);
    if (!query.prepare(selectSql()))
        fail(query);
    query.bindValue(0, keyValue());
    if (!query.exec())
        fail(query);
    if (!query.next()) {
        // No row leaves an empty record, so the read helpers find no values.
        m_row = QSqlRecord();
        return false;
    }
    m_row = query.record();
    return true;
}

void Entity::read(qint32 key)
{
    id = key;
    // When no row is found, loadFields is not called and state is left as it was.
    if (openRecord()) {
        loadFields();
        state = 1;
    }
}

void GuidEntity::read(const QString &key)
{
    guid = key;
    if (openRecord()) {
        loadFields();
        state = 1;
    }
}

QVariant GuidEntity::keyValue() const
{
    return guid;
}

void Entity::save()
{
    // Refreshes m_row, which write compares against, and decides between insert and update.
    const bool exists = openRecord();
    if (!exists && !hasKey())
        assignKey();
    // storeFields appends, so the queue of the previous save must be emptied first.
    m_written.clear();
    storeFields();
    write(exists);
    state = 1;
    // Without this, the next save would compare against the row as it was before this write.
    openRecord(); // the row as stored, for the next save
}

void Entity::write(bool exists)
{
    QStringList columns;
    QVariantList values;
    const QVariant key = keyValue();
    for (const auto &[field, value] : m_written) {
        // Case-insensitive, so a record that queues its own key column under a different case is
        // still skipped.
        if (field.compare(m_idField, Qt::CaseInsensitive) == 0)
            continue; // the key is written once, below
        if (exists && sameValue(m_row.value(field), value))
            continue; // only what changed
        columns << field;
        values << value;
    }
    QString sql;
    if (exists) {
        // Nothing changed, so no statement is run.
        if (columns.isEmpty())
            return;
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE ") + m_tableName + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
              + QStringLiteral(" WHERE ") + m_idField + QStringLiteral(" = ?");
        // The key comes last, to match the WHERE placeholder. For example, if only NAME changed
        // the statement is "UPDATE t SET NAME = ? WHERE K = ?" with the values [name, key].
        values << key;
    } else {
        // On insert the key column comes first. For example, a queue of NAME and AREA gives
        // "INSERT INTO t (K, NAME, AREA) VALUES (?, ?, ?)".
        columns.prepend(m_idField);
        values.prepend(key);
        sql = QStringLiteral("INSERT INTO ") + m_tableName + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
              + QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))
              + QStringLiteral(")");
    }
    QSqlQuery query(m_db);
    if (!query.prepare(sql))
        fail(query);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        fail(query);
}

void Entity::saveAndCommit()
{
    save();
    commitRetaining(m_db);
}

void Entity::cancel()
{
    rollbackRetaining(m_db);
}

QString Entity::readString(const QString &field) const
{
    const QVariant v = m_row.value(field);
    // A NULL field gives a null QString.
    return v.isNull() ? QString() : v.toString();
}

QDateTime Entity::readDateTime(const QString &field) const
{
    const QVariant v = m_row.value(field);
    if (v.isNull())
        return {};
    // DATE columns arrive as QDate and are taken at midnight. The stored empty date, 0001-01-01
    // 00:00, comes back as a null QDateTime.
    const QDateTime value = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    return value == emptyDateStoredValue() ? QDateTime() : value;
}

double Entity::readDouble(const QString &field) const
{
    return m_row.value(field).toDouble();
}

qint64 Entity::readCurrency(const QString &field) const
{
    // Rounded rather than truncated, so 12.3456 gives 123456 even when the product comes out as
    // 123455.9999.
    return qRound64(m_row.value(field).toDouble() * 10000.0);
}

qint32 Entity::readInteger(const QString &field) const
{
    return m_row.value(field).toInt();
}

void Entity::saveString(const QString &field, const QString &value, bool isNullable)
{
    // isEmpty also holds for a null string. A typed null variant is queued, so the column is
    // written as NULL.
    if (value.isEmpty() && isNullable)
        m_written.append({field, QVariant(QMetaType::fromType<QString>())});
    else
        m_written.append({field, value.isNull() ? QStringLiteral("") : value});
}

void Entity::saveDateTime(const QString &field, const QDateTime &value, bool isNullable)
{
    if (!value.isValid() && isNullable)
        m_written.append({field, QVariant(QMetaType::fromType<QDateTime>())});
    else
        m_written.append({field, value.isValid() ? value : emptyDateStoredValue()});
}

void Entity::saveDouble(const QString &field, double value)
{
    m_written.append({field, value});
}

void Entity::saveCurrency(const QString &field, qint64 value)
{
    // 123456 is written as 12.3456.
    m_written.append({field, double(value) / 10000.0});
}

void Entity::saveInteger(const QString &field, qint32 value)
{
    m_written.append({field, value});
}

QVariant Entity::getDate(const QDateTime &value)
{
    return value.isValid() ? QVariant(value) : QVariant(QMetaType::fromType<QDateTime>());
}
