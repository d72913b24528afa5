/*
 * Computes what the sending dialog displays and enables from the document, the user and the
 * enterprise, with no widgets; choosing an office writes its code and name into the document.
 */
#include "SelectDocRules.h"

#include "document/Document.h"
#include "server/SessionRecords.h"

namespace SelectDocRules {

namespace {
const QString guaranteeKind = QStringLiteral("ЭГС");
}

QString shortenedFolder(const QString &folder)
{
    if (folder.size() <= 65)
        return folder;
    // A 100-character folder becomes 30 + 5 + 41 = 76 characters; one of exactly 65 stays as it
    // is.
    return folder.left(30) + QStringLiteral(" ... ") + folder.right(41);
}

QString kindLabel(const Document &document)
{
    const QString head = QStringLiteral("Тип документа: ") + document.displayType;
    if (document.docType == guaranteeKind)
        return head + QStringLiteral("\r\nСумма обеспечения: ") + QString::number(document.summOf);
    return head + QStringLiteral("\r\nКоличество товаров: ") + QString::number(document.g05)
           + QStringLiteral("\r\nИсх. номер: ") + document.remark;
}

QString defaultOffice(const Document &document, const UserInfo &user)
{
    // The document's own office wins even over the export default.
    if (!document.ptoDoc.isEmpty())
        return document.ptoDoc;
    if (document.displayType.startsWith(QStringLiteral("ЭДТ ЭК")) && !user.ptoDefEk.isEmpty())
        return user.ptoDefEk;
    return user.ptoDef;
}

bool needsCarrierDetails(const Document &document, int entpId)
{
    return document.docType == guaranteeKind && entpId == operatorEnterpriseId;
}

bool canSend(const Document &document, bool isStop, int entpId)
{
    // A DTS document also needs dtGuid, and a guarantee of the enterprise whose entpId is
    // operatorEnterpriseId needs addCertInfo.
    return !isStop && !document.selectedPTO.isEmpty() && (!document.dtGuid.isEmpty() || !document.isDTS)
           && !(needsCarrierDetails(document, entpId) && !document.addCertInfo);
}

SumNotice guaranteeSumNotice(qint32 summOf, qint32 maxSumm)
{
    // The contract check comes first, so a sum above both limits is an error: 150000 against a
    // maximum of 100000 is an error, and against 200000 it is a warning.
    if (maxSumm < summOf)
        return {true, true,
                QStringLiteral("Обратите внимание: Сумма обеспечения в сертификате превышает максимально допустимую "
                               "по договору.")};
    // A sum of exactly guaranteeWarningSum gives no notice.
    if (summOf > guaranteeWarningSum)
        return {true, false,
                QStringLiteral("Обратите внимание: сумма обеспечения в сертификате составляет ")
                    + QString::number(summOf)};
    return {};
}

} // namespace SelectDocRules

QStringList SelectDocRules::officeLabels(const CustomsOfficeList &offices)
{
    QStringList labels;
    for (const CustomsOffice &pto : offices)
        labels << pto.ptoCode + QStringLiteral(" | ") + pto.ptoName;
    return labels;
}

int SelectDocRules::chooseOffice(Document &document, const CustomsOfficeList &offices, int index,
                                 const std::function<bool(const CustomsOffice &)> &confirm)
{
    // The old choice is cleared first, so a declined or out-of-range pick leaves the document with
    // none; confirm is not called for an index out of range.
    document.selectedPTO.clear();
    document.selectedPTOName.clear();
    if (index < 0 || index >= offices.size() || !confirm(offices[index]))
        return -1;
    document.selectedPTO = offices[index].ptoCode;
    document.selectedPTOName = offices[index].ptoName;
    return index;
}
