#pragma once
#include "GuaranteeClient.h"
#include "GuaranteeVehicle.h"

#include <memory>
#include <vector>

// A guarantee contract (T_GCONTRACTS) with its own client record and the vehicles registered
// under it; the contract owns both.
class GuaranteeContract : public MappedEntity<GuaranteeContract>
{
public:
    explicit GuaranteeContract(const QSqlDatabase &db);
    static const QList<Column> &columns();

    QString num;
    QString area;
    QString clGuid; // the contract's client
    QString fio;
    QString prof;
    QString profFio;
    QString docNum;
    QString docCountry;
    QString cmrNum;
    QDateTime dateOn;
    QDateTime dateOff;
    QDateTime docDate;
    QDateTime cmrDate;
    qint32 status = 0;
    qint32 isChanged = 0;
    qint32 isOwn = 0;
    qint32 contractId = 0;
    qint32 summ = 0; // maximum guarantee amount in euros
    qint32 ctType = 0;

    GuaranteeClient client;
    std::vector<std::unique_ptr<GuaranteeVehicle>> amtsList;

    // Rebuilds amtsList with the vehicles of the current guid, in the database's order.
    void loadAmtsList();
    // The first vehicle of amtsList with this tag; nullptr when none has it.
    GuaranteeVehicle *getAmts(const QString &tag) const;

protected:
    void readDefaults() override;
    // The contract's columns, then its client when it names one (amtsList is not reloaded).
    void loadFields() override;
    // The client and each vehicle are saved first, then the contract's own columns.
    void storeFields() override;
};
