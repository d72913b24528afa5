#pragma once
#include "MappedEntity.h"

// A customer or carrier bound to a contract (T_GCUSTOMERS).
class GuaranteeClient : public MappedEntity<GuaranteeClient>
{
public:
    explicit GuaranteeClient(const QSqlDatabase &db);
    static const QList<Column> &columns();

    QString unp; // PC_UNN
    QString inn;
    QString okpo;
    QString name;
    QString address;
    QString bankAcc;
    QString bankMfo;
    QString country;
    QString ctGuid; // the contract the row belongs to
    QString eori;
    qint32 isPrimary = 0;
    qint32 customerId = 0;

protected:
    void readDefaults() override;
};
