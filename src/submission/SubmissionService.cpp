/*
 * Carries out the sending's server calls for SubmissionService, each on a SubmissionCalls built
 * over the session for that one call and wrapped in busy() for the cursor. The uploads share
 * signAndSend: it signs the Document, marks the signed step for FaultStep, then hands the archive
 * to the upload's lambda, which builds uploadInfo from the document. Signing uses the library when
 * the setup's useCryptoXML is set. The exception is updateEpiDocument, which always uses
 * signDocument with the service's prompts.
 */
#include "SubmissionService.h"

#include "document/Document.h"
#include "platform/BusyCursor.h"
#include "platform/FaultStep.h"

namespace {

// One blocking server call, with the busy cursor for its span.
template <typename Call>
auto busy(Call call)
{
    // The cursor is a local, so it is destroyed only after call() has returned or thrown.
    BusyCursor cursor;
    return call();
}

} // namespace

void SubmissionService::readPermissions()
{
    // Permissions are read by the session itself rather than through a SubmissionCalls.
    busy([&] { session.readPermissions(); });
}

CustomsOfficeList SubmissionService::getPtoList(const QString &docType, const QString &ptoDef)
{
    // A SubmissionCalls is made from the session for each call; nothing of it is kept between
    // calls.
    return busy([&] { return SubmissionCalls(session).getPtoList(docType, ptoDef); });
}

FileGuidCheck SubmissionService::checkFileGuid(const QString &fileGuid)
{
    return busy([&] { return SubmissionCalls(session).checkFileGuid(fileGuid); });
}

bool SubmissionService::checkUnpList(const QString &docGuid, const QString &unpList)
{
    return busy([&] { return SubmissionCalls(session).checkUnpList(docGuid, unpList); });
}

QString SubmissionService::getGuaranteeId(const QString &certRegNum)
{
    return busy([&] { return SubmissionCalls(session).getGuaranteeId(certRegNum); });
}

QString SubmissionService::getGuaranteeIdClient(const QString &certRegNum)
{
    return busy([&] { return SubmissionCalls(session).getGuaranteeIdClient(certRegNum); });
}

bool SubmissionService::isIgnoreTransport(const QString &docNumber)
{
    return busy([&] { return SubmissionCalls(session).isIgnoreTransport(docNumber); });
}

QList<DeclarationRow> SubmissionService::getDTList(const QString &searchText)
{
    return busy([&] { return SubmissionCalls(session).getDTList(searchText); });
}

RequestInfo SubmissionService::getRQInfo(int rqId)
{
    return busy([&] { return SubmissionCalls(session).getRQInfo(rqId); });
}

std::optional<QByteArray> SubmissionService::getEpiBlob(int rqId)
{
    return busy([&] { return SubmissionCalls(session).getEpiBlob(rqId); });
}

ResultStatus SubmissionService::sendNewDocument(Document &document)
{
    return signAndSend(document, session.setup.useCryptoXML, [&](const QByteArray &archive) {
        return SubmissionCalls(session).sendNewDocument(uploadInfo(document), archive);
    });
}

ResultStatus SubmissionService::replaceDocument(Document &document)
{
    return signAndSend(document, session.setup.useCryptoXML, [&](const QByteArray &archive) {
        return SubmissionCalls(session).replaceDocument(uploadInfo(document), archive);
    });
}

ResultStatus SubmissionService::revokeDocument(Document &document)
{
    return signAndSend(document, session.setup.useCryptoXML, [&](const QByteArray &archive) {
        return SubmissionCalls(session).revokeDocument(document.existId, archive);
    });
}

ResultStatus SubmissionService::updateEpiDocument(Document &document)
{
    // false forces signDocument even when the setup selects the signing library.
    return signAndSend(document, false, [&](const QByteArray &archive) {
        return SubmissionCalls(session).updateEpiDocument(document.selectedPTO, document.existId, archive);
    });
}

UploadInfo uploadInfo(const Document &document)
{
    UploadInfo info;
    info.selectedPTO = document.selectedPTO;
    info.fileId = document.fileId;
    info.existId = document.existId;
    info.remark = document.remark;
    info.docType = document.docType;
    info.g05 = document.g05;
    info.dtGuid = document.dtGuid;
    // The carrier fields, the guarantee number and the sum go into the upload only when carrier
    // details were applied.
    if (const CarrierDetails *cert = document.addCertInfo.get()) {
        info.hasAddCertInfo = true;
        info.ctGuid = cert->ctGuid;
        info.csGuid = cert->csGuid;
        info.ts1Guid = cert->ts1Guid;
        info.ts2Guid = cert->ts2Guid;
        info.guaranteeNum = document.guaranteeNum;
        info.summOf = document.summOf;
    }
    return info;
}

ResultStatus SubmissionService::signAndSend(Document &document, bool viaSigningLibrary, const Send &send)
{
    // One cursor spans both signing and upload.
    BusyCursor cursor;
    // Signing comes first: a document that cannot be signed is not sent at all.
    ResultStatus status;
    std::optional<QByteArray> archive;
    try {
        // Only the signDocument path is given the prompts. An exception from either path becomes
        // -9 with its message.
        archive = viaSigningLibrary ? document.signDocumentDll(status) : document.signDocument(prompts, status);
    } catch (const std::exception &e) {
        return {-9, QString::fromUtf8(e.what())};
    }
    if (status.errCode != 0)
        return status;
    // A zero status without an archive still counts as a signing failure: code -9 with no text.
    if (!archive)
        return {-9, QString()};
    // Reached only with an archive in hand, after every signing failure has returned.
    FaultStep::reached("signed");
    const ResultStatus sent = send(*archive);
    // The status text stays as the signing left it unless the transport failed.
    return sent.errCode == -98 ? sent : ResultStatus {sent.errCode, status.errText};
}
