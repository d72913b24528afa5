#pragma once
#include "NoticeFacts.h"

#include "server/ZotraConnection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// A document as the simulator reads it from the server.
struct RequestRow {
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
    QString keySerial; // the key the server issued to the sender
};

// Where a document stands on its road (see CustomsPath).
struct Progress {
    int step = 0;
    int status = 0;
    QString docId;
    QString envelopeRoot;
    bool answersRequirement = false;
};

// One decision on one document: its new status and numbers, the notices to store and
// deliver, and where it then stands (none: the simulator is done with it).
struct Decision {
    QDateTime at; // when customs decided: the notices' date
    int status = 0;
    QList<Notice> notices;
    QString regNo; // empty: unchanged
    QDateTime regDate;
    QString appNo; // empty: unchanged
    QDateTime appDate;
    std::optional<Progress> progress;
    bool keepProgress = false; // leave the progress as it was (progress is then ignored)
    // A released document's vehicle for the vehicle search: CMR and vehicle number.
    std::optional<std::pair<QString, QString>> vehicle;
};

// The simulator's access to the server, as its administrator.
class SimStore
{
public:
    // customer > 0 limits the simulator to that account's documents.
    explicit SimStore(ZotraConnection &db, int customer = 0) : m_db(db), m_customer(customer) {}

    // Current documents waiting for customs (status 1), oldest first.
    QList<RequestRow> newUploads();
    // Documents the simulator is moving along, still in the status it gave them.
    QList<std::pair<RequestRow, Progress>> documentsUnderway();
    // Documents whose sender asked to revoke them (status 16).
    QList<RequestRow> revocationRequests();
    // The newest stored file of the type (0: the upload, 23: a revocation request); empty when none.
    QByteArray latestFile(int rqId, int fileType);
    // True when customs already sent a requirement (6 or 28) on the document.
    bool hadRequirement(int rqId);

    // Stores the decision all or nothing: notices (one-entry ZIP archives, queued for the
    // sender's inbox), the request's status, numbers and change time, and the progress.
    void record(const RequestRow &request, const Decision &decision);
    // Drops the document's progress.
    void forget(int rqId);

private:
    QList<RequestRow> requests(const QString &where, const ZotraParams &params);
    QList<RequestRow> inStatus(int status);

    ZotraConnection &m_db;
    int m_customer;
};
