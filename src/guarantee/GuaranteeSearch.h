#pragma once
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The pick-lists of the guarantee dialog: contracts with their carriers, and a contract's
// vehicles. Each runs one fixed statement with bound parameters on the caller's connection.
namespace GuaranteeSearch {

// The longest search text. Each pattern is cast to VARCHAR(256) (the text and two "%"):
// without the cast the engine types it as the column it is compared with (PC_UNN and PA_REGNO
// hold 20 characters) and refuses a longer text.
inline constexpr int maxSearchLength = 254;

// The contract types the carrier selection admits besides contractType 1.
inline constexpr const char *carrierContractTypes = "3, 6, 7, 35, 36, 46, 47, 48, 49, 65, 66";

// One line of the contract list: a contract with one of its carriers.
struct ContractLine {
    QString contractGuid; // PCT_GUID
    QString carrierGuid;  // PC_GUID
    QString number;       // PCT_NOMER
    QDateTime date;       // PCT_DATEIN
    QString unp;          // PC_UNN
    QString name;         // PC_NAME
    qint32 summ = 0;      // PCT_SUMM
    QString area;         // PCT_AREA
};

struct VehicleRow {
    QString guid; // PA_GUID
    QString regNo;
    QString mark;
    QString vin;
    QString insName;
    QString insForm;
    QDateTime insDateOff; // null when the database holds none
    qint32 insLimit = 0;
};

// Contracts in force whose number or customer name contains text in any case, or whose
// taxpayer number starts with text as typed; of type contractType or one of typeList (integers
// separated by commas; anything else throws LocalDatabaseError). now is the end-of-validity bound.
QList<ContractLine> findContracts(const QSqlDatabase &db, const QString &text, int contractType,
                                  const QString &typeList, const QDateTime &now);
// The vehicles with status 0 of a contract that belong to one carrier, of both kinds.
QList<VehicleRow> carrierVehicles(const QSqlDatabase &db, const QString &contractGuid, const QString &carrierGuid);
// The vehicles with status 0 of a contract and kind (0 tractor, 1 trailer) whose registration
// number contains text as typed, ordered by registration number.
QList<VehicleRow> findVehicles(const QSqlDatabase &db, const QString &contractGuid, int kind, const QString &text);

// A policy that ended before today is shown in light red; a row without an end date is not.
bool policyExpired(const QDateTime &insDateOff, const QDate &today);

// The captions over the lists after a search.
QString contractCountCaption(int count);
QString vehicleCountCaption(int count);

} // namespace GuaranteeSearch
