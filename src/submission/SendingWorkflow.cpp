#include "SendingWorkflow.h"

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

#include <QFile>
#include <QFileInfo>

namespace {

// Message templates of the refusals by rights and of the representative notice.
enum Template { NoPermission = 21, Blocked = 22, Expired = 23, ContractBlocked = 24, ContractExpired = 25,
                NoCustomerAgent = 26 };

const QString successText = QStringLiteral("Документ передан успешно.");
const QString correctionQuestion = QStringLiteral("Произвести корректировку документа?");

bool isCorrectable(const SetupInfo &setup, int status)
{
    return status >= 0 && status < int(setup.corrStatus.size()) && setup.corrStatus.test(size_t(status));
}

} // namespace

QString fileStamp(const QString &path)
{
    const QFileInfo info(path);
    return QString::number(info.size()) + QLatin1Char('@')
        + QString::number(info.lastModified().toMSecsSinceEpoch());
}

bool SendingState::unreadableAndUnchanged(const QString &path) const
{
    const auto unreadable = unreadableFiles.constFind(path);
    return unreadable != unreadableFiles.constEnd() && *unreadable == fileStamp(path);
}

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
    if (key.errCode == 0)
        return 0;
    showResultError(key.errCode, key.errText);
    return ResultCodes::Stopped;
}

void SendingWorkflow::reject(const QString &fileName)
{
    m_state.rejectedFiles += QLatin1Char(';') + fileName;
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

void SendingWorkflow::sendDocumentFile(const QString &fileName, bool autoMode)
{
    lastStatus = {};
    rememberDocumentsFolder(QFileInfo(fileName).absolutePath());
    try {
        Document document(nullptr, m_calls.session.user.keySerial, fileName);
        FaultStep::reached("read");
        // Decided before the checks: deciding already asks the server for the offices.
        SendingChoice choice(document, m_state.doDeleteDocument, m_calls);

        lastStatus = checkRecognition(document);
        const ResultStatus rights = checkRights(document); // runs even for an unrecognised file
        if (lastStatus.errCode == 0)
            lastStatus = rights;
        if (lastStatus.errCode != 0) {
            reject(fileName);
            return;
        }

        const bool mustChoose = !autoMode || !choice.canSend();
        if (mustChoose && !m_host.chooseSending(choice)) {
            lastStatus = {ResultCodes::Stopped, QString()};
            reject(fileName);
            return;
        }
        noticeCustomerAgent(document);
        m_state.doDeleteDocument = document.doDelete || autoMode;
        send(document, fileName);
    } catch (const std::exception &e) {
        // A file that cannot be read or a server that cannot be asked: reported, the file stays
        // where it is and is offered again (an unreadable one once it changed).
        if (dynamic_cast<const DocumentError *>(&e))
            m_state.unreadableFiles.insert(fileName, fileStamp(fileName));
        const QString text = QString::fromUtf8(e.what());
        try {
            writeLog(QStringLiteral("ERROR: ") + text);
        } catch (const std::exception &) {
            // An unwritable log must not turn a reported failure into a crash.
        }
        lastStatus = {ResultCodes::Stopped, text};
        if (!autoMode)
            UserPrompts::instance().message(QStringLiteral("Vorlent"), text, UserPrompts::Icon::Error);
    }
}

ResultStatus SendingWorkflow::checkRecognition(const Document &document)
{
    int code = ResultCodes::Ok;
    if (document.docType.isEmpty())
        code = ResultCodes::UnknownFormat;
    else if (document.isSigned)
        code = ResultCodes::AlreadySigned;
    showResultError(code);
    return {code, QString()};
}

ResultStatus SendingWorkflow::checkRights(const Document &document)
{
    m_calls.readPermissions();
    const QDateTime now = QDateTime::currentDateTime();
    const Permission *permission = m_calls.session.permissionList.findPermission(document.docType, now);
    int refusal = 0;
    if (!permission)
        refusal = NoPermission;
    else if (permission->isBlocked)
        refusal = permission->hasNumericContract() ? ContractBlocked : Blocked;
    else if (now > permission->dateOff)
        refusal = permission->hasNumericContract() ? ContractExpired : Expired;
    if (refusal == 0)
        return {};
    m_host.showSimpleMessage(refusal);
    return {ResultCodes::Forbidden, QString()};
}

void SendingWorkflow::noticeCustomerAgent(const Document &document)
{
    if (document.docType != QStringLiteral("ЭДТТ") && document.docType != QStringLiteral("ЭПИ"))
        return;
    const QString &entpUnp = m_calls.session.user.entpUnp;
    if (!m_calls.session.customerAgents.findCustomerAgent(entpUnp)
        && (document.unpDecl.isEmpty() || document.unpDecl != entpUnp))
        m_host.showSimpleMessage(NoCustomerAgent);
}

ResultStatus SendingWorkflow::checkCorrection(Document &document)
{
    const FileGuidCheck held = m_calls.checkFileGuid(document.fileId);
    if (held.rqId <= 0)
        return {};
    document.existId = held.rqId;
    if (!isCorrectable(m_calls.session.setup, held.rqStatus)) {
        showResultError(ResultCodes::NotCorrectable);
        return {ResultCodes::NotCorrectable, QString()};
    }
    if (!UserPrompts::instance().question(QStringLiteral("Vorlent"), correctionQuestion))
        return {ResultCodes::Stopped, QString()};
    return {};
}

void SendingWorkflow::send(Document &document, const QString &fileName)
{
    lastStatus = checkCorrection(document);
    FaultStep::reached("checked");
    const UserInfo &user = m_calls.session.user;
    if (lastStatus.errCode == 0 && document.docType == QStringLiteral("ЭПИ") && !user.keySerial.isEmpty()
        && user.epiKeyEnabled)
        lastStatus.errCode = checkKeyPresence();
    if (lastStatus.errCode != 0)
        return;

    lastStatus = document.existId > 0 ? m_calls.replaceDocument(document) : m_calls.sendNewDocument(document);
    if (lastStatus.errCode != 0) {
        showResultError(lastStatus.errCode, lastStatus.errText);
        return;
    }
    FaultStep::reached("uploaded");
    // Deleted before anything else can fail, so that a sent file is never offered again.
    if (m_state.doDeleteDocument)
        QFile::remove(fileName); // a file that cannot be deleted is sent all the same
    FaultStep::reached("removed");
    m_host.refreshData(false);
    m_host.displayMessage(successText, UserPrompts::Icon::Information, false);
}
