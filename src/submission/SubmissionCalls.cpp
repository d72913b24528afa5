/*
 * Forwards each server call of the sending to the TDM session, under a BusyCursor held for the
 * call's span. The four uploads go through signAndSend, which signs the TDocument first and passes
 * the archive to a per-upload lambda. All but updateEpiDocument pick the signing path from the
 * session's useCryptoXML setting.
 */
#include "SubmissionCalls.h"

#include "document/DocumentUnit.h"
#include "platform/BusyCursor.h"

void TSubmissionCalls::readPermissions()
{
    BusyCursor busy;
    dm.readPermissions();
}

TPtoRecList TSubmissionCalls::getPtoList(const QString &docType, const QString &ptoDef)
{
    BusyCursor busy;
    return dm.getPtoList(docType, ptoDef);
}

TFileGuidCheck TSubmissionCalls::checkFileGuid(const QString &fileGuid)
{
    BusyCursor busy;
    return dm.checkFileGuid(fileGuid);
}

bool TSubmissionCalls::checkUnpList(const QString &docGuid, const QString &unpList)
{
    BusyCursor busy;
    return dm.checkUnpList(docGuid, unpList);
}

QString TSubmissionCalls::getGuaranteeId(const QString &certRegNum)
{
    BusyCursor busy;
    return dm.getGuaranteeId(certRegNum);
}

QString TSubmissionCalls::getGuaranteeIdClient(const QString &certRegNum)
{
    BusyCursor busy;
    return dm.getGuaranteeIdClient(certRegNum);
}

TResultSet TSubmissionCalls::getDTList(const QString &searchText)
{
    BusyCursor busy;
    return dm.getDTList(searchText);
}

TStatus TSubmissionCalls::sendNewDocument(TDocument &document)
{
    // uploadInfo is built inside the lambda, so only after signing has produced an archive.
    return signAndSend(document, dm.SI.useCryptoXML,
                       [&](const QByteArray &archive) { return dm.sendNewDocument(uploadInfo(document), archive); });
}

TStatus TSubmissionCalls::replaceDocument(TDocument &document)
{
    return signAndSend(document, dm.SI.useCryptoXML,
                       [&](const QByteArray &archive) { return dm.replaceDocument(uploadInfo(document), archive); });
}

TStatus TSubmissionCalls::revokeDocument(TDocument &document)
{
    return signAndSend(document, dm.SI.useCryptoXML,
                       [&](const QByteArray &archive) { return dm.revokeDocument(document.existId, archive); });
}

TStatus TSubmissionCalls::updateEpiDocument(TDocument &document)
{
    // Always signs through signDocument, never the signing library, whatever useCryptoXML says.
    return signAndSend(document, false, [&](const QByteArray &archive) {
        return dm.updateEpiDocument(document.selectedPTO, document.existId, archive);
    });
}

TUploadInfo uploadInfo(const TDocument &document)
{
    TUploadInfo info;
    info.selectedPTO = document.selectedPTO;
    info.fileId = document.fileId;
    info.existId = document.existId;
    info.remark = document.remark;
    info.docType = document.docType;
    info.g05 = document.g05;
    info.dtGuid = document.dtGuid;
    // The carrier fields, and with them the guarantee number and sum, are filled only when
    // addCertInfo is set.
    if (const TAddCertInfo *cert = document.addCertInfo.get()) {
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

TStatus TSubmissionCalls::signAndSend(TDocument &document, bool viaSigningLibrary, const Send &send)
{
    // One cursor covers both signing and sending.
    BusyCursor busy;
    // Signing comes first: a document that cannot be signed is not sent at all.
    TStatus status;
    std::optional<QByteArray> archive;
    try {
        archive = viaSigningLibrary ? document.signDocumentDll(status) : document.signDocument(status);
    } catch (const std::exception &e) {
        // A throwing signer is turned into code -9 with its message, so signing never throws out
        // of the uploads.
        return {-9, QString::fromUtf8(e.what())};
    }
    if (status.errCode != 0)
        return status;
    if (!archive)
        return {-9, QString()};
    const TStatus sent = send(*archive);
    // The status text stays as the signing left it unless the transport failed.
    return sent.errCode == -98 ? sent : TStatus{sent.errCode, status.errText};
}
