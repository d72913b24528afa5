/*
 * Runs one agent command after a login that every command needs; a failed login ends with Failure
 * before any command starts. run builds the refresh cycle on a timer and stays in the Qt event
 * loop until a termination signal. send drives one SendingWorkflow. list and files read the
 * document list through listRows. A std::exception thrown anywhere becomes one error line and exit
 * code 1.
 */
#include "Agent.h"

#include "AgentRefresh.h"
#include "AgentSending.h"
#include "DocumentJson.h"
#include "lists/PageText.h"
#include "notices/FilesListRules.h"
#include "platform/FolderWorkLock.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/MachineKey.h"
#include "platform/TerminationSignal.h"
#include "refresh/RefreshCycle.h"
#include "platform/TickTimer.h"
#include "server/DocumentListCalls.h"
#include "server/FileCalls.h"
#include "server/SessionLogin.h"
#include "settings/AutoMode.h"
#include "settings/RememberedPassword.h"
#include "submission/SubmissionService.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTimer>

Agent::Agent(const AgentOptions &options, AgentOutput &output, QTextStream &credentials)
    : m_options(options), m_output(output), m_credentials(credentials), m_prompts(output)
{
}

int Agent::exec()
{
    try {
        // logIn has already written its own error line, so only the exit code is left to give.
        if (!logIn())
            return Failure;
        switch (m_options.command) {
        case AgentOptions::Command::Run: return run();
        case AgentOptions::Command::Send: return send();
        case AgentOptions::Command::List: return list();
        // Files is the only command left here.
        default: return files();
        }
    } catch (const std::exception &e) { // the agent's main: an error line and exit code 1
        m_output.error(QString::fromUtf8(e.what()));
        return Failure;
    }
}

bool Agent::logIn()
{
    const QByteArray key = machineKey();
    // The machine key is read first because both the settings and the remembered password are read
    // with it.
    m_settings.read(IniFile(m_options.settingsPath), key);
    Log::setEnabled(m_settings.logging);
    QString login = m_settings.userName;
    QString password = RememberedPassword::unscramble(m_settings.userPass, key);
    if (m_options.credentialsOnStdin) {
        login = m_credentials.readLine();
        password = m_credentials.readLine();
    } else if (m_settings.restrictedWorkstation) {
        login.clear();
    }
    if (login.isEmpty()) {
        m_output.error(QStringLiteral("Нет запомненной учётной записи в %1; войдите в окне Vorlent с флажком "
                                      "\"запомнить на этом компьютере\" или передайте имя и пароль с --stdin.")
                           .arg(m_options.settingsPath));
        return false;
    }

    m_settings.applyTo(m_session);
    const LoginOutcome outcome = SessionLogin::logIn(m_session, login, password, nullptr);
    if (!outcome.loggedIn()) {
        // The window's texts, with the line breaks of a terminal.
        m_output.error(QString(outcome.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return false;
    }
    writeLog(QStringLiteral("vorlent-agent: вход в систему выполнен успешно"));
    return true;
}

int Agent::run()
{
    FolderWorkLock lock;
    if (!lock.tryLock()) {
        m_output.error(lock.heldMessage());
        return Failure;
    }
    // The automatic run always deletes completed documents, whatever the settings say; send
    // follows deleteCompletedDocuments instead.
    m_sending.doDeleteDocument = true;
    // The pauses after the server could not be reached; a test may shorten them
    // (VORLENT_RETRY_SECONDS="2,4,8"), the product keeps its own.
    QList<int> retrySteps;
    // Entries that are not positive numbers are dropped: "2,x,-1,8" gives [2, 8]. When none
    // remain, the ledger keeps its default steps.
    for (const QString &step : qEnvironmentVariable("VORLENT_RETRY_SECONDS").split(u',', Qt::SkipEmptyParts))
        if (step.toInt() > 0)
            retrySteps << step.toInt();
    if (!retrySteps.isEmpty())
        m_sending.ledger = OutboxLedger(retrySteps);
    // The sending host needs the refresh callback before the cycle can be built from the hosts, so
    // the pointer starts null. It is set before the timer starts, so the callback never sees it
    // null.
    RefreshCycle *cycleRef = nullptr;
    // A document sent is followed by a refresh, as in the window.
    AgentSending sendingHost(m_session, m_output, QString(), [&cycleRef] { cycleRef->refreshData(false); });
    AgentRefresh host(m_session, m_output, m_sending, sendingHost, m_prompts);
    QTimer timer;
    timer.setInterval(RefreshRules::tickMilliseconds);
    QTimerTickTimer tickTimer(&timer);
    // The clock is passed in as a function, so the cycle reads the current time only through it.
    RefreshCycle cycle(host.server(), host, host, tickTimer, [] { return QDateTime::currentDateTime(); });
    RefreshSettings settings {m_settings.uvdInbox, m_settings.uvdOutbox, m_settings.pingInterval,
                              // The agent is the automatic mode; AutoMode 0 still switches the download off.
                              m_settings.autoMode == AutoMode::noDownload ? AutoMode::noDownload : AutoMode::unattended,
                              false};
    // A --refresh period replaces the settings' period; 0 leaves it.
    if (m_options.refreshPeriod > 0)
        settings.refreshPeriod = m_options.refreshPeriod;
    cycle.applySettings(settings);
    cycleRef = &cycle;
    QObject::connect(&timer, &QTimer::timeout, &cycle, &RefreshCycle::tick);

    // A stop request is seen between two ticks, so the step under way always ends.
    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::terminationRequested, &timer, [&timer] {
        timer.stop();
        QCoreApplication::quit();
    });
    m_output.event(QStringLiteral("started"), {{QStringLiteral("user"), m_session.user.uName},
                                               {QStringLiteral("outbox"), m_settings.uvdOutbox},
                                               {QStringLiteral("inbox"), m_settings.uvdInbox}});
    // One refresh at start-up, before the first timer tick, so the folders are worked at once
    // rather than after a full interval.
    cycle.refreshData(true);
    cycle.markPinged();
    timer.start();
    // Blocks until the termination handler calls quit; only then is "stopped" written.
    QCoreApplication::exec();
    m_output.event(QStringLiteral("stopped"));
    return Success;
}

int Agent::send()
{
    // The --correct flag decides whether the prompts may offer a correction.
    m_prompts.setCorrectionAllowed(m_options.correct);
    m_sending.doDeleteDocument = m_settings.deleteCompletedDocuments;
    AgentSending host(m_session, m_output, m_options.office);
    SubmissionService calls(m_session, m_prompts);
    SendingWorkflow workflow(calls, host, m_sending);
    // Not the automatic mode: the office given on the command line is always applied.
    workflow.sendDocumentFile(m_options.file, false);
    if (workflow.lastStatus.errCode == 0)
        return Success;
    // A stop without a word of its own (a declined question) still says why.
    const QStringList said = m_output.takeErrors();
    if (said.isEmpty())
        m_output.error(workflow.lastStatus.errText.isEmpty()
                           ? QStringLiteral("Ошибка ") + QString::number(workflow.lastStatus.errCode)
                           : workflow.lastStatus.errText);
    return Failure;
}

QList<DocumentRow> Agent::listRows(bool archive, const QString &search, int page, bool all)
{
    DocumentListCalls calls(m_session);
    QList<DocumentRow> rows;
    // One page starts at (page - 1) pages in: page 3 skips two pages. With all it starts at 0 and
    // asks for pages until one comes back shorter than a full page. A list that is an exact
    // multiple of the page size therefore costs one more, empty request.
    for (int skip = all ? 0 : (page - 1) * PageText::pageSize;; skip += PageText::pageSize) {
        const QList<DocumentRow> part = archive ? calls.archivePage(search, skip) : calls.currentPage(search, skip);
        rows += part;
        if (!all || part.size() < PageText::pageSize)
            break;
    }
    return rows;
}

int Agent::list()
{
    const QList<DocumentRow> rows = listRows(m_options.archive, m_options.search, m_options.page, m_options.all);
    const QString dateForm = QStringLiteral("dd.MM.yyyy hh:mm:ss");
    // The header is only for text output; in JSON mode each row becomes its own "document" event
    // instead.
    if (!m_options.json)
        m_output.line(QStringLiteral("rq_id\tДата\tПТО\tТип\tИдентификатор файла\tИсходящий номер документа\t"
                                     "Регистрационный номер\tСтатус\tОбновлено"));
    for (const DocumentRow &row : rows) {
        // Row statuses are ids; their names come from the session's status table.
        const QString statusName = m_session.statusTypes.findStatusNameById(row.status);
        if (m_options.json) {
            m_output.event(QStringLiteral("document"), documentJson(row, statusName));
            continue;
        }
        m_output.line(QStringList {QString::number(row.rqId), row.dateOf.toString(dateForm), row.officeCode,
                                   row.declarationType, row.fileGuid, row.remark, row.regNo, statusName,
                                   row.updated.toString(dateForm)}
                          .join(QLatin1Char('\t')));
    }
    return Success;
}

int Agent::files()
{
    // The document's file identifier names the files; it is found in the user's list.
    QString fileGuid;
    // Reads every page of the chosen list with no search. If the id appeared twice, the last row's
    // identifier would be kept.
    for (const DocumentRow &row : listRows(m_options.archive, QString(), 1, true))
        if (row.rqId == m_options.rqId)
            fileGuid = row.fileGuid;
    if (fileGuid.isEmpty()) {
        m_output.error(QStringLiteral("Документ %1 не найден в %2.")
                           .arg(m_options.rqId)
                           .arg(m_options.archive ? QStringLiteral("архиве") : QStringLiteral("списке документов")));
        return Failure;
    }
    // Without --out the files go to the current folder; a given folder must already exist, it is
    // not created.
    const QDir out(m_options.outDir.isEmpty() ? QDir::currentPath() : m_options.outDir);
    if (!out.exists()) {
        m_output.error(QStringLiteral("Папка %1 не существует.").arg(out.path()));
        return Failure;
    }
    FileCalls calls(m_session);
    int failed = 0;
    for (const FileRow &row : calls.getFilesList(m_options.rqId, m_options.archive)) {
        QJsonObject event {{QStringLiteral("f_id"), row.fileId}, {QStringLiteral("f_type"), row.fileType}, {QStringLiteral("type_name"), m_session.fileTypes.findStatusNameById(row.fileType)}};
        const QString ext = m_session.fileTypes.findFileTypeById(row.fileType);
        // As in the files list: a kind without an extension, or kind 3, is not saved.
        if (ext.isEmpty() || !FilesListRules::canSave(true, row.fileType)) {
            event.insert(QStringLiteral("skipped"), QStringLiteral("this kind of file is not saved"));
            m_output.event(QStringLiteral("file"), event);
            continue;
        }
        // The name is built from the document's file identifier, the file id, its postfix and the
        // kind's extension.
        const QString path = out.filePath(FilesListRules::savedFileName(fileGuid, row.fileId, row.postfix, ext));
        const std::optional<QByteArray> content = calls.getFile(row.fileId, m_options.archive);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves no partial file at path.
        QSaveFile file(path);
        // The checks run left to right: with no content the file is never opened, and the message
        // then names the server rather than the file's error.
        if (!content || !file.open(QIODevice::WriteOnly) || file.write(*content) != content->size() || !file.commit()) {
            ++failed;
            m_output.error(QStringLiteral("Файл %1 не сохранён: %2")
                               .arg(path, content ? file.errorString() : QStringLiteral("сервер не выдал файл")));
            continue;
        }
        event.insert(QStringLiteral("file"), path);
        m_output.event(QStringLiteral("file"), event);
    }
    // One unsaved file makes the whole command fail, though the other files stay saved.
    return failed == 0 ? Success : Failure;
}
