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
    return upload(document, false);
}

TStatus TSubmissionCalls::replaceDocument(TDocument &document)
{
    return upload(document, true);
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

TStatus TSubmissionCalls::upload(TDocument &document, bool correction)
{
    BusyCursor busy;
    // Signing comes first: a document that cannot be signed is not sent at all.
    TStatus status;
    std::optional<QByteArray> archive;
    try {
        archive = dm.SI.useCryptoXML ? document.signDocumentDll(status) : document.signDocument(status);
    } catch (const std::exception &e) {
        return {-9, QString::fromUtf8(e.what())};
    }
    if (status.errCode != 0)
        return status;
    if (!archive)
        return {-9, QString()};
    const TStatus sent = correction ? dm.replaceDocument(uploadInfo(document), *archive)
                                    : dm.sendNewDocument(uploadInfo(document), *archive);
    // The status text stays as the signing left it unless the transport failed.
    return sent.errCode == -98 ? sent : TStatus{sent.errCode, status.errText};
}
