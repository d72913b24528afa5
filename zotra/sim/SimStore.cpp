/*
 * Reads and writes the server's tables for the simulator: requests with their customer's key
 * serial, stored files, and the simulator's own progress table in the zotra_admin schema. The
 * three listing queries share one column list decoded by readRequest, and each can be narrowed to
 * one customer through m_customer. record writes a whole Decision inside one transaction: notices
 * into rq_file with a delivery row each, the request's new status and numbers, an optional
 * vehicle_release row, and the progress row, which it replaces, keeps or deletes.
 */
#include "SimStore.h"

#include "document/ZipArchive.h"

namespace {

// readRequest's indices 0 to 10 rely on this column order, and documentsUnderway appends its
// progress columns from index 11, so a column added here shifts both.
const QString requestColumns = QStringLiteral(
    "select r.rq_id, r.cs_id, r.rq_status, r.rq_type, r.rq_remark, r.rq_ptoid, r.rq_fileguid, r.rq_docguid,"
    " r.rq_regno, r.rq_datereg, c.cs_keyserial");

RequestRow readRequest(const ResultSet &rs, int row)
{
    RequestRow r;
    // Columns are read by position, not by name.
    r.rqId = rs.value(row, 0).toInt();
    r.csId = rs.value(row, 1).toInt();
    r.status = rs.value(row, 2).toInt();
    r.rqType = rs.value(row, 3).toString();
    r.remark = rs.value(row, 4).toString();
    r.office = rs.value(row, 5).toString();
    r.fileGuid = rs.value(row, 6).toString();
    r.docGuid = rs.value(row, 7).toString();
    r.regNo = rs.value(row, 8).toString();
    r.regDate = rs.value(row, 9).toDateTime();
    r.keySerial = rs.value(row, 10).toString();
    return r;
}

} // namespace

QList<RequestRow> SimStore::requests(const QString &where, const ZotraParams &params)
{
    const ResultSet rs = m_db.open(requestColumns + where, params);
    QList<RequestRow> rows;
    for (int i = 0; i < rs.rowCount(); ++i)
        rows.append(readRequest(rs, i));
    return rows;
}

QList<RequestRow> SimStore::newUploads() { return inStatus(1); }

QList<RequestRow> SimStore::revocationRequests() { return inStatus(16); }

QList<RequestRow> SimStore::inStatus(int status)
{
    // m_customer is bound twice under two names, one per placeholder; with 0 the first test is
    // true and every customer's documents match.
    return requests(QStringLiteral(" from request r join customer c on c.cs_id = r.cs_id"
                                   " where r.rq_status = :status and r.rq_archived = 0 and (:only = 0 or r.cs_id = :only2)"
                                   " order by r.rq_id"),
                    {{QStringLiteral("status"), status}, {QStringLiteral("only"), m_customer}, {QStringLiteral("only2"), m_customer}});
}

QList<std::pair<RequestRow, Progress>> SimStore::documentsUnderway()
{
    // The join on r.rq_status = p.status keeps only documents still in the status the simulator
    // last gave them; one moved elsewhere, such as into a revocation request, drops out while its
    // progress row remains.
    const ResultSet rs = m_db.open(requestColumns + QStringLiteral(", p.step, p.status, p.doc_id, p.envelope_root, p.answers_requirement"
                                                                   " from zotra_admin.sim_progress p join request r on r.rq_id = p.rq_id join customer c on c.cs_id = r.cs_id"
                                                                   " where r.rq_status = p.status and r.rq_archived = 0 and (:only = 0 or r.cs_id = :only2) order by r.rq_id"),
                                   {{QStringLiteral("only"), m_customer}, {QStringLiteral("only2"), m_customer}});
    QList<std::pair<RequestRow, Progress>> rows;
    for (int i = 0; i < rs.rowCount(); ++i) {
        Progress p;
        p.step = rs.value(i, 11).toInt();
        p.status = rs.value(i, 12).toInt();
        p.docId = rs.value(i, 13).toString();
        p.envelopeRoot = rs.value(i, 14).toString();
        p.answersRequirement = rs.value(i, 15).toInt() != 0;
        rows.append({readRequest(rs, i), p});
    }
    return rows;
}

QByteArray SimStore::latestFile(int rqId, int fileType)
{
    // The highest f_id is taken as the newest file of that type.
    const ResultSet rs = m_db.open(
        QStringLiteral("select f_blob from rq_file where rq_id = :rq and f_type = :type order by f_id desc limit 1"),
        {{QStringLiteral("rq"), rqId}, {QStringLiteral("type"), fileType}});
    return rs.isEmpty() ? QByteArray() : rs.asBytes(0);
}

bool SimStore::hadRequirement(int rqId)
{
    // Any file of type 6 or 28 on the request counts.
    return !m_db.open(QStringLiteral("select 1 from rq_file where rq_id = :rq and f_type in (6, 28) limit 1"),
                      {{QStringLiteral("rq"), rqId}})
                .isEmpty();
}

void SimStore::record(const RequestRow &request, const Decision &decision)
{
    const QVariant rq = request.rqId;
    // One transaction, so that notices, status and progress are stored together or not at all.
    m_db.execute(QStringLiteral("start transaction"));
    try {
        for (const Notice &notice : decision.notices) {
            // Each notice is stored as a one-entry ZIP, and its new f_id, read back in the same
            // call, is queued in delivery for the request's customer.
            const ResultSet id = m_db.open(
                QStringLiteral("insert into rq_file (rq_id, f_type, f_dateof, f_blob) values (:rq, :type, :date, :blob);"
                               "select last_insert_id()"),
                {{QStringLiteral("rq"), rq}, {QStringLiteral("type"), notice.fileType}, {QStringLiteral("date"), decision.at}, {QStringLiteral("blob"), zipSingle(notice.fileName, notice.content)}});
            m_db.execute(QStringLiteral("insert into delivery (cs_id, f_id) values (:cs, :f)"),
                         {{QStringLiteral("cs"), request.csId}, {QStringLiteral("f"), id.asInt(0)}});
        }
        // An empty regNo or appNo leaves the stored number alone, and its date is then bound as
        // null so ifnull keeps the stored date too; a date is never written without its number.
        m_db.execute(QStringLiteral(
                         "update request set rq_status = :status, rq_update = now(3),"
                         " rq_regno = if(:regno = '', rq_regno, :regno2), rq_datereg = ifnull(:regdate, rq_datereg),"
                         " rq_appno = if(:appno = '', rq_appno, :appno2), rq_dateapp = ifnull(:appdate, rq_dateapp)"
                         " where rq_id = :rq"),
                     {{QStringLiteral("status"), decision.status},
                      {QStringLiteral("regno"), decision.regNo},
                      {QStringLiteral("regno2"), decision.regNo},
                      {QStringLiteral("regdate"), decision.regNo.isEmpty() ? QVariant() : QVariant(decision.regDate)},
                      {QStringLiteral("appno"), decision.appNo},
                      {QStringLiteral("appno2"), decision.appNo},
                      {QStringLiteral("appdate"), decision.appNo.isEmpty() ? QVariant() : QVariant(decision.appDate)},
                      {QStringLiteral("rq"), rq}});
        if (decision.vehicle)
            m_db.execute(QStringLiteral("replace into vehicle_release (rq_id, add_cmr, add_transport) values (:rq, :cmr, :car)"),
                         {{QStringLiteral("rq"), rq}, {QStringLiteral("cmr"), decision.vehicle->first}, {QStringLiteral("car"), decision.vehicle->second}});
        // Three cases: a new progress replaces the row, no progress deletes it so the document
        // leaves documentsUnderway, and keepProgress leaves the row as it was whatever progress
        // holds.
        if (decision.progress && !decision.keepProgress) {
            const Progress &p = *decision.progress;
            m_db.execute(QStringLiteral(
                             "replace into zotra_admin.sim_progress (rq_id, step, status, doc_id, envelope_root,"
                             " answers_requirement) values (:rq, :step, :status, :doc, :root, :answers)"),
                         {{QStringLiteral("rq"), rq}, {QStringLiteral("step"), p.step}, {QStringLiteral("status"), p.status}, {QStringLiteral("doc"), p.docId}, {QStringLiteral("root"), p.envelopeRoot}, {QStringLiteral("answers"), p.answersRequirement ? 1 : 0}});
        } else if (!decision.keepProgress) {
            // forget runs on the same connection, so the delete falls inside this transaction.
            forget(request.rqId);
        }
        m_db.execute(QStringLiteral("commit"));
    } catch (...) {
        // Any failure rolls back; an error from the rollback itself is dropped so the original
        // exception is the one rethrown.
        try {
            m_db.execute(QStringLiteral("rollback"));
        } catch (...) {
        }
        throw;
    }
}

void SimStore::forget(int rqId)
{
    m_db.execute(QStringLiteral("delete from zotra_admin.sim_progress where rq_id = :rq"), {{QStringLiteral("rq"), rqId}});
}
