/*
 * Wraps each server procedure the sending workflow uses in one method, each calling the session's
 * connection with named parameters and mapping the answer onto a small record. Many calls start
 * from the session's credentials, either as param1/param2 or as cslogin/cspass. The write calls
 * (send, replace, revoke, reroute) all end in statusOf, which reads the procedure's @result from a
 * trailing select and turns any failure into an error code and text. The read calls catch nothing,
 * so connection errors reach their callers.
 */
#include "SubmissionCalls.h"

#include "Session.h"
#include "document/ZipArchive.h"

CustomsOfficeList SubmissionCalls::getPtoList(const QString &docType, const QString &ptoDef)
{
    ResultSet r = m_session.connection.open(QStringLiteral("call en2_getptolist(:param1, :param2);"),
                                            {{QStringLiteral("param1"), docType}, {QStringLiteral("param2"), ptoDef}});
    CustomsOfficeList list;
    // Each row gives one office from columns 0 and 1; an answer without rows gives an empty list.
    for (r.first(); !r.eof(); r.next())
        list.append({r.asString(0), r.asString(1)});
    return list;
}

FileGuidCheck SubmissionCalls::checkFileGuid(const QString &fileGuid)
{
    // The session's credentials fill the first parameters of the call, and the file guid is added
    // as param3.
    ZotraParams params = m_session.credentials();
    params.append({QStringLiteral("param3"), fileGuid});
    const ResultSet r = m_session.connection.open(QStringLiteral("call en_checkfileguid(:param1, :param2, :param3);"), params);
    FileGuidCheck check;
    // Without a row the defaults stay, so rqId 0 reports the file as unknown.
    if (!r.isEmpty()) {
        check.rqId = r.asInt(0);
        check.rqStatus = r.asInt(1);
    }
    return check;
}

ResultStatus SubmissionCalls::upload(const QString &sql, ZotraParams params, const UploadInfo &d, const QByteArray &archive)
{
    const SetupInfo &setup = m_session.setup;
    // Without added certificate info the guarantee and carrier fields still go, empty or zero,
    // because the statement texts name every parameter and the connection refuses a named
    // parameter that has no value.
    const bool cert = d.hasAddCertInfo;
    params.append(m_session.credentials(QStringLiteral("cslogin"), QStringLiteral("cspass")));
    params.append({{QStringLiteral("rqPto"), d.selectedPTO},
                   {QStringLiteral("rqRemark"), fieldText(d.remark, SessionFields::outgoingNumber)},
                   {QStringLiteral("rqType"), d.docType},
                   {QStringLiteral("g05"), d.g05},
                   {QStringLiteral("dtGuid"), d.dtGuid},
                   {QStringLiteral("ctGuid"), cert ? d.ctGuid : QString()},
                   {QStringLiteral("csGuid"), cert ? d.csGuid : QString()},
                   {QStringLiteral("ts1Guid"), cert ? d.ts1Guid : QString()},
                   {QStringLiteral("ts2Guid"), cert ? d.ts2Guid : QString()},
                   {QStringLiteral("ptoDept"), cert ? setup.ptoDepartment : QString()},
                   {QStringLiteral("guarantee"), cert ? d.guaranteeNum : QString()},
                   {QStringLiteral("summOf"), cert ? d.summOf : qint64(0)},
                   {QStringLiteral("branchId"), cert ? setup.branchId : 0},
                   {QStringLiteral("rqBlob"), archive}});
    return statusOf(sql, params);
}

ResultStatus SubmissionCalls::statusOf(const QString &sql, const ZotraParams &params)
{
    ResultStatus status;
    try {
        // Only a number is the procedure's answer: NULL or a text means the upload did not happen.
        const std::optional<int> result = m_session.connection.open(sql, params).asNumber(0);
        if (result) {
            // Any number the procedure returns, including its own error codes, is passed on
            // unchanged.
            status.errCode = *result;
        } else {
            // This is the same code a thrown error gets below; only errText tells the two cases
            // apart.
            status.errCode = -98;
            status.errText = QStringLiteral("Сервер не вернул результат загрузки.");
        }
    } catch (const std::exception &e) {
        status.errCode = -98;
        status.errText = QString::fromUtf8(e.what());
    }
    return status;
}

ResultStatus SubmissionCalls::revokeDocument(int existId, const QByteArray &archive)
{
    // The procedure writes its outcome to the session variable @result. The second statement
    // selects it, so statusOf finds it as column 0 of the answer; both statements run in one open
    // on the same session.
    return statusOf(QStringLiteral("call en2_revokeDoc(:cslogin, :cspass, :rqId, :rqBlob, @result);select @result;"),
                    m_session.credentials(QStringLiteral("cslogin"), QStringLiteral("cspass"))
                        << ZotraParams {{QStringLiteral("rqId"), existId}, {QStringLiteral("rqBlob"), archive}});
}

ResultStatus SubmissionCalls::updateEpiDocument(const QString &selectedPTO, int existId, const QByteArray &archive)
{
    return statusOf(QStringLiteral("call en2_updateEpi(:cslogin, :cspass, :rqPto, :rqId, :rqBlob, @result);select @result;"),
                    m_session.credentials(QStringLiteral("cslogin"), QStringLiteral("cspass"))
                        << ZotraParams {{QStringLiteral("rqPto"), selectedPTO}, {QStringLiteral("rqId"), existId}, {QStringLiteral("rqBlob"), archive}});
}

std::optional<QByteArray> SubmissionCalls::getEpiBlob(int rqId)
{
    const ResultSet r = m_session.connection.open(QStringLiteral("call en2_getEpiBlob(:cslogin, :cspass, :rqid);"),
                                                  m_session.credentials(QStringLiteral("cslogin"), QStringLiteral("cspass"))
                                                      << ZotraParams {{QStringLiteral("rqid"), rqId}});
    // No row means nothing is stored under this rqId.
    if (r.isEmpty())
        return std::nullopt;
    // unzipFirst gets the bytes of column 0 together with the setup's maxDocumentSize.
    return unzipFirst(r.asBytes(0), m_session.setup.maxDocumentSize);
}

RequestInfo SubmissionCalls::getRQInfo(int rqId)
{
    const ResultSet r = m_session.connection.open(QStringLiteral("call e_getRQInfo(:param1);"), {{QStringLiteral("param1"), rqId}});
    RequestInfo info;
    // The columns are looked up by name, so their order in the answer does not matter.
    if (!r.isEmpty()) {
        info.found = true;
        info.rqStatus = r.asInt(QStringLiteral("rq_status"));
        info.rqDocGuid = r.asString(QStringLiteral("rq_docguid"));
    }
    return info;
}

ResultStatus SubmissionCalls::sendNewDocument(const UploadInfo &document, const QByteArray &archive)
{
    // A new document carries rqFileId and the adapter address. upload adds the shared parameters,
    // and every :name in this text must be among them.
    return upload(QStringLiteral("call en6_sendNewDoc(:cslogin, :cspass, :rqPto, :rqFileId, :rqRemark, :rqType, :g05, "
                                 ":dtGuid, :macAddr, :ctGuid, :csGuid, :ts1Guid, :ts2Guid, :ptoDept, :guarantee, :summOf, "
                                 ":branchId, :rqBlob, @result); select @result;"),
                  {{QStringLiteral("rqFileId"), document.fileId}, {QStringLiteral("macAddr"), m_session.adapterAddress}},
                  document, archive);
}

ResultStatus SubmissionCalls::replaceDocument(const UploadInfo &document, const QByteArray &archive)
{
    // A replacement names the existing record by rqId instead of a file id and sends no adapter
    // address; otherwise its parameters match sendNewDocument's.
    return upload(QStringLiteral("call en6_replaceDoc(:cslogin, :cspass, :rqPto, :rqId, :rqRemark, :rqType, :g05, "
                                 ":dtGuid, :ctGuid, :csGuid, :ts1Guid, :ts2Guid, :ptoDept, :guarantee, :summOf, "
                                 ":branchId, :rqBlob, @result); select @result;"),
                  {{QStringLiteral("rqId"), document.existId}}, document, archive);
}

QString SubmissionCalls::firstText(const QString &sql, const ZotraParams &params)
{
    const ResultSet r = m_session.connection.open(sql, params);
    // No row gives an empty text, so callers cannot tell a missing row from an empty value.
    return r.isEmpty() ? QString() : r.asString(0);
}

bool SubmissionCalls::isIgnoreTransport(const QString &docNumber)
{
    // Only the exact text "1" counts as true; "0", an empty value or no row all give false.
    return firstText(QStringLiteral("call en_getIsIgnoreTransport(:docNumber);"),
                     {{QStringLiteral("docNumber"), docNumber}})
           == QStringLiteral("1");
}

bool SubmissionCalls::checkUnpList(const QString &docGuid, const QString &unpList)
{
    const ResultSet r = m_session.connection.open(QStringLiteral("call en_checkUnpList(:docGuid);"),
                                                  {{QStringLiteral("docGuid"), docGuid}});
    // With no row there is no main declaration, so no taxpayer number can match.
    if (r.isEmpty())
        return false;
    // At most the first six columns are checked, and fewer columns are accepted. The match is a
    // substring test on unpList, so unp "123" matches unpList "100,123456".
    for (int i = 0; i < 6 && i < r.columnCount(); ++i) {
        const QString unp = r.asString(i);
        // Empty values are skipped, since an empty string is contained in every text.
        if (!unp.isEmpty() && unpList.contains(unp))
            return true;
    }
    return false;
}

QString SubmissionCalls::getGuaranteeId(const QString &certRegNum)
{
    return firstText(QStringLiteral("call en_getGuaranteeId(:certRegNum);"), {{QStringLiteral("certRegNum"), certRegNum}});
}

QString SubmissionCalls::getGuaranteeIdClient(const QString &certRegNum)
{
    return firstText(QStringLiteral("call en_getGuaranteeIdClient(:certRegNum);"),
                     {{QStringLiteral("certRegNum"), certRegNum}});
}

QList<DeclarationRow> SubmissionCalls::getDTList(const QString &searchText)
{
    ZotraParams params = m_session.credentials();
    // QString() is a null text, which bindParam still sends as an empty string and not as NULL, so
    // :param3 is always bound.
    params.append({QStringLiteral("param3"), searchText.size() >= 20 ? searchText : QString()});
    ResultSet r = m_session.connection.open(QStringLiteral("call e_getDTList(:param1, :param2, :param3);"), params);
    QList<DeclarationRow> rows;
    for (r.first(); !r.eof(); r.next())
        rows.append({r.asDateTime(QStringLiteral("rq_dateof")), r.asString(QStringLiteral("rq_remark")),
                     r.asString(QStringLiteral("rq_fileguid")), r.asString(QStringLiteral("rq_docguid")),
                     r.asString(QStringLiteral("rq_regno"))});
    return rows;
}
