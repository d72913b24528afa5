#include "SubmissionCalls.h"

#include "ResultCodes.h"
#include "document/DocumentUnit.h"
#include "platform/BusyCursor.h"
#include "server/DMUnit.h"

namespace {

ZotraParams credentials(const TDM &dm)
{
    return {{QStringLiteral("cslogin"), dm.UI.uName}, {QStringLiteral("cspass"), dm.UI.uPass}};
}

QString firstText(TDM &dm, const QString &sql, const QString &name, const QString &value)
{
    BusyCursor busy;
    const TResultSet r = dm.MC.open(sql, {{name, value}});
    return r.isEmpty() ? QString() : r.asString(0);
}

} // namespace

void TSubmissionCalls::readPermissions()
{
    BusyCursor busy;
    dm.readPermissions();
}

TPtoRecList TSubmissionCalls::getPtoList(const QString &docType, const QString &ptoDef)
{
    BusyCursor busy;
    TResultSet r = dm.MC.open(QStringLiteral("call en2_getptolist(:param1, :param2);"),
                              {{QStringLiteral("param1"), docType}, {QStringLiteral("param2"), ptoDef}});
    TPtoRecList list;
    for (r.first(); !r.eof(); r.next())
        list.append({r.asString(0), r.asString(1)});
    return list;
}

TFileGuidCheck TSubmissionCalls::checkFileGuid(const QString &fileGuid)
{
    BusyCursor busy;
    const TResultSet r = dm.MC.open(QStringLiteral("call en_checkfileguid(:param1, :param2, :param3);"),
                                    {{QStringLiteral("param1"), dm.UI.uName},
                                     {QStringLiteral("param2"), dm.UI.uPass},
                                     {QStringLiteral("param3"), fileGuid}});
    if (r.isEmpty())
        return {};
    return {r.asInt(0), r.asInt(1)};
}

bool TSubmissionCalls::checkUnpList(const QString &docGuid, const QString &unpList)
{
    BusyCursor busy;
    const TResultSet r = dm.MC.open(QStringLiteral("call en_checkUnpList(:docGuid);"),
                                    {{QStringLiteral("docGuid"), docGuid}});
    if (r.isEmpty())
        return false;
    for (int column = 0; column < qMin(6, r.columnCount()); ++column) {
        const QString unp = r.asString(column);
        if (!unp.isEmpty() && unpList.contains(unp))
            return true;
    }
    return false;
}

QString TSubmissionCalls::getGuaranteeId(const QString &certRegNum)
{
    return firstText(dm, QStringLiteral("call en_getGuaranteeId(:certRegNum);"), QStringLiteral("certRegNum"),
                     certRegNum);
}

QString TSubmissionCalls::getGuaranteeIdClient(const QString &certRegNum)
{
    return firstText(dm, QStringLiteral("call en_getGuaranteeIdClient(:certRegNum);"),
                     QStringLiteral("certRegNum"), certRegNum);
}

TResultSet TSubmissionCalls::getDTList(const QString &searchText)
{
    BusyCursor busy;
    return dm.MC.open(QStringLiteral("call e_getDTList(:param1, :param2, :param3);"),
                      {{QStringLiteral("param1"), dm.UI.uName},
                       {QStringLiteral("param2"), dm.UI.uPass},
                       {QStringLiteral("param3"), searchText.size() >= 20 ? searchText : QString()}});
}

TStatus TSubmissionCalls::sendNewDocument(TDocument &document)
{
    return upload(document, false);
}

TStatus TSubmissionCalls::replaceDocument(TDocument &document)
{
    return upload(document, true);
}

int uploadResultCode(const TResultSet &answer)
{
    if (answer.isEmpty())
        return 0;
    const QString value = answer.asString(0).trimmed();
    return value.isEmpty() ? 0 : value.toInt();
}

TStatus TSubmissionCalls::upload(TDocument &document, bool correction)
{
    BusyCursor busy;
    TStatus status;
    // Signing comes first: a document that cannot be signed is not sent at all.
    std::optional<QByteArray> archive;
    try {
        archive = dm.SI.useCryptoXML ? document.signDocumentDll(status) : document.signDocument(status);
    } catch (const std::exception &e) {
        return {-9, QString::fromUtf8(e.what())};
    }
    if (status.errCode != 0 || !archive)
        return status.errCode != 0 ? status : TStatus{-9, QString()};

    const TAddCertInfo *cert = document.addCertInfo.get();
    ZotraParams params = credentials(dm);
    params.append({QStringLiteral("rqPto"), document.selectedPTO});
    if (correction)
        params.append({QStringLiteral("rqId"), document.existId});
    else
        params.append({QStringLiteral("rqFileId"), document.fileId});
    params.append({QStringLiteral("rqRemark"), document.remark});
    params.append({QStringLiteral("rqType"), document.docType});
    params.append({QStringLiteral("g05"), document.g05});
    params.append({QStringLiteral("dtGuid"), document.dtGuid});
    if (!correction)
        params.append({QStringLiteral("macAddr"), dm.macAddr});
    params.append({QStringLiteral("ctGuid"), cert ? cert->ctGuid : QString()});
    params.append({QStringLiteral("csGuid"), cert ? cert->csGuid : QString()});
    params.append({QStringLiteral("ts1Guid"), cert ? cert->ts1Guid : QString()});
    params.append({QStringLiteral("ts2Guid"), cert ? cert->ts2Guid : QString()});
    params.append({QStringLiteral("ptoDept"), cert ? dm.SI.ptoDepartment : QString()});
    params.append({QStringLiteral("guarantee"), cert ? document.guaranteeNum : QString()});
    params.append({QStringLiteral("summOf"), cert ? document.summOf : 0});
    params.append({QStringLiteral("branchId"), cert ? dm.SI.branchId : 0});
    params.append({QStringLiteral("rqBlob"), *archive});

    const QString sql = correction
        ? QStringLiteral("call en6_replaceDoc(:cslogin, :cspass, :rqPto, :rqId, :rqRemark, :rqType, :g05, :dtGuid, "
                         ":ctGuid, :csGuid, :ts1Guid, :ts2Guid, :ptoDept, :guarantee, :summOf, :branchId, :rqBlob, "
                         "@result); select @result;")
        : QStringLiteral("call en6_sendNewDoc(:cslogin, :cspass, :rqPto, :rqFileId, :rqRemark, :rqType, :g05, "
                         ":dtGuid, :macAddr, :ctGuid, :csGuid, :ts1Guid, :ts2Guid, :ptoDept, :guarantee, :summOf, "
                         ":branchId, :rqBlob, @result); select @result;");
    try {
        status.errCode = uploadResultCode(dm.MC.open(sql, params));
    } catch (const std::exception &e) {
        status = {ResultCodes::Transport, QString::fromUtf8(e.what())};
    }
    return status;
}
