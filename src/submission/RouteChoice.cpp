/*
 * Holds the offices fetched for the document's kind and writes the user's pick into the document
 * through SelectDocRules.
 */
#include "RouteChoice.h"

#include "SelectDocRules.h"
#include "SubmissionService.h"
#include "document/Document.h"

RouteChoice::RouteChoice(Document &document, SubmissionService &calls) : m_document(document), m_prompts(calls.prompts)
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
    m_selectedOffice = SelectDocRules::chooseOffice(m_document, m_offices, index, [this](const CustomsOffice &pto) {
        // Any other office is taken at once; the one the document's XML already names needs a yes.
        return pto.ptoCode != m_document.xmlPTO
               || m_prompts.ask(QStringLiteral("Подтвердите повторную отправку ЭПИ на тот же самый РПТО"));
    });
}

bool RouteChoice::canSend() const
{
    return !m_document.selectedPTO.isEmpty();
}
