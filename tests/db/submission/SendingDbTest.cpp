/*
 * Drives SendingWorkflow::sendDocumentFile with the real SubmissionService and checks what reaches
 * the server, the outbox and the host. SendingSession prepares a private tokens folder with one
 * soft token, the signing components and an empty outbox, while RecordingHost records every host
 * callback and cancels every choice. RunServerSending logs into the run's server; the last test
 * instead starts a private server, and StoppingCalls stops it just before the first upload to show
 * that the file is kept and sent once the server is back.
 */
#include "RecordingPrompts.h"
#include "SubmissionAccounts.h"
#include "ZotraTestServer.h"

#include "document/ZipArchive.h"
#include "document/Document.h"
#include "document/SignComponents.h"
#include "document/SigningToken.h"
#include "submission/SendingWorkflow.h"
#include "submission/SubmissionService.h"
#include "server/SubmissionCalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The serial of both the soft token and the test account, so the account's key matches the
// signatures.
const QString keySerial = QStringLiteral("2900000000000777");

// The main window's side of the sending, recorded; no window exists, and a choice asked for is
// cancelled as the user would cancel the dialog.
class RecordingHost : public SendingHost
{
public:
    // Counts the request and returns false, which the workflow takes as a cancelled choice.
    bool chooseSending(SendingChoice &) override
    {
        ++choices;
        return false;
    }
    void displayMessage(const QString &msg, UserPrompts::Icon, bool) override { messages << msg; }
    void displayErrorMessage(const QString &msg) override { errors << msg; }
    void refreshData(bool) override { ++refreshes; }
    void showSimpleMessage(int msgCode) override { templates << msgCode; }

    QStringList messages, errors;
    QList<int> templates;
    int refreshes = 0;
    int choices = 0;
};

// A user of the demo enterprise with its own permissions, a plugged-in soft token and an
// outbox; the session is logged in on the given server.
class SendingSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tokens.isValid());
        // The tokens variable is set before the token is created in that folder.
        qputenv("VORLENT_TOKENS", tokens.path().toUtf8());
        SigningToken::create(keySerial, QStringLiteral("190000001"), QStringLiteral("Тестовый декларант"));
        // The signing components are looked up beside the test binary.
        SignComponents::setComponentDir(QCoreApplication::applicationDirPath());
    }

    // Creates the account on the server reached by admin and logs the session in.
    void login(ZotraConnection &admin, const ZotraConnectionSettings &client)
    {
        // The account holds ЭГТД and ЭУВР permissions only, so other kinds are refused; the login
        // comes from the process id.
        const TestAccount account = createAccount(
            admin, QStringLiteral("send_") + QString::number(QCoreApplication::applicationPid()), keySerial,
            QStringLiteral("ЭГТД,ЭУВР"));
        ASSERT_TRUE(logIn(session, client, account));
    }

    // A declaration that only one office processes (or another fixture, optionally edited),
    // under a file name the server has not seen.
    QString outboxFile(const QString &fixture = QStringLiteral("submission/uvd.xml"),
                       const std::function<QByteArray(QByteArray)> &edit = {})
    {
        QFile source(QStringLiteral(VORLENT_FIXTURES "/") + fixture);
        // EXPECT rather than ASSERT because the helper returns a path; a failed open still writes
        // an empty file.
        EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << fixture.toStdString();
        QByteArray bytes = source.readAll();
        if (edit)
            bytes = edit(bytes);
        // A random uuid names the file, so its first 36 characters are a guid the server has not
        // seen; tests read it back with left(36).
        const QString path = outbox.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".xml"));
        QFile target(path);
        EXPECT_TRUE(target.open(QIODevice::WriteOnly));
        // target closes when it goes out of scope, flushing the bytes before the path is returned.
        target.write(bytes);
        return path;
    }

    RecordingPrompts prompts;
    QTemporaryDir tokens, outbox;
    Session session;
    RecordingHost host;
    // Base members come before the derived class's calls and workflow, which hold session,
    // prompts, host and state.
    SendingState state;
};

// The session on the run's server, with the real server calls.
class RunServerSending : public SendingSession
{
protected:
    void SetUp() override
    {
        SendingSession::SetUp();
        ZotraTestServer::connectAdmin(admin);
        // Login runs after SendingSession::SetUp has made the token.
        login(admin, ZotraTestServer::clientSettings());
    }

    ZotraConnection admin;
    SubmissionService calls {session, prompts};
    SendingWorkflow workflow {calls, host, state};
};

TEST_F(RunServerSending, AutomaticSendingSignsUploadsAndDeletes)
{

    const QString file = outboxFile();
    const QString fileId = QFileInfo(file).fileName().left(36);
    // true selects automatic sending, where no choice dialog is asked for.
    workflow.sendDocumentFile(file, true);
    EXPECT_EQ(workflow.lastStatus.errCode, 0) << workflow.lastStatus.errText.toStdString();
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('|').toStdString();
    EXPECT_EQ(host.messages, QStringList {"Документ передан успешно."});
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(host.choices, 0); // nothing to choose: no dialog is asked for
    // A successful send deletes the file and leaves it off the rejected list.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(state.ledger.isRejected(file));
    EXPECT_TRUE(prompts.boxes.isEmpty());

    const FileGuidCheck held = SubmissionCalls(session).checkFileGuid(fileId);
    EXPECT_GT(held.rqId, 0);
    // The server holds the document in status 1, with type, office and remark taken from the
    // fixture.
    EXPECT_EQ(held.rqStatus, 1);
    const ResultSet stored = admin.open(QStringLiteral("select rq_type, rq_ptoid, rq_remark from zotra.request where rq_id = :id"),
                                        {{QStringLiteral("id"), held.rqId}});
    ASSERT_EQ(stored.rowCount(), 1);
    EXPECT_EQ(stored.asString(0), QStringLiteral("ЭУВР"));
    EXPECT_EQ(stored.asString(1), QStringLiteral("06611"));
    EXPECT_EQ(stored.asString(2), QStringLiteral("УВР-77"));
    // The archive the server keeps holds the document signed with the user's key.
    const ResultSet archive = admin.open(QStringLiteral("select f_blob from zotra.rq_file where rq_id = :id and f_type = 0"),
                                         {{QStringLiteral("id"), held.rqId}});
    ASSERT_EQ(archive.rowCount(), 1);
    // The stored upload is an archive whose first entry is the signed document.
    const std::optional<QByteArray> entry = unzipFirst(archive.value(0, QStringLiteral("f_blob")).toByteArray());
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(entry->contains("Signature"));
    EXPECT_TRUE(entry->contains("УВР-77"));
}

TEST_F(RunServerSending, RefusalsBeforeTheUploadListTheFileWithoutAskingForAChoice)
{
    // Each case: fixture, optional edit, expected status, error texts and message template codes.
    struct Case {
        const char *fixture;
        std::function<QByteArray(QByteArray)> edit;
        int status;
        QStringList errors;
        QList<int> templates;
    } cases[] = {
        // A kind the account holds no permission for.
        {"documents/esad-transit-default.xml", {}, -11, {}, {21}},
        {"submission/uvd.xml", [](QByteArray xml) { return xml.replace("</UVD>", "<Signature/></UVD>"); }, -15, {"Ошибка -15: Не допускается отправка заранее подписанного документа."}, {}},
        {"submission/uvd.xml", [](QByteArray) { return QByteArray("<?xml version=\"1.0\"?><Unknown/>"); }, -14, {"Ошибка -14: Неизвестный или неправильный формат документа."}, {21}},
    };
    for (const Case &c : cases) {
        // host outlives the cases, so its recorded lists are cleared per case.
        host.errors.clear();
        host.templates.clear();
        const QString file = outboxFile(QString::fromLatin1(c.fixture), c.edit);
        workflow.sendDocumentFile(file, true);
        EXPECT_EQ(workflow.lastStatus.errCode, c.status) << c.fixture;
        EXPECT_EQ(host.errors, c.errors) << c.fixture;
        EXPECT_EQ(host.templates, c.templates) << c.fixture;
        // Every refusal lists the file as rejected, keeps it, and leaves no request under its
        // guid.
        EXPECT_TRUE(state.ledger.isRejected(file));
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_LE(SubmissionCalls(session).checkFileGuid(QFileInfo(file).fileName().left(36)).rqId, 0);
    }
    // No refusal asks for a choice, refreshes or reports success.
    EXPECT_EQ(host.choices, 0);
    EXPECT_EQ(host.refreshes, 0);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(RunServerSending, ManualSendingAsksForTheChoiceAndACancelledOneListsTheFile)
{
    const QString file = outboxFile();
    // false selects manual sending; the host cancels the choice, giving -99.
    workflow.sendDocumentFile(file, false);
    EXPECT_EQ(host.choices, 1);
    EXPECT_EQ(workflow.lastStatus.errCode, -99);
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('|').toStdString();
    EXPECT_TRUE(state.ledger.isRejected(file));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_LE(SubmissionCalls(session).checkFileGuid(QFileInfo(file).fileName().left(36)).rqId, 0);
}

TEST_F(RunServerSending, SameFileAgainBecomesACorrectionAfterTheQuestion)
{

    const QString file = outboxFile();
    // Read before the first send, which deletes the file.
    const QByteArray bytes = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    workflow.sendDocumentFile(file, true);
    ASSERT_EQ(workflow.lastStatus.errCode, 0) << host.errors.join('|').toStdString();
    const int rqId = SubmissionCalls(session).checkFileGuid(QFileInfo(file).fileName().left(36)).rqId;

    // Rewritten under the same name, so the second send carries the same file guid.
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    again.write(bytes);
    again.close();
    workflow.sendDocumentFile(file, true);
    EXPECT_EQ(workflow.lastStatus.errCode, 0) << host.errors.join('|').toStdString();
    // The correction question is the only one put to the user.
    EXPECT_EQ(prompts.texts(), QStringList {"Произвести корректировку документа?"});
    // Two uploads under the first request show the second went in as its correction.
    EXPECT_EQ(admin.open(QStringLiteral("select count(*) from zotra.rq_file where rq_id = :id and f_type = 0"),
                         {{QStringLiteral("id"), rqId}})
                  .asInt(0),
              2);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(RunServerSending, RevocationIsSignedAndTakenOnlyInTheAcceptedStatus)
{
    const QString file = outboxFile();
    workflow.sendDocumentFile(file, true);
    ASSERT_EQ(workflow.lastStatus.errCode, 0) << host.errors.join('|').toStdString();
    const int rqId = SubmissionCalls(session).checkFileGuid(QFileInfo(file).fileName().left(36)).rqId;
    ASSERT_GT(rqId, 0);

    // The revocation names an arbitrary guid; this test varies only the request's status.
    const std::unique_ptr<Document> revocation(
        Document::createRevocation(nullptr, keySerial, rqId, QStringLiteral("7E7E7E7E-0000-4000-8000-0000000000A1"), defaultCustomsServiceNamespace));
    // -13 while the request is still in status 1.
    EXPECT_EQ(calls.revokeDocument(*revocation).errCode, -13); // still "Передан в ЗОТРА"
    // Status 3 is set directly by admin, without the simulator.
    admin.execute(QStringLiteral("update zotra.request set rq_status = 3 where rq_id = :id"), {{QStringLiteral("id"), rqId}});
    EXPECT_EQ(calls.revokeDocument(*revocation).errCode, 0);
    // A taken revocation puts the request in status 16.
    EXPECT_EQ(admin.open(QStringLiteral("select rq_status from zotra.request where rq_id = :id"),
                         {{QStringLiteral("id"), rqId}})
                  .asInt(0),
              16);
}

// The server stops while the archive is on its way: the file must survive for the next scan.
class StoppingCalls : public SubmissionService
{
public:
    StoppingCalls(Session &session, UserPrompts &prompts, QString serverDir)
        : SubmissionService(session, prompts), m_serverDir(std::move(serverDir))
    {
    }
    // The first call stops the server through the stop script, then uploads anyway; clearing the
    // flag makes this happen once.
    ResultStatus sendNewDocument(Document &document) override
    {
        if (stopBeforeUpload) {
            stopBeforeUpload = false;
            // QProcess::execute waits for the script; exit code 0 means it ran.
            EXPECT_EQ(QProcess::execute(QStringLiteral(VORLENT_SOURCE_DIR "/zotra/stop"), {m_serverDir}), 0);
        }
        return SubmissionService::sendNewDocument(document);
    }
    bool stopBeforeUpload = true;

private:
    QString m_serverDir;
};

// Runs the start script on dir, with --fresh for an empty server, waiting up to two minutes, then
// points ZOTRA_ENV at that server's zotra.env.
ZotraConnectionSettings startPrivateServer(const QString &dir, bool fresh)
{
    QProcess start;
    QStringList args;
    if (fresh)
        args << QStringLiteral("--fresh");
    start.start(QStringLiteral(VORLENT_SOURCE_DIR "/zotra/start"), args << dir);
    EXPECT_TRUE(start.waitForFinished(120000));
    EXPECT_EQ(start.exitCode(), 0) << start.readAllStandardError().toStdString();
    const QByteArray envPath = QDir(dir).filePath(QStringLiteral("zotra.env")).toUtf8();
    // Must precede clientSettings, which reads the settings of the server ZOTRA_ENV names.
    qputenv("ZOTRA_ENV", envPath);
    return ZotraTestServer::clientSettings();
}

// A private server for one test, stopped at its end; the run's server is named again afterwards.
struct PrivateServer {
    QTemporaryDir dir;
    // Captured when the object is made, before startPrivateServer changes ZOTRA_ENV.
    QByteArray sharedEnv = qgetenv("ZOTRA_ENV");
    // Stops the private server and names the run's server again; dir is removed only after the
    // body runs.
    ~PrivateServer()
    {
        QProcess::execute(QStringLiteral(VORLENT_SOURCE_DIR "/zotra/stop"), {dir.path()});
        qputenv("ZOTRA_ENV", sharedEnv);
    }
};

TEST_F(SendingSession, ServerStoppingDuringTheUploadLosesNothing)
{
    // Declared first, so it is destroyed last, after everything that used the server.
    PrivateServer server;
    QTemporaryDir &serverDir = server.dir;
    const ZotraConnectionSettings client = startPrivateServer(serverDir.path(), true);
    ZotraConnection admin;
    // Connects after ZOTRA_ENV names the private server.
    ZotraTestServer::connectAdmin(admin);
    login(admin, client);
    // The admin session is not needed once the account exists.
    admin.disconnect();

    StoppingCalls calls(session, prompts, serverDir.path());
    SendingWorkflow workflow(calls, host, state);
    const QString file = outboxFile();
    workflow.sendDocumentFile(file, true);
    // The upload fails with -98 as the server stopped; the file stays, is not rejected and nothing
    // is refreshed.
    EXPECT_EQ(workflow.lastStatus.errCode, -98);
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors[0].startsWith(QStringLiteral("Ошибка -98: (SQL) Общая ошибка."))) << host.errors[0].toStdString();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(state.ledger.isRejected(file));
    EXPECT_EQ(host.refreshes, 0);

    // While the server is down, the next scans fail before the upload: still nothing lost.
    workflow.sendDocumentFile(file, true);
    // stopBeforeUpload is now false, so this scan just meets the stopped server.
    EXPECT_NE(workflow.lastStatus.errCode, 0);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(state.ledger.isRejected(file));

    // Once it is back, the next scan sends it.
    startPrivateServer(serverDir.path(), false);
    host.errors.clear();
    workflow.sendDocumentFile(file, true);
    EXPECT_EQ(workflow.lastStatus.errCode, 0) << host.errors.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(file));
    // The document now exists on the server.
    EXPECT_GT(SubmissionCalls(session).checkFileGuid(QFileInfo(file).fileName().left(36)).rqId, 0);
}

} // namespace
