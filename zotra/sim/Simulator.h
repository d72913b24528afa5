#pragma once
#include "SimStore.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What one pass did to one document, for the simulator's output.
struct SimEvent {
    int rqId = 0;
    QString kind;
    QString outgoingNumber;
    int status = 0; // 0 when the document could not be processed
    QList<int> notices;
    QString note; // the rejection reason or the error

    QString describe() const;
};

// Customs at work: each pass moves every document underway one step along its road, answers
// the revocation requests (status 16), then takes in every new upload (verify, then reject,
// or accept and start the road).
class Simulator
{
public:
    // customer > 0: only that account's documents (tests share one server).
    explicit Simulator(ZotraConnection &db, int customer = 0) : m_store(db, customer) {}

    QList<SimEvent> runOnce(const QDateTime &now = QDateTime::currentDateTime());

private:
    SimEvent advance(const RequestRow &request, const Progress &progress, const QDateTime &now);
    SimEvent takeIn(const RequestRow &request, const QDateTime &now);
    SimEvent revoke(const RequestRow &request, const QDateTime &now);
    SimEvent apply(const RequestRow &request, const Decision &decision, const QString &kind, const QString &note = {});

    SimStore m_store;
};
