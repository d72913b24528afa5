/*
 * Runs one pass of the simulated customs over the documents SimStore lists: documents underway are
 * advanced, revocation requests answered, then new uploads taken in. Each path builds a Decision;
 * decisionFor turns a road step from customsPath into numbers and notices, rejectionOf builds a
 * rejection, and apply hands the decision to SimStore::record and reports a SimEvent. Progress
 * holds the next step's index and the status just set, so a later pass finds the document again
 * only while its status is unchanged.
 */
#include "Simulator.h"

#include "CustomsPath.h"
#include "UploadInspection.h"
#include "server/DocumentStatuses.h"

#include <exception>

namespace {

const QString revocationKind = QStringLiteral("REV");
const QString notRevocable = QStringLiteral("108");

NoticeFacts factsOf(const RequestRow &r, const QString &docId, const QString &envelopeRoot, const QString &kind,
                    const QDateTime &now)
{
    NoticeFacts f;
    f.rqId = r.rqId;
    f.fileGuid = r.fileGuid;
    // An empty docId falls back to the request's stored document GUID.
    f.docId = docId.isEmpty() ? r.docGuid : docId;
    f.kind = kind;
    f.envelopeRoot = envelopeRoot;
    f.outgoingNumber = r.remark;
    f.office = r.office;
    f.now = now;
    f.registrationNumber = r.regNo;
    f.registrationDate = r.regDate;
    return f;
}

// The request's new numbers and the notices of one step.
Decision decisionFor(const PathStep &step, NoticeFacts f)
{
    Decision d;
    d.at = f.now;
    d.status = step.status;
    // The UINP goes into the decision only; f.registrationNumber is untouched, so this step's
    // notices keep the stored registration number.
    if (step.status == DocumentStatus::uinpAssigned) {
        d.regNo = CustomsNumbers::uinp(f);
        d.regDate = f.now;
    } else if (step.status == DocumentStatus::registered
               || (step.status == DocumentStatus::epiRegistered && !step.refusal)) {
        // The new registration number and date also go into f, so the permission number and the
        // notices built below are made from them.
        d.regNo = f.registrationNumber = CustomsNumbers::registrationNumber(f);
        d.regDate = f.registrationDate = f.now;
    }
    // A permission number comes with each permissionIssued step, but with a border permission or a
    // preliminary-information release decision only when the step is not a refusal.
    if (step.status == DocumentStatus::permissionIssued
        || ((step.status == DocumentStatus::borderPermissionIssued || step.status == DocumentStatus::epiReleaseDecided)
            && !step.refusal)) {
        d.appNo = CustomsNumbers::permissionNumber(f);
        d.appDate = f.now;
    }
    // The CMR is "CMR " plus the outgoing number, so remark "A-17" gives "CMR A-17".
    if (step.status == DocumentStatus::permissionIssued)
        d.vehicle = std::pair(QStringLiteral("CMR %1").arg(f.outgoingNumber), CustomsNumbers::vehicleNumber(f));
    // Notices are built after the numbers so they can carry them, in the order the step lists
    // them.
    for (int type : step.notices)
        d.notices.append(buildNotice(type, step, f));
    return d;
}

Decision rejectionOf(NoticeFacts f, const Rejection &rejection)
{
    f.rejection = rejection;
    Decision d;
    d.at = f.now;
    // No progress and keepProgress false, so record drops any progress the document had.
    d.status = DocumentStatus::rejected;
    d.notices.append(buildNotice(NoticeFileType::rejection, {}, f));
    return d;
}

} // namespace

QString SimEvent::describe() const
{
    QStringList types;
    for (int t : notices)
        types << QString::number(t);
    QString line = QStringLiteral("rq %1 %2 %3: ").arg(rqId).arg(kind, outgoingNumber);
    // For rq 7 with notices 3 and 5 the line reads "rq 7 <kind> <outgoing number>: status
    // <status>, notices 3,5"; status 0 prints "not processed" instead.
    line += status > 0 ? QStringLiteral("status %1, notices %2").arg(status).arg(types.join(u','))
                       : QStringLiteral("not processed");
    return note.isEmpty() ? line : line + QStringLiteral(" (") + note + u')';
}

QList<SimEvent> Simulator::runOnce(const QDateTime &now)
{
    QList<SimEvent> events;
    // Documents underway first, so that a document just taken in waits for the next pass.
    for (const auto &[request, progress] : m_store.documentsUnderway())
        events.append(advance(request, progress, now));
    // A document in revocation (status 16) no longer matches its progress status, so it was not
    // also advanced above.
    for (const RequestRow &request : m_store.revocationRequests())
        events.append(revoke(request, now));
    for (const RequestRow &request : m_store.newUploads())
        events.append(takeIn(request, now));
    return events;
}

SimEvent Simulator::apply(const RequestRow &request, const Decision &decision, const QString &kind, const QString &note)
{
    SimEvent event {request.rqId, kind, request.remark, 0, {}, note};
    try {
        // A failed record leaves status 0 and no notices, and its error replaces the note, so the
        // event reads as not processed.
        m_store.record(request, decision);
        event.status = decision.status;
        for (const Notice &n : decision.notices)
            event.notices.append(n.fileType);
    } catch (const std::exception &error) {
        event.note = QString::fromUtf8(error.what());
    }
    return event;
}

SimEvent Simulator::advance(const RequestRow &request, const Progress &progress, const QDateTime &now)
{
    // The road is recomputed from the request on each pass, so progress.step indexes whatever road
    // the current kind, remark and answer flag give.
    const QList<PathStep> path = customsPath(request.rqType, request.remark, progress.answersRequirement);
    if (progress.step >= path.size()) { // its road changed under it: nothing left to do
        m_store.forget(request.rqId);
        // Reports the document's current status with no notices.
        return {request.rqId, request.rqType, request.remark, request.status, {}, QStringLiteral("road done")};
    }
    const PathStep &step = path[progress.step];
    Decision d = decisionFor(step, factsOf(request, progress.docId, progress.envelopeRoot, request.rqType, now));
    // Only a step with another after it gets progress; on a three-step road step 2 gets none, so
    // record forgets the document. The status saved is the one set now, which documentsUnderway
    // matches next pass.
    if (progress.step + 1 < path.size()) {
        Progress next = progress;
        next.step += 1;
        next.status = step.status;
        d.progress = next;
    }
    return apply(request, d, request.rqType);
}

SimEvent Simulator::takeIn(const RequestRow &request, const QDateTime &now)
{
    Intake intake;
    try {
        // File type 0 is the upload.
        intake = inspectUpload(m_store.latestFile(request.rqId, 0), request.rqType, request.keySerial, now);
    } catch (const std::exception &error) {
        // An upload that cannot be inspected is neither recorded nor rejected; the document stays
        // in status 1 and is tried again next pass.
        return {request.rqId, request.rqType, request.remark, 0, {}, QString::fromUtf8(error.what())};
    }
    // A document whose kind was not recognised is rejected under its declared type.
    const QString kind = intake.kind.isEmpty() ? request.rqType : intake.kind;
    const NoticeFacts facts = factsOf(request, intake.documentId, intake.envelopeRoot, kind, now);
    if (!intake.accepted())
        return apply(request, rejectionOf(facts, intake.rejection), kind, intake.rejection.text);

    // The road depends on whether customs already sent a requirement, so a resent document takes
    // the answering road.
    const bool answersRequirement = m_store.hadRequirement(request.rqId);
    const QList<PathStep> path = customsPath(intake.kind, request.remark, answersRequirement);
    Decision d = decisionFor(path.first(), facts);
    // The first step is applied now; progress starts at index 1 with the status that step sets,
    // and a one-step road gets none.
    if (path.size() > 1)
        d.progress = Progress {1, path.first().status, intake.documentId, intake.envelopeRoot, answersRequirement};
    return apply(request, d, kind);
}

// The request (file 23) must be a signed revocation of this very document; a refused one
// puts the document back where it stood (3, the one status the server revokes from).
SimEvent Simulator::revoke(const RequestRow &request, const QDateTime &now)
{
    Intake intake;
    try {
        intake = inspectUpload(m_store.latestFile(request.rqId, NoticeFileType::revocationRequest), revocationKind, request.keySerial, now);
    } catch (const std::exception &error) {
        return {request.rqId, request.rqType, request.remark, 0, {}, QString::fromUtf8(error.what())};
    }
    // Even a validly signed request is refused with code 108 when it names a document other than
    // this request's GUID.
    if (intake.accepted() && intake.revokedDocId != request.docGuid)
        intake.rejection = {notRevocable, QStringLiteral("Запрос на отзыв относится к другому документу"),
                            QStringLiteral("RequestInfo"), QStringLiteral("DocumentID")};
    const NoticeFacts facts = factsOf(request, {}, {}, request.rqType, now);
    if (!intake.accepted()) {
        Decision back = rejectionOf(facts, intake.rejection);
        // A refused revocation goes back to accepted and leaves its progress row untouched instead
        // of dropping it.
        back.status = DocumentStatus::accepted;
        back.keepProgress = true;
        return apply(request, back, request.rqType, QStringLiteral("revocation refused: ") + intake.rejection.text);
    }
    // A granted revocation carries no progress, so record forgets the document.
    return apply(request, decisionFor(revocationStep(), facts), request.rqType, QStringLiteral("revoked"));
}
