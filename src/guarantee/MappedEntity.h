#pragma once
#include "Entity.h"

#include <QList>
#include <variant>

// A GUID-keyed record whose columns are one table of (column, member) pairs: loading and
// storing walk the same table, so a column is named once. Texts are stored with NULL for
// empty, date-times with NULL for the empty date, integers as they are.
template <class Record>
class MappedEntity : public GuidEntity
{
public:
    struct Column {
        const char *name;
        std::variant<QString Record::*, qint32 Record::*, QDateTime Record::*> member;
    };

protected:
    MappedEntity(const QSqlDatabase &db, const QString &tableName, const QString &idField)
        : GuidEntity(db, tableName, idField)
    {
    }

    void loadFields() override
    {
        Record &self = static_cast<Record &>(*this);
        for (const Column &c : Record::columns()) {
            const QString name = QString::fromLatin1(c.name);
            std::visit([&](auto member) { self.*member = readAs(name, self.*member); }, c.member);
        }
    }

    void storeFields() override
    {
        Record &self = static_cast<Record &>(*this);
        for (const Column &c : Record::columns()) {
            const QString name = QString::fromLatin1(c.name);
            std::visit([&](auto member) { storeAs(name, self.*member); }, c.member);
        }
    }

private:
    QString readAs(const QString &name, const QString &) const { return readString(name); }
    qint32 readAs(const QString &name, qint32) const { return readInteger(name); }
    QDateTime readAs(const QString &name, const QDateTime &) const { return readDateTime(name); }
    void storeAs(const QString &name, const QString &value) { saveString(name, value, true); }
    void storeAs(const QString &name, qint32 value) { saveInteger(name, value); }
    void storeAs(const QString &name, const QDateTime &value) { saveDateTime(name, value, true); }
};
