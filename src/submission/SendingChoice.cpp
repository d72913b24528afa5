/*
 * Holds the sending decisions for one Document, bound by reference to it and to the
 * SubmissionService whose session, prompts and server calls it uses. The constructor does the
 * server work up front: the ЭГС check, the default office, the office list and then the
 * preselection, so the dialog and canSend() read settled state. The chosen declaration, the
 * carrier details and the delete choice are written straight into the referenced Document.
 */
#include "SendingChoice.h"

#include "SelectDocRules.h"
#include "SubmissionService.h"
#include "document/Document.h"
#include "server/Session.h"

#include <QDir>
#include <QFileInfo>

SendingChoice::SendingChoice(Document &document, bool deleteAfterSend, SubmissionService &calls)
    : m_document(document), m_calls(calls), m_deleteAfterSend(deleteAfterSend)
{
    // Only the ЭГС kind needs this check; it runs before the office list is fetched, so its
    // refusals are told first.
    if (document.docType == QStringLiteral("ЭГС"))
        checkGuarantee();
    // The default office must be known before preselectOffice, whose match and confirmation both
    // compare against it.
    m_defaultOffice = SelectDocRules::defaultOffice(document, m_calls.session.user);
    m_offices = m_calls.getPtoList(document.docType, document.xmlPTO);
    preselectOffice();
}

QString SendingChoice::folderText() const
{
    return SelectDocRules::shortenedFolder(QDir::toNativeSeparators(QFileInfo(m_document.fileName).absolutePath()));
}

QString SendingChoice::fileNameText() const
{
    return QFileInfo(m_document.fileName).fileName();
}

QString SendingChoice::kindLabel() const
{
    return SelectDocRules::kindLabel(m_document);
}

void SendingChoice::checkGuarantee()
{
    const UserInfo &user = m_calls.session.user;
    const SetupInfo &setup = m_calls.session.setup;
    // For the operator enterprise, a zero branch or an empty department is enough on its own to
    // stop the sending and block the carrier details.
    if (user.entpId == operatorEnterpriseId && (setup.branchId == 0 || setup.ptoDepartment.isEmpty())) {
        m_calls.prompts.tell(QStringLiteral("В настройках не задан код филиала и код подразделения.\r\n"
                                            "Передача сертификатов обеспечения невозможна."),
                             UserPrompts::Icon::Error);
        m_isStop = true;
        m_carrierDetailsBlocked = true;
    }
    if (!m_document.prevRegNum.isEmpty()) {
        // The operator and a client look the preceding number up through different calls. An empty
        // id back means there is no such document, which stops the sending without blocking the
        // carrier details.
        m_document.prevGuid = user.entpId == operatorEnterpriseId ? m_calls.getGuaranteeId(m_document.prevRegNum)
                                                                  : m_calls.getGuaranteeIdClient(m_document.prevRegNum);
        if (m_document.prevGuid.isEmpty()) {
            m_calls.prompts.tell(QStringLiteral("В сертификате задан несуществующий номер предшествующего документа.\r\n"
                                                "Передача сертификата обеспечения невозможна."),
                                 UserPrompts::Icon::Error);
            m_isStop = true;
        }
    }
}

QStringList SendingChoice::officeLabels() const
{
    return SelectDocRules::officeLabels(m_offices);
}

void SendingChoice::preselectOffice()
{
    int index = -1;
    // A single office is taken whatever the default. With several, a document is preselected only
    // when it is flagged defPTO and an office code equals the default.
    if (m_offices.size() == 1) {
        index = 0;
    } else if (m_document.defPTO) {
        for (int i = 0; i < m_offices.size(); ++i)
            if (m_offices[i].ptoCode == m_defaultOffice)
                index = i; // the last one of several
    }
    // With no match, m_selectedOffice stays -1 and the user has to pick.
    if (index >= 0)
        selectOffice(index); // confirmed like a choice of the user
}

void SendingChoice::selectOffice(int index)
{
    m_selectedOffice = SelectDocRules::chooseOffice(m_document, m_offices, index, [this](const CustomsOffice &pto) {
        // No confirmation is asked when the document lacks defPTO, there is no default office, or
        // the pick is the default. Otherwise the answer to officeQuestion decides.
        return !m_document.defPTO || m_defaultOffice.isEmpty() || pto.ptoCode == m_defaultOffice
               || m_calls.prompts.ask(officeQuestion);
    });
}

bool SendingChoice::needsDeclaration() const
{
    return m_document.isDTS;
}

void SendingChoice::chooseDeclaration(const QString &docGuid, const QString &remark, const QString &dateOf)
{
    m_document.dtGuid = docGuid;
    // An outgoing number already in the document wins, while the shown text always uses the
    // declaration's remark.
    if (m_document.remark.isEmpty())
        m_document.remark = remark;
    m_declarationText = remark + QStringLiteral(" • ") + dateOf + QStringLiteral(" • ") + docGuid;
}

bool SendingChoice::needsCarrierDetails() const
{
    return SelectDocRules::needsCarrierDetails(m_document, m_calls.session.user.entpId);
}

bool SendingChoice::lacksCarrierDetails() const
{
    return !m_document.addCertInfo;
}

void SendingChoice::applyCarrierDetails(const CarrierDetails &details)
{
    m_document.addCertInfo = std::make_unique<CarrierDetails>(details);
    // The contract number overwrites any remark, unlike chooseDeclaration, which only fills an
    // empty one.
    m_document.remark = details.contractNum;
    const SelectDocRules::SumNotice notice = SelectDocRules::guaranteeSumNotice(m_document.summOf, details.maxSumm);
    if (notice.shown)
        m_calls.prompts.tell(notice.text, notice.isError ? UserPrompts::Icon::Error : UserPrompts::Icon::Warning);
}

bool SendingChoice::canSend() const
{
    return SelectDocRules::canSend(m_document, m_isStop, m_calls.session.user.entpId);
}

void SendingChoice::confirm(bool deleteAfterSend)
{
    m_deleteAfterSend = deleteAfterSend;
    // Both the copy kept here and the document's flag are set; the workflow reads the document's.
    m_document.doDelete = deleteAfterSend;
}
