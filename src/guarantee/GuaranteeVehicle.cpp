/*
 * Maps each T_GAMTS column to one member of GuaranteeVehicle, so MappedEntity loads and stores a
 * vehicle by walking this one table.
 */
#include "GuaranteeVehicle.h"

// The empty dates of a new record are the null QDateTime the members start with.
GuaranteeVehicle::GuaranteeVehicle(const QSqlDatabase &db)
    : MappedEntity(db, QStringLiteral("T_GAMTS"), QStringLiteral("PA_GUID"))
{
    readDefaults();
}

const QList<GuaranteeVehicle::Column> &GuaranteeVehicle::columns()
{
    // The static list is built on the first call and shared by every vehicle. A member without an
    // entry here is neither loaded nor stored.
    static const QList<Column> list {
        {"PA_GUID", &GuaranteeVehicle::guid},
        {"PA_VIN", &GuaranteeVehicle::vin},
        {"PA_MARK", &GuaranteeVehicle::mark},
        {"PA_REGNO", &GuaranteeVehicle::regNum},
        {"PA_CTGUID", &GuaranteeVehicle::ctGuid},
        {"PA_CSGUID", &GuaranteeVehicle::csGuid},
        {"PA_KINDDOC", &GuaranteeVehicle::kindDoc},
        {"PA_NUMDOC", &GuaranteeVehicle::numDoc},
        {"PA_DATEDOC", &GuaranteeVehicle::dateDoc},
        {"PA_INSNAME", &GuaranteeVehicle::insName},
        {"PA_INSFORM", &GuaranteeVehicle::insForm},
        {"PA_INSDATEOFF", &GuaranteeVehicle::insDateOff},
        {"PA_INSLIMIT", &GuaranteeVehicle::insLimit},
        {"PA_STATUS", &GuaranteeVehicle::status},
        {"PA_KIND", &GuaranteeVehicle::kind},
    };
    return list;
}
