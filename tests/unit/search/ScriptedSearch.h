/*
 * Stands in for the search server calls. Each override appends the call name and its argument to
 * asked, runs fails when it is set so a test can throw from inside the call, then returns the
 * preset table.
 */
#pragma once
#include "search/SearchService.h"
#include "server/Session.h"

#include <QStringList>
#include <functional>

// The searches' server side answered from the test's tables; the calls are recorded.
class ScriptedSearch : public SearchService
{
public:
    using SearchService::SearchService;

    QList<EpiRow> epiRows;
    QList<VehicleRow> vehicleRows;
    std::function<void()> fails;
    QStringList asked;

    QList<EpiRow> getEpiNew(const QString &typed) override
    {
        asked << QStringLiteral("getEpiNew ") + typed;
        if (fails)
            fails();
        return epiRows;
    }
    QList<VehicleRow> searchCar(const QString &numberCar) override
    {
        asked << QStringLiteral("searchCar [") + numberCar + QLatin1Char(']');
        if (fails)
            fails();
        return vehicleRows;
    }
};
