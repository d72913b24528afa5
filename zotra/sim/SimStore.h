#pragma once
#include "NoticeFacts.h"

#include "server/ZotraConnection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// A document as the simulator reads it from the server.
struct RequestRow
{
    int rqId = 0;
    int csId = 0;
    int status = 0;
    QString rqType;
    QString remark;
    QString office;
    QString fileGuid;
    QString docGuid;
    QString regNo;
    QDateTime regDate;
    QString keySerial;   // the key the server issued to the sender
};

// Where a document stands on its road (see CustomsPath).
struct Progress
{
    int step = 0;
    int status = 0;
    QString docId;
    QString envelopeRoot;
    bool answersRequirement = false;
};

// One decision on one document: its new status and numbers, the notices to store and
// deliver, and where it then stands (none: the simulator is done with it).
struct Decision
{
    QDateTime at;           // when customs decided: the notices' date
    int status = 0;
    QList<Notice> notices;
    QString regNo;          // empty: unchanged
    QDateTime regDate;
    QString appNo;          // empty: unchanged
    QDateTime appDate;
    std::optional<Progress> progress;
};

// The simulator's access to the server, as its administrator.
class SimStore
{
public:
    // customer > 0 limits the simulator to that account's documents.
    explicit SimStore(ZotraConnection &db, int customer = 0) : db(db), customer(customer) {}

    // Current documents waiting for customs (status 1), oldest first.
    QList<RequestRow> newUploads();
    // Documents the simulator is moving along, still in the status it gave them.
    QList<std::pair<RequestRow, Progress>> documentsUnderway();
    // The stored upload: the newest file of type 0. Empty when there is none.
    QByteArray latestUpload(int rqId);
    // True when customs already sent a requirement (6 or 28) on the document.
    bool hadRequirement(int rqId);
    // The sender's current document with that server identifier.
    std::optional<RequestRow> findDocument(int csId, const QString &docGuid);

    // Stores the decision all or nothing: notices (one-entry ZIP archives, queued for the
    // sender's inbox), the request's status, numbers and change time, and the progress.
    void record(const RequestRow &request, const Decision &decision);
    // Drops the document's progress.
    void forget(int rqId);

private:
    QList<RequestRow> requests(const QString &where, const ZotraParams &params);

    ZotraConnection &db;
    int customer;
};
