/*
 * Runs two actions on a document already on the server: revocation, after a question and a fresh
 * status check, and rerouting of a stored preliminary information through a RouteChoice. Both end
 * in report, which either shows the error or refreshes the window and confirms success. Only
 * revocation keeps the refresh timer paused.
 */
#include "RevocationWorkflow.h"

#include "ResultCodes.h"
#include "RouteChoice.h"
#include "SubmissionService.h"
#include "document/Document.h"
#include "document/XmlDom.h"
#include "platform/RefreshPause.h"
#include "server/DocumentStatuses.h"
#include "server/Session.h"

#include <QBuffer>
#include <memory>

namespace {

const QString revocationQuestion =
    QStringLiteral("Вы действительно хотите отправить запрос на отзыв выбранного документа?");

// The server keeps a preliminary information as it was uploaded: inside the client's signed
// envelope ("PI", its "Declarant" holding the document and the signature). The document
// itself is what is loaded; anything else is taken as it is.
QByteArray unwrapEnvelope(const QByteArray &stored)
{
    const XmlDocument xml = XmlDocument::parse(stored);
    const XmlNode root = xml.documentElement();
    // Anything that is not an un-namespaced PI root whose first element is Declarant with an
    // element inside is returned unchanged.
    if (!root || root.localName() != QLatin1String("PI") || !root.namespaceUri().isEmpty())
        return stored;
    XmlNode declarant = root.firstChild();
    // Nodes that are not elements, such as whitespace text, are skipped.
    while (declarant && !declarant.isElement())
        declarant = declarant.nextSibling();
    if (!declarant || declarant.localName() != QLatin1String("Declarant"))
        return stored;
    XmlNode inner = declarant.firstChild();
    while (inner && !inner.isElement())
        inner = inner.nextSibling();
    if (!inner)
        return stored;
    XmlDocument document;
    // Only the first element inside Declarant is copied into a new document, so any sibling after
    // it, such as the signature, is left out.
    document.setDocumentElement(document.importNode(inner));
    return document.toUtf8();
}

} // namespace

RevocationWorkflow::RevocationWorkflow(SubmissionService &calls, RevocationHost &host) : m_calls(calls), m_host(host)
{
}

ResultStatus RevocationWorkflow::revokeDocument(int rqId)
{
    // The pause lives until revoke returns or throws, so the timer handling covers every exit.
    const RefreshPause pause(m_host.refreshTimer());
    return revoke(rqId);
}

ResultStatus RevocationWorkflow::revoke(int rqId)
{
    // A declined question returns Stopped, which showResultError never reports.
    if (!m_calls.prompts.ask(revocationQuestion))
        return {ResultCodes::Stopped, QString()};
    // Asked again: the list may be older than the document's status.
    const RequestInfo info = m_calls.getRQInfo(rqId);
    if (!info.found || info.rqStatus != DocumentStatus::accepted) { // the one status a document is revoked in
        showResultError(m_host, ResultCodes::NotRevocable);
        return {ResultCodes::NotRevocable, QString()};
    }
    const std::unique_ptr<Document> request(
        Document::createRevocation(nullptr, m_calls.session.user.keySerial, rqId, info.rqDocGuid,
                                   m_calls.session.setup.customsServiceNamespace));
    return report(m_calls.revokeDocument(*request), QStringLiteral("Запрос на отзыв документа передан успешно."));
}

ResultStatus RevocationWorkflow::changeEpiRoute(int rqId)
{
    const std::optional<QByteArray> stored = m_calls.getEpiBlob(rqId);
    // Without a stored value, the action returns Stopped and shows no box.
    if (!stored)
        return {ResultCodes::Stopped, QString()};
    QByteArray bytes = unwrapEnvelope(*stored);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    Document document(nullptr, m_calls.session.user.keySerial, stream, m_calls.session.setup.maxDocumentSize);
    document.existId = rqId;
    if (document.docType != QStringLiteral("ЭПИ")) {
        showResultError(m_host, ResultCodes::UnsupportedType);
        return {ResultCodes::UnsupportedType, QString()};
    }
    // The choice starts with no office selected, so a closed dialog or an unconfirmed pick ends
    // here and nothing is sent.
    RouteChoice choice(document, m_calls);
    if (!m_host.chooseRoute(choice) || !choice.canSend())
        return {ResultCodes::Stopped, QString()};
    // Runs only once selectedPTO is set, because canSend checks for it.
    document.changeXMLPto();
    return report(m_calls.updateEpiDocument(document), QStringLiteral("Документ передан успешно."));
}

ResultStatus RevocationWorkflow::report(const ResultStatus &status, const QString &success)
{
    // On an error, the server's status is returned unchanged after it is shown, and the window is
    // not refreshed.
    if (status.errCode != 0) {
        showResultError(m_host, status.errCode, status.errText);
        return status;
    }
    m_host.refreshData(false);
    m_host.displayMessage(success, UserPrompts::Icon::Information, false);
    return status;
}
