/*
 * Drives one outgoing file from reading to upload and records what became of it. sendDocumentFile
 * reads the Document and builds its SendingChoice, runs the recognition and rights checks, and
 * asks the host for the sending dialog when AutoModeRules says so. It then hands over to send(),
 * which checks a correction and the key, uploads, and deletes the file. Every path fills
 * lastStatus and lastOutcome through settle or settleResult, and sendDocumentFile stamps the
 * outcome and writes it to the ledger at the end. Server outages feed the back-off in the shared
 * SendingState, which decides how an outbox file is reported.
 */
#include "SendingWorkflow.h"

#include "AutoModeRules.h"
#include "ResultCodes.h"
#include "SendingChoice.h"
#include "SubmissionService.h"
#include "certificates/KeyPresence.h"
#include "document/DocumentError.h"
#include "document/Document.h"
#include "platform/FaultStep.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "server/Session.h"
#include "server/ZotraError.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Message templates of the refusals by rights and of the representative notice.
enum Template { NoPermission = 21,
                Blocked = 22,
                Expired = 23,
                ContractBlocked = 24,
                ContractExpired = 25,
                NoCustomerAgent = 26 };

const QString successText = QStringLiteral("Документ передан успешно.");

bool isCorrectable(const SetupInfo &setup, int status)
{
    // The range check comes before test, so a negative status or one past the set (status 10 with
    // a set of size 10) is not correctable. Status 4 with bit 4 set is correctable.
    return status >= 0 && status < int(setup.corrStatus.size()) && setup.corrStatus.test(size_t(status));
}

// The client library's own errors (2000 to 2999): the server could not be reached or the
// connection broke. An error the server answered with is not one.
bool isTransportError(const std::exception &e)
{
    // Any exception that is not a ZotraError casts to null and counts as non-transport, so it
    // takes the reporting path.
    const auto *error = dynamic_cast<const ZotraError *>(&e);
    return error && error->code() >= 2000 && error->code() < 3000;
}

void logError(const QString &text)
{
    writeLogOfFailure(QStringLiteral("ERROR: ") + text);
}

} // namespace

SendingWorkflow::SendingWorkflow(SubmissionService &calls, SendingHost &host, SendingState &state)
    : m_calls(calls), m_host(host), m_state(state)
{
}

void SendingWorkflow::showResultError(int code, const QString &extra)
{
    ::showResultError(m_host, code, extra);
}

int SendingWorkflow::checkKeyPresence()
{
    const ResultStatus key = KeyPresence::check(m_calls.session.user.keySerial);
    // Only a nonzero code stops the sending: the reason is shown and settled as a refusal, and
    // Stopped is returned for the caller to use as its status.
    if (key.errCode == 0)
        return 0;
    showResultError(key.errCode, key.errText);
    settleResult(OutboxEntry::Outcome::Refused, key.errCode, key.errText);
    return ResultCodes::Stopped;
}

void SendingWorkflow::settle(OutboxEntry::Outcome outcome, int code, const QString &text, bool rejected)
{
    lastOutcome.outcome = outcome;
    lastOutcome.code = code;
    lastOutcome.text = text;
    lastOutcome.rejected = rejected;
}

void SendingWorkflow::settleResult(OutboxEntry::Outcome outcome, int code, const QString &detail, bool rejected)
{
    // settle keeps the text as given; this one runs the code and detail through
    // ResultCodes::message first.
    settle(outcome, code, ResultCodes::message(code, detail), rejected);
}

void SendingWorkflow::reportError(const QString &text, bool autoMode)
{
    // AutoModeRules decides only whether a box appears; both callers have already settled and
    // logged the failure.
    if (AutoModeRules::reportsSendingFailure(autoMode))
        m_calls.prompts.tell(text, UserPrompts::Icon::Error);
}

void SendingWorkflow::rememberDocumentsFolder(const QString &folder)
{
    // The folder goes into the settings file at close, where a line break in its name would
    // begin settings of its own.
    if (!IniFile::canHold(folder)) {
        writeLog(QStringLiteral("Папка документа не запоминается для следующего выбора файла: в ее имени есть "
                                "перевод строки или нулевой символ, которые файл настроек не может хранить."));
        return;
    }
    m_state.documentsPath = folder;
}

void SendingWorkflow::failTransport(const QString &error, bool autoMode, Origin origin, bool reportedAlready)
{
    RetryBackoff &retry = m_state.ledger.retry();
    // Hands the failure time to the back-off; the result tells whether this failure opened a new
    // outage.
    const bool firstOfOutage = retry.failed(m_state.clock());
    settleResult(OutboxEntry::Outcome::TransportFailure, ResultCodes::Transport, error);
    logError(error);
    if (origin == Origin::UserPick) {
        // The user asked for this file: told at once, whatever the back-off.
        if (!reportedAlready)
            reportError(error, autoMode);
        return;
    }
    // The outbox: one report per outage, not one per file and attempt.
    if (firstOfOutage)
        m_host.displayMessage(QStringLiteral("Нет связи с транспортным сервером: %1\r\nДокументы из папки исходящих "
                                             "будут отправлены, когда связь восстановится (следующая попытка в %2).")
                                  .arg(error, retry.nextAttempt().toString(QStringLiteral("hh:mm:ss"))),
                              UserPrompts::Icon::Error, true);
}

void SendingWorkflow::sendDocumentFile(const QString &fileName, bool autoMode, Origin origin)
{
    // Both results are reset first, so nothing left from the previous file leaks into this file's
    // record.
    lastStatus = {};
    lastOutcome = OutboxEntry();
    lastOutcome.path = fileName;
    lastOutcome.stamp = FileStamp::of(fileName);
    // This runs outside the try, so the folder is remembered even when reading fails below.
    rememberDocumentsFolder(QFileInfo(fileName).absolutePath());
    try {
        // A DocumentError thrown from here or later is settled as Unreadable in the catch below.
        Document document(nullptr, m_calls.session.user.keySerial, fileName, m_calls.session.setup.maxDocumentSize);
        FaultStep::reached("read");
        // Decided before the checks: deciding already asks the server for the offices.
        SendingChoice choice(document, m_state.doDeleteDocument, m_calls);
        // The choice's constructor has reached the server, so the back-off is cleared here, before
        // any check can refuse the file.
        m_state.ledger.retry().succeeded();

        lastStatus = checkRecognition(document);
        const ResultStatus rights = checkRights(document); // runs even for an unrecognised file
        // The first failing check wins: recognition's code is kept over the rights code. Only a
        // Forbidden refusal carries the document kind as its detail.
        if (lastStatus.errCode == 0)
            lastStatus = rights;
        if (lastStatus.errCode != 0) {
            settleResult(OutboxEntry::Outcome::Refused, lastStatus.errCode,
                         lastStatus.errCode == ResultCodes::Forbidden ? document.docType : QString(), true);
        } else if (AutoModeRules::asksForSendingChoice(autoMode, choice.canSend()) && !m_host.chooseSending(choice)) {
            lastStatus = {ResultCodes::Stopped, QString()};
            settle(OutboxEntry::Outcome::Cancelled, ResultCodes::Stopped,
                   QStringLiteral("Отправка отменена: документ не подтверждён в окне отправки."), true);
        } else {
            noticeCustomerAgent(document);
            // In automatic mode the file is always deleted after a confirmed upload, whatever the
            // document's own choice.
            m_state.doDeleteDocument = document.doDelete || autoMode;
            send(document, fileName, origin);
            // send() only settles a transport failure. failTransport then feeds the back-off and
            // reports it for the outbox, and reportedAlready keeps a user's pick from being told
            // twice, since send() already showed it.
            if (lastOutcome.outcome == OutboxEntry::Outcome::TransportFailure)
                failTransport(lastStatus.errText, autoMode, origin, true);
        }
    } catch (const std::exception &e) {
        // A server that cannot be reached: the file is tried again after the back-off. A file
        // that cannot be read, or any other failure: reported, the file stays where it is and
        // is offered again once it changed.
        const QString text = QString::fromUtf8(e.what());
        lastStatus = {ResultCodes::Stopped, text};
        if (isTransportError(e)) {
            failTransport(text, autoMode, origin, false);
        } else {
            // Only a DocumentError counts as unreadable; any other non-transport failure is a
            // refusal, both under the Stopped code.
            settle(dynamic_cast<const DocumentError *>(&e) ? OutboxEntry::Outcome::Unreadable
                                                           : OutboxEntry::Outcome::Refused,
                   ResultCodes::Stopped, text);
            logError(text);
            reportError(text, autoMode);
        }
    }
    // This is reached on every path, the catch included, so each file handed over gets one ledger
    // entry stamped with the clock.
    lastOutcome.when = m_state.clock();
    m_state.ledger.record(lastOutcome);
}

ResultStatus SendingWorkflow::checkRecognition(const Document &document)
{
    int code = ResultCodes::Ok;
    // An empty kind is reported as unknown before the signed flag is looked at; with neither, the
    // code stays Ok.
    if (document.docType.isEmpty())
        code = ResultCodes::UnknownFormat;
    else if (document.isSigned)
        code = ResultCodes::AlreadySigned;
    showResultError(code);
    return {code, QString()};
}

ResultStatus SendingWorkflow::checkRights(const Document &document)
{
    // Permissions are reread from the server for each file, so any change since the last file
    // counts.
    m_calls.readPermissions();
    // One moment serves both the lookup and the expiry test, so the two cannot disagree by a clock
    // tick.
    const QDateTime now = QDateTime::currentDateTime();
    const Permission *permission = m_calls.session.permissionList.findPermission(document.docType, now);
    int refusal = 0;
    // A block is checked before expiry, so a permission that is both blocked and expired is
    // reported as blocked. A numeric contract picks the contract variant of each template.
    if (!permission)
        refusal = NoPermission;
    else if (permission->isBlocked)
        refusal = permission->hasNumericContract() ? ContractBlocked : Blocked;
    else if (now > permission->dateOff)
        refusal = permission->hasNumericContract() ? ContractExpired : Expired;
    if (refusal == 0)
        return {};
    // The host shows the template; the caller gets only Forbidden and settles the refusal with the
    // kind.
    m_host.showSimpleMessage(refusal);
    return {ResultCodes::Forbidden, QString()};
}

void SendingWorkflow::noticeCustomerAgent(const Document &document)
{
    // Only the ЭДТТ and ЭПИ kinds get the notice, and it never stops the sending.
    if (document.docType != QStringLiteral("ЭДТТ") && document.docType != QStringLiteral("ЭПИ"))
        return;
    const QString &entpUnp = m_calls.session.user.entpUnp;
    // The notice is shown when the enterprise's UNP is not a known customer agent and the
    // document's declarant UNP is empty or different.
    if (!m_calls.session.customerAgents.findCustomerAgent(entpUnp)
        && (document.unpDecl.isEmpty() || document.unpDecl != entpUnp))
        m_host.showSimpleMessage(NoCustomerAgent);
}

ResultStatus SendingWorkflow::checkCorrection(Document &document)
{
    const FileGuidCheck held = m_calls.checkFileGuid(document.fileId);
    // With no request id on the server the document is new: existId is left as it was, and send()
    // uploads it as new.
    if (held.rqId <= 0)
        return {};
    // Set before the checks, so a confirmed correction goes out through replaceDocument.
    document.existId = held.rqId;
    // A held request may be corrected only when its status is enabled in the settings' correction
    // set.
    if (!isCorrectable(m_calls.session.setup, held.rqStatus)) {
        showResultError(ResultCodes::NotCorrectable);
        settleResult(OutboxEntry::Outcome::Refused, ResultCodes::NotCorrectable);
        return {ResultCodes::NotCorrectable, QString()};
    }
    // If the user declines, a refusal is settled under Stopped. Both refusals here settle the
    // outcome themselves, so send() only returns.
    if (!m_calls.prompts.ask(correctionQuestion)) {
        settle(OutboxEntry::Outcome::Refused, ResultCodes::Stopped,
               correctionQuestion + QStringLiteral(" Нет: корректировка не произведена."));
        return {ResultCodes::Stopped, QString()};
    }
    return {};
}

void SendingWorkflow::send(Document &document, const QString &fileName, Origin origin)
{
    lastStatus = checkCorrection(document);
    FaultStep::reached("checked");
    const UserInfo &user = m_calls.session.user;
    // The device check runs only for the ЭПИ kind, with a key serial known and the ЭПИ key check
    // enabled, and only after the correction check passed.
    if (lastStatus.errCode == 0 && document.docType == QStringLiteral("ЭПИ") && !user.keySerial.isEmpty()
        && user.epiKeyEnabled)
        lastStatus.errCode = checkKeyPresence();
    if (lastStatus.errCode != 0)
        return;

    // A positive existId, set by checkCorrection, replaces the held request; otherwise the
    // document goes up as new.
    lastStatus = document.existId > 0 ? m_calls.replaceDocument(document) : m_calls.sendNewDocument(document);
    // Upload transport failures come back as a status, not an exception, so they are settled here
    // and handed to failTransport by the caller.
    if (lastStatus.errCode == ResultCodes::Transport) {
        // The outbox hears of it once per outage (the caller); the user's pick at once.
        settleResult(OutboxEntry::Outcome::TransportFailure, lastStatus.errCode, lastStatus.errText);
        if (origin == Origin::UserPick)
            showResultError(lastStatus.errCode, lastStatus.errText);
        return;
    }
    if (lastStatus.errCode != 0) {
        showResultError(lastStatus.errCode, lastStatus.errText);
        settleResult(OutboxEntry::Outcome::Refused, lastStatus.errCode, lastStatus.errText);
        return;
    }
    FaultStep::reached("uploaded");
    // Deleted before anything else can fail, so that a sent file is never offered again.
    if (m_state.doDeleteDocument)
        QFile::remove(fileName); // a file that cannot be deleted is sent all the same
    FaultStep::reached("removed");
    // SentKept covers both a file kept by choice and one whose removal failed; either way the
    // upload succeeded with code 0.
    settle(QFileInfo::exists(fileName) ? OutboxEntry::Outcome::SentKept : OutboxEntry::Outcome::Sent, 0, successText);
    m_host.refreshData(false);
    m_host.displayMessage(successText, UserPrompts::Icon::Information, false);
}
