#pragma once
#include "RecordingPrompts.h"
#include "server/Session.h"
#include "submission/SendingWorkflow.h"
#include "submission/SubmissionService.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

class Document;
class SendingChoice;

// The server side of the sending, answered from the test's tables; uploads are recorded.
class ScriptedCalls : public SubmissionService
{
public:
    using SubmissionService::SubmissionService;

    QList<Permission> permissions;
    CustomsOfficeList offices;
    FileGuidCheck held;
    ResultStatus uploadAnswer;
    QList<DeclarationRow> dtList;
    bool unpMatches = true;
    QString guaranteeId = QStringLiteral("G-1");
    bool ignoresTransport = false;
    // The server cannot be reached: the first call throws the connection's error.
    QString serverDown;

    struct Upload {
        bool correction;
        QString pto, docType, dtGuid;
        qint32 existId;
    };
    QList<Upload> uploads;
    QStringList dtSearches;
    QStringList asked; // the sending's server calls in their order
    int permissionReads = 0;

    void readPermissions() override;
    CustomsOfficeList getPtoList(const QString &docType, const QString &ptoDef) override;
    FileGuidCheck checkFileGuid(const QString &) override
    {
        asked << QStringLiteral("checkFileGuid");
        return held;
    }
    bool checkUnpList(const QString &, const QString &) override { return unpMatches; }
    QString getGuaranteeId(const QString &) override { return guaranteeId; }
    QString getGuaranteeIdClient(const QString &) override { return guaranteeId; }
    bool isIgnoreTransport(const QString &docNumber) override
    {
        asked << QStringLiteral("isIgnoreTransport ") + docNumber;
        return ignoresTransport;
    }
    QList<DeclarationRow> getDTList(const QString &searchText) override;
    ResultStatus sendNewDocument(Document &document) override { return record(document, false); }
    ResultStatus replaceDocument(Document &document) override { return record(document, true); }

    // Revocation and rerouting: the record's status, the stored document (none: no row; a
    // throwing fetch stands for a stored value that is no archive), and the uploads' XML.
    RequestInfo rqInfo;
    std::optional<QByteArray> epiBlob;
    std::function<void()> epiBlobFails;
    struct ServerUpload {
        QString call, pto, docType, xml;
        qint32 existId;
    };
    QList<ServerUpload> serverUploads;

    RequestInfo getRQInfo(int rqId) override;
    std::optional<QByteArray> getEpiBlob(int rqId) override;
    ResultStatus revokeDocument(Document &document) override { return recordOnServer(QStringLiteral("revokeDocument"), document); }
    ResultStatus updateEpiDocument(Document &document) override
    {
        return recordOnServer(QStringLiteral("updateEpiDocument"), document);
    }

private:
    ResultStatus record(Document &document, bool correction);
    ResultStatus recordOnServer(const QString &call, Document &document);
};

// What the sending shows through the main window; the user's choice is answered by the test.
class RecordingHost : public SendingHost
{
public:
    bool chooseSending(SendingChoice &choice) override
    {
        ++choices;
        return choose ? choose(choice) : false;
    }
    void displayMessage(const QString &msg, UserPrompts::Icon, bool) override { messages << msg; }
    void displayErrorMessage(const QString &msg) override { errors << msg; }
    void refreshData(bool enforce) override { refreshes << enforce; }
    void showSimpleMessage(int msgCode) override { templates << msgCode; }

    QStringList messages, errors;
    QList<bool> refreshes;
    QList<int> templates;
    int choices = 0; // how often the user was asked to choose
    // The user's answer, true for "Отправить"; without one every choice is cancelled.
    std::function<bool(SendingChoice &)> choose;
};

// A demo user allowed every kind, one office per kind, and an outbox folder with copies of
// the document fixtures.
class SendingTest : public ::testing::Test
{
protected:
    SendingTest();

    // A copy of tests/fixtures/documents/<name> in the outbox, optionally edited.
    QString outboxFile(const QString &fixture, const std::function<QByteArray(QByteArray)> &edit = {},
                       const QString &asName = QString());
    // A document loaded from such a copy.
    std::unique_ptr<Document> load(const QString &fixture, const QString &asName = QString());
    // How often the user was asked to confirm an office other than the default one.
    int officeConfirmations() const;
    // Runs the sending, counting the choices it asks for anew.
    void send(const QString &file, bool autoMode);

    RecordingPrompts prompts;
    Session session;
    ScriptedCalls calls {session, prompts};
    RecordingHost host;
    SendingState state;
    // The clock of the outcomes and of the back-off.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0));
    SendingWorkflow workflow {calls, host, state};
    QTemporaryDir outbox;
};

Permission permissionFor(const QString &docType, const QDateTime &dateOff, bool blocked = false,
                         const QString &contract = QString());
