/*
 * Maps a T_GCONTRACTS row, keyed by PCT_GUID, and carries two dependents. The first is the client
 * named by PCT_CLGUID, read each time the contract's fields are loaded. The second is the list of
 * vehicles in T_GAMTS whose PA_CTGUID equals the contract's key, read when the contract is
 * constructed. Saving a contract saves the client and each listed vehicle before the contract's
 * own fields are stored.
 */
#include "GuaranteeContract.h"

#include "LocalDatabaseError.h"

#include <QSqlError>
#include <QSqlQuery>

GuaranteeContract::GuaranteeContract(const QSqlDatabase &db)
    : MappedEntity(db, QStringLiteral("T_GCONTRACTS"), QStringLiteral("PCT_GUID")), client(db)
{
    // Called here because a virtual call made from the base constructor would not reach this
    // override.
    readDefaults();
    // Keys would be made here if new contracts were ever created; none are, so both stay empty.
    assignKey();
    // Links the client to the contract and the contract to the client, using the keys as they
    // stand at this point.
    client.ctGuid = guid;
    clGuid = client.guid;
    // The list is read for the key held at construction.
    loadAmtsList();
}

void GuaranteeContract::readDefaults()
{
    isChanged = 1;
    // Both dates start at today's midnight.
    dateOn = dateOff = QDateTime(QDate::currentDate(), QTime(0, 0));
}

const QList<GuaranteeContract::Column> &GuaranteeContract::columns()
{
    static const QList<Column> list {
        {"PCT_GUID", &GuaranteeContract::guid},
        {"PCT_NOMER", &GuaranteeContract::num},
        {"PCT_AREA", &GuaranteeContract::area},
        {"PCT_CLGUID", &GuaranteeContract::clGuid},
        {"PCT_FIO", &GuaranteeContract::fio},
        {"PCT_PROF", &GuaranteeContract::prof},
        {"PCT_PROFFIO", &GuaranteeContract::profFio},
        {"PCT_DOCNUM", &GuaranteeContract::docNum},
        {"PCT_DOCCOUNTRY", &GuaranteeContract::docCountry},
        {"PCT_CMR", &GuaranteeContract::cmrNum},
        {"PCT_DATEIN", &GuaranteeContract::dateOn},
        {"PCT_DATEOU", &GuaranteeContract::dateOff},
        {"PCT_DOCDATE", &GuaranteeContract::docDate},
        {"PCT_CMRDATE", &GuaranteeContract::cmrDate},
        {"PCT_STATUS", &GuaranteeContract::status},
        {"PCT_ISCHANGED", &GuaranteeContract::isChanged},
        {"PCT_ISOWN", &GuaranteeContract::isOwn},
        {"PCT_CTID", &GuaranteeContract::contractId},
        {"PCT_SUMM", &GuaranteeContract::summ},
        {"PCT_TYPE", &GuaranteeContract::ctType},
    };
    return list;
}

void GuaranteeContract::loadFields()
{
    MappedEntity::loadFields();
    // With no client key, the client keeps its defaults.
    if (!clGuid.isEmpty())
        client.read(clGuid);
}

void GuaranteeContract::storeFields()
{
    // The dependents are written first. If one of them throws, the contract's own row is not
    // written.
    client.save();
    for (const auto &vehicle : amtsList)
        vehicle->save();
    MappedEntity::storeFields();
}

void GuaranteeContract::loadAmtsList()
{
    amtsList.clear();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT * FROM T_GAMTS where PA_CTGUID = :p1")))
        throw LocalDatabaseError(query.lastError().text());
    query.bindValue(0, guid);
    if (!query.exec())
        throw LocalDatabaseError(query.lastError().text());
    // The keys are all collected before any vehicle is read, so the list query is finished before
    // each vehicle runs its own query on the same connection.
    QStringList keys;
    while (query.next())
        keys << query.value(QStringLiteral("PA_GUID")).toString();
    for (const QString &key : keys) {
        auto vehicle = std::make_unique<GuaranteeVehicle>(m_db);
        vehicle->read(key);
        // A vehicle is listed even when its row was not found, in which case its state stays 0.
        amtsList.push_back(std::move(vehicle));
    }
}

GuaranteeVehicle *GuaranteeContract::getAmts(const QString &wanted) const
{
    // Matches on the caller's tag rather than on a stored column. The first match is returned, and
    // null when none matches.
    for (const auto &vehicle : amtsList)
        if (vehicle->tag == wanted)
            return vehicle.get();
    return nullptr;
}
