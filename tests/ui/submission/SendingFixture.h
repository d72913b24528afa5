#pragma once
#include "RecordingPrompts.h"
#include "server/DMUnit.h"
#include "submission/SendingWorkflow.h"
#include "submission/SubmissionCalls.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

class TSelectDocForm;

// The server side of the sending, answered from the test's tables; uploads are recorded.
class ScriptedCalls : public TSubmissionCalls
{
public:
    using TSubmissionCalls::TSubmissionCalls;

    QList<TPermission> permissions;
    TPtoRecList offices;
    TFileGuidCheck held;
    TStatus uploadAnswer;
    TResultSet dtList;
    bool unpMatches = true;
    QString guaranteeId = QStringLiteral("G-1");

    struct Upload {
        bool correction;
        QString pto, docType, dtGuid;
        qint32 existId;
    };
    QList<Upload> uploads;
    QStringList dtSearches;
    int permissionReads = 0;

    void readPermissions() override;
    TPtoRecList getPtoList(const QString &docType, const QString &ptoDef) override;
    TFileGuidCheck checkFileGuid(const QString &) override { return held; }
    bool checkUnpList(const QString &, const QString &) override { return unpMatches; }
    QString getGuaranteeId(const QString &) override { return guaranteeId; }
    QString getGuaranteeIdClient(const QString &) override { return guaranteeId; }
    TResultSet getDTList(const QString &searchText) override;
    TStatus sendNewDocument(TDocument &document) override { return record(document, false); }
    TStatus replaceDocument(TDocument &document) override { return record(document, true); }

private:
    TStatus record(TDocument &document, bool correction);
};

// What the sending shows through the main window.
class RecordingHost : public TSendingHost
{
public:
    QWidget *dialogOwner() override { return nullptr; }
    void displayMessage(const QString &msg, UserPrompts::Icon, bool) override { messages << msg; }
    void displayErrorMessage(const QString &msg) override { errors << msg; }
    void RefreshData(bool enforce) override { refreshes << enforce; }
    void ShowSimpleMessage(int msgCode) override { templates << msgCode; }

    QStringList messages, errors;
    QList<bool> refreshes;
    QList<int> templates;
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
    // Runs the sending; dialogAction, when given, acts on the dialog once it is shown modally.
    void send(const QString &file, bool autoMode, const std::function<void(TSelectDocForm &)> &dialogAction = {});
    bool listed(const QString &file) const { return state.rejectedFiles.contains(QLatin1Char(';') + file); }

    RecordingPrompts prompts;
    TDM dm;
    ScriptedCalls calls{dm};
    RecordingHost host;
    TSendingState state;
    TSendingWorkflow workflow{calls, host, state};
    QTemporaryDir outbox;
    bool dialogShown = false;
};

TPermission permissionFor(const QString &docType, const QDateTime &dateOff, bool blocked = false,
                          const QString &contract = QString());
