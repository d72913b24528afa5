#pragma once
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <utility>

// One row of one table of the local database, identified by an integer key. A record class
// names its table and key column and copies its fields to and from the current row; reading by
// key, the choice between insert and update, NULL handling and the transaction live here.
// The date-times of the records use a null QDateTime as their empty date, read from and
// written to the database as NULL.
class Entity
{
public:
    Entity(const QSqlDatabase &db, const QString &tableName, const QString &idField);
    virtual ~Entity() = default;
    Entity(const Entity &) = delete;
    Entity &operator=(const Entity &) = delete;

    qint32 id = 0; // 0: no key yet
    int state = 0; // 1 once the row is known to exist (found by read or written by save)
    QString tag;   // a caller's label, not stored

    const QString &tableName() const { return m_tableName; }
    const QString &idField() const { return m_idField; }

    // Loads the row with this key if there is one; otherwise the fields keep their values.
    void read(qint32 key);
    // Updates the row of the current key when the database holds one (only the changed columns),
    // otherwise inserts it; throws LocalDatabaseError when the database refuses.
    virtual void save();
    // save, then commit; the connection stays in a transaction.
    void saveAndCommit();
    // Rolls back what was not committed; the connection stays in a transaction.
    void cancel();

    // The statement that selects one row by key.
    virtual QString selectSql() const;

protected:
    // The fields' values for a new record; called by a record's constructor.
    virtual void readDefaults() {}
    virtual void loadFields() = 0;
    virtual void storeFields() = 0;
    // Gives a new record its key; no record kind makes keys here.
    virtual void assignKey() {}
    virtual QVariant keyValue() const;
    virtual bool hasKey() const { return id != 0; }
    // Reopens the row of the current key; true when there is one.
    bool openRecord();

    // The current row's fields.
    QString readString(const QString &field) const;     // NULL: empty
    QDateTime readDateTime(const QString &field) const; // NULL: the empty date
    double readDouble(const QString &field) const;
    qint64 readCurrency(const QString &field) const; // in 1/10000 of the unit
    qint32 readInteger(const QString &field) const;  // NULL: 0
    // The row being written; empty texts and empty dates become NULL when nullable.
    void saveString(const QString &field, const QString &value, bool isNullable);
    void saveDateTime(const QString &field, const QDateTime &value, bool isNullable);
    void saveDouble(const QString &field, double value);
    void saveCurrency(const QString &field, qint64 value);
    void saveInteger(const QString &field, qint32 value);
    // A variant holding the date, or NULL for the empty date.
    static QVariant getDate(const QDateTime &value);

    QSqlDatabase m_db;

private:
    void write(bool exists);

    QString m_tableName;
    QString m_idField;
    QSqlRecord m_row;
    QList<std::pair<QString, QVariant>> m_written;
};

// A row identified by a text key (a GUID in text form).
class GuidEntity : public Entity
{
public:
    using Entity::Entity;
    using Entity::read;

    QString guid; // empty: no key yet

    void read(const QString &key);

protected:
    QVariant keyValue() const override;
    bool hasKey() const override { return !guid.isEmpty(); }
};

// The date written for the empty date where NULL is not wanted, and read back as the empty date:
// the first day Firebird can hold (the day count -700000 lies before it).
QDateTime emptyDateStoredValue();
