#include "RouteChoice.h"

#include "SelectDocRules.h"
#include "SubmissionService.h"
#include "document/Document.h"
#include "platform/UserPrompts.h"

RouteChoice::RouteChoice(Document &document, SubmissionService &calls) : m_document(document)
{
    m_offices = calls.getPtoList(document.docType, QString());
    m_document.selectedPTO.clear();
    m_document.selectedPTOName.clear();
}

QStringList RouteChoice::officeLabels() const
{
    return SelectDocRules::officeLabels(m_offices);
}

void RouteChoice::selectOffice(int index)
{
    m_selectedOffice = -1;
    m_document.selectedPTO.clear();
    m_document.selectedPTOName.clear();
    if (index < 0 || index >= m_offices.size())
        return;
    const CustomsOffice &pto = m_offices[index];
    if (pto.ptoCode == m_document.xmlPTO
        && !UserPrompts::instance().question(QStringLiteral("Vorlent"),
                                             QStringLiteral("Подтвердите повторную отправку ЭПИ на тот же самый РПТО")))
        return;
    m_selectedOffice = index;
    m_document.selectedPTO = pto.ptoCode;
    m_document.selectedPTOName = pto.ptoName;
}

bool RouteChoice::canSend() const
{
    return !m_document.selectedPTO.isEmpty();
}
