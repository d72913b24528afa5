// Notices that answer the intake and the registration, with their control logs.
#include "NoticeBuilders.h"
#include "SoapNoticeWriter.h"

namespace {

// Gives the four-entry remarks log only when the step is an acceptance with remarks; otherwise the
// control log is passed an empty list.
QList<ControlLogEntry> logOf(const PathStep &step, const NoticeFacts &facts)
{
    return step.withRemarks ? remarksLog(facts) : QList<ControlLogEntry>();
}

// Shared by file types 3 and 27, which differ only in the root element name; the acceptance number
// is derived from office and rqId, and the date and the log are both stamped with now.
QByteArray acceptanceLike(const QString &notice, const PathStep &step, const NoticeFacts &facts)
{
    SoapNoticeWriter w(notice);
    w.text(QStringLiteral("DocumentID"), facts.docId);
    w.text(QStringLiteral("AcceptanceNumber"), CustomsNumbers::acceptanceNumber(facts));
    w.dateTime(QStringLiteral("DateAccepted"), facts.now);
    w.controlLog(facts.now, logOf(step, facts));
    return w.finish();
}

} // namespace

// Rejection takes no step: its single control-log entry, of type "1", repeats the section, field,
// code and text of facts.rejection with an empty sub-code, so the log and the RejectionReason
// group always agree.
QByteArray rejectionNotice(const NoticeFacts &facts)
{
    SoapNoticeWriter w(QStringLiteral("DocumentRejectionNotice"));
    w.text(QStringLiteral("DocumentID"), facts.docId);
    w.dateTime(QStringLiteral("DateRejected"), facts.now);
    w.begin(QStringLiteral("RejectionReason"));
    w.text(QStringLiteral("ReasonCode"), facts.rejection.code);
    w.text(QStringLiteral("Description"), facts.rejection.text);
    w.end();
    w.controlLog(facts.now, {{QStringLiteral("1"), facts.rejection.section, facts.rejection.field,
                              facts.rejection.code, QString(), facts.rejection.text}});
    return w.finish();
}

// Acceptance and review results read alike: a number, a date and the control log.
QByteArray acceptanceNotice(const PathStep &step, const NoticeFacts &facts)
{
    return acceptanceLike(QStringLiteral("DocumentAcceptanceNotice"), step, facts);
}

QByteArray reviewResultsNotice(const PathStep &step, const NoticeFacts &facts)
{
    return acceptanceLike(QStringLiteral("ReviewResultsNotice"), step, facts);
}

// Uses the registration number and date held in facts, set by an earlier registration step, rather
// than deriving them through CustomsNumbers; the control log is still stamped with now.
QByteArray registrationNotice(const PathStep &step, const NoticeFacts &facts)
{
    SoapNoticeWriter w(QStringLiteral("DocumentRegistrationNotice"));
    w.text(QStringLiteral("DocumentID"), facts.docId);
    w.text(QStringLiteral("RegistrationNumber"), facts.registrationNumber);
    w.dateTime(QStringLiteral("DateRegistered"), facts.registrationDate);
    w.controlLog(facts.now, logOf(step, facts));
    return w.finish();
}

QByteArray returnNotice(const PathStep &step, const NoticeFacts &facts)
{
    SoapNoticeWriter w(QStringLiteral("DocumentReturnNotice"));
    w.text(QStringLiteral("DocumentID"), facts.docId);
    w.dateTime(QStringLiteral("DateReturned"), facts.now);
    // The reason names the declarant's outgoing number inside the text.
    w.text(QStringLiteral("ReturnReason"),
           QStringLiteral("Документ %1 возвращен без регистрации: сведения не соответствуют представленным документам")
               .arg(facts.outgoingNumber));
    w.controlLog(facts.now, logOf(step, facts));
    return w.finish();
}
