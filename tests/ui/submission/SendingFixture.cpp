/*
 * Implements the scripted server calls and the shared sending fixture. Each server call answers
 * from the fixture's tables and records what it was asked. Uploads keep a snapshot of the
 * document's fields. send() drives the modal sending dialog while the workflow runs.
 */
#include "SendingFixture.h"

#include "document/Document.h"
#include "gui/submission/SendDocumentDialog.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

void ScriptedCalls::readPermissions()
{
    ++permissionReads;
    // Counts each read and copies the scripted permissions into the session's permission list.
    session.permissionList.permissions = permissions;
}

CustomsOfficeList ScriptedCalls::getPtoList(const QString &, const QString &)
{
    // Both arguments are ignored, so every kind and every default office sees the same list.
    return offices;
}

QList<DeclarationRow> ScriptedCalls::getDTList(const QString &searchText)
{
    dtSearches << searchText;
    return dtList;
}

ResultStatus ScriptedCalls::record(Document &document, bool correction)
{
    // New and replacement uploads both go through here; the correction flag tells them apart in
    // the snapshot.
    uploads.append({correction, document.selectedPTO, document.docType, document.dtGuid, document.existId});
    return uploadAnswer;
}

Permission permissionFor(const QString &docType, const QDateTime &dateOff, bool blocked, const QString &contract)
{
    Permission p;
    p.docType = docType;
    p.dateOff = dateOff;
    p.isBlocked = blocked;
    p.contractNum = contract;
    return p;
}

SendingTest::SendingTest()
{
    session.user.uName = QStringLiteral("demo");
    session.user.ptoDef = QStringLiteral("06111");
    session.user.entpId = 2;
    session.user.entpUnp = QStringLiteral("190000001");
    session.setup.corrStatus.set(1);
    session.setup.corrStatus.set(3);
    // The permission ends 30 days after the current time, so it is valid whenever the tests run.
    calls.permissions = {permissionFor(QStringLiteral("ЭГТД,ЭДТТ,ЭДТС,ЭВТП,ЭПИ,ЭГС,КДТ"),
                                       QDateTime::currentDateTime().addDays(30))};
    calls.offices = {{QStringLiteral("06111"), QStringLiteral("Дорвань")}};
    state.doDeleteDocument = true;
}

QString SendingTest::outboxFile(const QString &fixture, const std::function<QByteArray(QByteArray)> &edit,
                                const QString &asName)
{
    QFile source(QStringLiteral(VORLENT_FIXTURES "/documents/") + fixture);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << fixture.toStdString();
    QByteArray bytes = source.readAll();
    if (edit)
        bytes = edit(bytes);
    // Without asName, the copy keeps the fixture's file name.
    const QString path = outbox.filePath(asName.isEmpty() ? fixture : asName);
    QFile target(path);
    EXPECT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(bytes);
    return path;
}

void SendingTest::send(const QString &file, bool autoMode, const std::function<void(SendDocumentDialog &)> &dialogAction)
{
    dialogShown = false;
    // sendDocumentFile blocks in the dialog's modal loop, so a 10 ms poll finds the dialog.
    // Stopping the watcher first makes the action run once; with no action, the dialog is
    // rejected.
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *form = qobject_cast<SendDocumentDialog *>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        watcher.stop();
        dialogShown = true;
        if (dialogAction)
            dialogAction(*form);
        else
            form->reject();
    });
    watcher.start();
    workflow.sendDocumentFile(file, autoMode);
}
