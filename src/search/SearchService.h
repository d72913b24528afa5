#pragma once
#include "server/SearchCalls.h"

class Session;

// The server calls of the two searches, each under a busy cursor. Virtual so that the
// searches' decisions can be driven without a server.
class SearchService
{
public:
    explicit SearchService(Session &session) : m_session(session) {}
    virtual ~SearchService() = default;

    virtual QList<EpiRow> getEpiNew(const QString &typed);
    virtual QList<VehicleRow> searchCar(const QString &numberCar);

    // Largest document the settings let the client unpack.
    qint64 maxDocumentSize() const;

private:
    Session &m_session;
};
