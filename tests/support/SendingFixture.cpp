#include "SendingFixture.h"

#include "document/Document.h"
#include "server/ZotraError.h"

#include <QFile>

void ScriptedCalls::readPermissions()
{
    // Each read hands the test's permission table to the session, so a test that changes
    // `permissions` between sendings is seen on the next read.
    ++permissionReads;
    asked << QStringLiteral("readPermissions");
    session.permissionList.permissions = permissions;
}

CustomsOfficeList ScriptedCalls::getPtoList(const QString &, const QString &)
{
    asked << QStringLiteral("getPtoList");
    // While serverDown holds text, every call here throws a ZotraError carrying that text instead
    // of returning the offices.
    if (!serverDown.isEmpty())
        throw ZotraError(2003, serverDown);
    return offices;
}

QList<DeclarationRow> ScriptedCalls::getDTList(const QString &searchText)
{
    dtSearches << searchText;
    return dtList;
}

ResultStatus ScriptedCalls::record(Document &document, bool correction)
{
    // The upload's direction decides which call name is logged.
    asked << (correction ? QStringLiteral("replaceDocument") : QStringLiteral("sendNewDocument"));
    uploads.append({correction, document.selectedPTO, document.docType, document.dtGuid, document.existId});
    return uploadAnswer;
}

RequestInfo ScriptedCalls::getRQInfo(int rqId)
{
    asked << QStringLiteral("getRQInfo %1").arg(rqId);
    return rqInfo;
}

std::optional<QByteArray> ScriptedCalls::getEpiBlob(int rqId)
{
    asked << QStringLiteral("getEpiBlob %1").arg(rqId);
    // The hook runs before the blob is returned, so a hook that throws ends the fetch with no
    // result.
    if (epiBlobFails)
        epiBlobFails();
    return epiBlob;
}

ResultStatus ScriptedCalls::recordOnServer(const QString &call, Document &document)
{
    asked << call;
    // The XML is taken from the document at the moment of the call, so later edits to the document
    // do not change what was recorded.
    serverUploads.append({call, document.selectedPTO, document.docType, QString::fromUtf8(document.xdoc.toUtf8()),
                          document.existId});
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
    // One permission lists every kind. It ends 30 days after the real current time, not the
    // fixture's `now`.
    calls.permissions = {permissionFor(QStringLiteral("ЭГТД,ЭДТТ,ЭДТС,ЭВТП,ЭПИ,ЭГС,КДТ"),
                                       QDateTime::currentDateTime().addDays(30))};
    calls.offices = {{QStringLiteral("06111"), QStringLiteral("Дорвань")}};
    state.doDeleteDocument = true;
    // The lambda reads `now` on each call, so a test moves the workflow's clock just by assigning
    // to `now`.
    state.clock = [this] { return now; };
}

QString SendingTest::outboxFile(const QString &fixture, const std::function<QByteArray(QByteArray)> &edit,
                                const QString &asName)
{
    QFile source(QStringLiteral(VORLENT_FIXTURES "/documents/") + fixture);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << fixture.toStdString();
    QByteArray bytes = source.readAll();
    if (edit)
        bytes = edit(bytes);
    // An empty asName keeps the fixture's own file name for the copy.
    const QString path = outbox.filePath(asName.isEmpty() ? fixture : asName);
    QFile target(path);
    EXPECT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(bytes);
    return path;
}

std::unique_ptr<Document> SendingTest::load(const QString &fixture, const QString &asName)
{
    return std::make_unique<Document>(nullptr, QString(), outboxFile(fixture, {}, asName));
}

int SendingTest::officeConfirmations() const
{
    int n = 0;
    for (const RecordingPrompts::Box &box : prompts.boxes)
        n += box.text == QStringLiteral("Подтвердите правильность выбора ПТО");
    return n;
}

void SendingTest::send(const QString &file, bool autoMode)
{
    // The count is reset first, so `choices` covers only this sending.
    host.choices = 0;
    workflow.sendDocumentFile(file, autoMode);
}
