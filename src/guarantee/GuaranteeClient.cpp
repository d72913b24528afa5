/*
 * Maps T_GCUSTOMERS rows, keyed by PC_GUID, onto a GuaranteeClient's fields through a fixed column
 * list. New records start as primary.
 */
#include "GuaranteeClient.h"

GuaranteeClient::GuaranteeClient(const QSqlDatabase &db)
    : MappedEntity(db, QStringLiteral("T_GCUSTOMERS"), QStringLiteral("PC_GUID"))
{
    // Called here because a virtual call made from the base constructor would not reach this
    // override.
    readDefaults();
}

void GuaranteeClient::readDefaults()
{
    isPrimary = 1;
}

// PC_STATUS is left out: only the contract search reads it.
const QList<GuaranteeClient::Column> &GuaranteeClient::columns()
{
    // Built once, on the first call. Each entry pairs a column with the member it maps to.
    static const QList<Column> list {
        {"PC_GUID", &GuaranteeClient::guid},
        {"PC_UNN", &GuaranteeClient::unp},
        {"PC_INN", &GuaranteeClient::inn},
        {"PC_OKPO", &GuaranteeClient::okpo},
        {"PC_NAME", &GuaranteeClient::name},
        {"PC_ADRES", &GuaranteeClient::address},
        {"PC_BANKACC", &GuaranteeClient::bankAcc},
        {"PC_BANKMFO", &GuaranteeClient::bankMfo},
        {"PC_COUNTRY", &GuaranteeClient::country},
        {"PC_CTGUID", &GuaranteeClient::ctGuid},
        {"PC_EORI", &GuaranteeClient::eori},
        {"PC_ISPRIMARY", &GuaranteeClient::isPrimary},
        {"PC_CLID", &GuaranteeClient::customerId},
    };
    return list;
}
