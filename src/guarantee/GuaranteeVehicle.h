#pragma once
#include "MappedEntity.h"

// A vehicle registered under a contract (T_GAMTS): a tractor (kind 0) or a trailer (kind 1).
class GuaranteeVehicle : public MappedEntity<GuaranteeVehicle>
{
public:
    explicit GuaranteeVehicle(const QSqlDatabase &db);
    static const QList<Column> &columns();

    QString vin;
    QString mark;
    QString regNum;
    QString ctGuid; // the contract
    QString csGuid; // the customer or carrier the vehicle belongs to
    QString kindDoc;
    QString numDoc;
    QDateTime dateDoc;
    QString insName;
    QString insForm;
    QDateTime insDateOff; // end of the insurance policy
    qint32 insLimit = 0;
    qint32 status = 0;
    qint32 kind = 0;
};
