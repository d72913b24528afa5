#include "SearchService.h"

#include "platform/BusyCursor.h"

QList<EpiRow> SearchService::getEpiNew(const QString &typed)
{
    BusyCursor busy;
    return SearchCalls(m_session).getEpiNew(typed);
}

QList<VehicleRow> SearchService::searchCar(const QString &numberCar)
{
    BusyCursor busy;
    return SearchCalls(m_session).searchCar(numberCar);
}
