/*
 * Each search call builds a SearchCalls on the session for one request, under a busy cursor.
 */
#include "SearchService.h"

#include "platform/BusyCursor.h"
#include "server/Session.h"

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

qint64 SearchService::maxDocumentSize() const
{
    return m_session.setup.maxDocumentSize;
}
