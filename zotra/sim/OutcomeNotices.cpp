// Notices that end a document's road or ask something of the declarant.
#include "NoticeBuilders.h"
#include "SoapNoticeWriter.h"

namespace {

// Common shape of the refusal and abort notices: the document id, one date element named by the
// caller and stamped with now, and one reason text.
QByteArray reasoned(const QString &notice, const NoticeFacts &f, const QString &dateName, const QString &reasonName,
                    const QString &reason)
{
    SoapNoticeWriter w(notice);
    w.text(QStringLiteral("DocumentID"), f.docId);
    w.dateTime(dateName, f.now);
    w.text(reasonName, reason);
    return w.finish();
}

} // namespace

QByteArray requirementNotice(const NoticeFacts &f)
{
    SoapNoticeWriter w(QStringLiteral("DocumentRequirementNotice"));
    w.text(QStringLiteral("DocumentID"), f.docId);
    w.dateTime(QStringLiteral("DateIssued"), f.now);
    // The deadline to answer is three days after the notice.
    w.dateTime(QStringLiteral("ExpirationDate"), f.now.addDays(3));
    w.text(QStringLiteral("RequirementText"),
           QStringLiteral("Представить документы, подтверждающие таможенную стоимость товаров по документу %1:\n"
                          "1. Договор поставки с приложениями.\n2. Счет-фактуру (инвойс).")
               .arg(f.outgoingNumber));
    return w.finish();
}

QByteArray requirementNotice28(const NoticeFacts &f)
{
    // Unlike type 6, this form puts a reason group with code "28" before the dates and carries no
    // free requirement text; the deadline is likewise three days.
    SoapNoticeWriter w(QStringLiteral("DocumentRequirementNotice"));
    w.text(QStringLiteral("DocumentID"), f.docId);
    w.begin(QStringLiteral("RequirementReason"));
    w.text(QStringLiteral("ReasonCode"), QStringLiteral("28"));
    w.text(QStringLiteral("Description"), QStringLiteral("Требование о представлении сведений"));
    w.end();
    w.dateTime(QStringLiteral("DateRequirement"), f.now);
    w.dateTime(QStringLiteral("ExpirationDate"), f.now.addDays(3));
    return w.finish();
}

QByteArray refusalNotice(const NoticeFacts &f)
{
    return reasoned(QStringLiteral("DocumentRefusalNotice"), f, QStringLiteral("DateRefused"),
                    QStringLiteral("RefusalReason"),
                    QStringLiteral("Не соблюдены условия выпуска товаров: не уплачены таможенные платежи"));
}

QByteArray faultNotice(const NoticeFacts &f)
{
    // Built by SoapNoticeWriter::fault instead of a notice writer, so it carries no DocumentID;
    // the code is the request id, e.g. "ERR-42" for rqId 42.
    return SoapNoticeWriter::fault(QStringLiteral("ERR-%1").arg(f.rqId),
                                   QStringLiteral("Ошибка обработки документа %1 в информационной системе таможенного органа")
                                       .arg(f.outgoingNumber));
}

QByteArray missingDocumentNotice(const NoticeFacts &f)
{
    SoapNoticeWriter w(QStringLiteral("DocumentMissingNotice"));
    w.text(QStringLiteral("DocumentID"), f.docId);
    w.dateTime(QStringLiteral("DateRejected"), f.now);
    w.text(QStringLiteral("RejectionReason"), QStringLiteral("Не представлен документ, подтверждающий соблюдение запретов и ограничений"));
    w.begin(QStringLiteral("MissingDocumentInfo"));
    w.text(QStringLiteral("DocumentType"), QStringLiteral("01191"));
    // The number is the unpadded request id: rqId 42 gives "СТ-42".
    w.text(QStringLiteral("Number"), QStringLiteral("СТ-%1").arg(f.rqId));
    w.end();
    return w.finish();
}

QByteArray nonEntryNotice(const NoticeFacts &f)
{
    SoapNoticeWriter w(QStringLiteral("DocumentNonEntryNotice"));
    w.text(QStringLiteral("DocumentID"), f.docId);
    // The expected date is one day before now, so the document always appears to have come too
    // late.
    w.dateTime(QStringLiteral("MaxExpectedDate"), f.now.addDays(-1));
    w.begin(QStringLiteral("NonEntryReason"));
    w.text(QStringLiteral("ReasonCode"), QStringLiteral("11"));
    w.text(QStringLiteral("Description"), QStringLiteral("Документ подан после истечения установленного срока"));
    w.end();
    return w.finish();
}

QByteArray abortNotice(const NoticeFacts &f)
{
    return reasoned(QStringLiteral("DocumentAbortNotice"), f, QStringLiteral("DateAborted"), QStringLiteral("AbortReason"),
                    QStringLiteral("Оформление прервано по заявлению декларанта"));
}

QByteArray cancellationNotice(const NoticeFacts &f)
{
    SoapNoticeWriter w(QStringLiteral("DocumentCancellationNotice"));
    w.text(QStringLiteral("DocumentID"), f.docId);
    w.dateTime(QStringLiteral("DateCancelled"), f.now);
    // Cites the registration number once a registration step has set one; before that, the
    // acceptance number derived from office and rqId, e.g. "10005/П0000042".
    w.text(QStringLiteral("CancelledNumber"),
           f.registrationNumber.isEmpty() ? CustomsNumbers::acceptanceNumber(f) : f.registrationNumber);
    return w.finish();
}
