// The whole road: the client's packer signs a declaration, the client's session uploads it,
// zotra-sim runs once, and the client's next refresh and inbox download see customs' answer.
#include "E2eSupport.h"
#include "ZotraTestServer.h"
#include "server/DocumentListCalls.h"
#include "refresh/InboxReceiver.h"
#include "document/NodePath.h"
#include "document/SigningToken.h"
#include "server/SubmissionCalls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One serial ties together the customer row, the soft token and the packer's --key, so the signed
// archive matches the account's key.
const QString serial = QStringLiteral("2900000000000999");
} // namespace

class SimRoundTrip : public ZotraSessionTest
{};

TEST_F(SimRoundTrip, SentDeclarationIsAcceptedAndItsNoticeReachesTheInbox)
{
    // The current time in milliseconds makes the login new on each run, so the list below holds
    // only this test's document.
    const QString login = QStringLiteral("sim_e2e_%1").arg(QDateTime::currentMSecsSinceEpoch());
    const int csId = ZotraTestServer::createCustomer(admin, login, QStringLiteral("secret1"), 2);
    admin.execute(QStringLiteral("update customer set cs_keyserial = :key where cs_id = :cs"), {{"key", serial}, {"cs", csId}});
    // A permission for ЭГТД that runs a year from now, so the upload of that document type is
    // allowed.
    admin.execute(QStringLiteral("insert into permission (cs_id, docType, dateOff) values (:cs, 'ЭГТД', now() + interval 1 year)"),
                  {{"cs", csId}});

    QTemporaryDir work, tokens, inbox;
    // Set before SigningToken::create and handed to both tools through runWithTokens, so the
    // packer and the simulator find the same token.
    qputenv("VORLENT_TOKENS", tokens.path().toUtf8());
    SigningToken::create(serial, QStringLiteral("190000001"), QStringLiteral("ООО Демо-Логистик"));
    const QString archivePath = work.filePath("upload.zip");
    QString output;
    ASSERT_EQ(e2e::runWithTokens("vorlent-doc", {"pack", VORLENT_FIXTURES "/signing/esad-im.xml", archivePath, "--key", serial, "--signer", "library"}, tokens.path(), &output), 0) << output.toStdString();
    QFile archive(archivePath);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));

    ASSERT_EQ(session.authorize(login, QStringLiteral("secret1"), QString()), 1);
    UploadInfo upload;
    upload.selectedPTO = "06611";
    upload.fileId = "1A2B3C4D-0000-1111-2222-333344445555";
    upload.remark = "ИСХ-900";
    upload.docType = "ЭГТД";
    upload.g05 = 2;
    ASSERT_EQ(SubmissionCalls(session).sendNewDocument(upload, archive.readAll()).errCode, 0);
    // Right after the upload the newest change has status 1; its id and update time are kept for
    // the comparison after the simulator pass.
    const LatestChange sent = DocumentListCalls(session).latestChange();
    ASSERT_EQ(sent.status, 1);

    // A single simulator pass limited to this login must exit with 0; its output is printed when
    // it does not.
    ASSERT_EQ(e2e::runWithTokens("zotra-sim", {"--once", "--env", qEnvironmentVariable("ZOTRA_ENV"), "--only", login}, tokens.path(),
                                 &output),
              0)
        << output.toStdString();

    const LatestChange changed = DocumentListCalls(session).latestChange();
    // The same document must have changed later than at sending and now carry status 3.
    EXPECT_EQ(changed.id, sent.id);
    EXPECT_GT(changed.updated, sent.updated);
    EXPECT_EQ(changed.status, 3);
    const QList<DocumentRow> rows = DocumentListCalls(session).currentPage(QString(), 0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].status, 3);
    // The inbox file's name is expected to begin with this guid and a dash.
    const QString fileGuid = rows[0].fileGuid;

    EXPECT_EQ(InboxReceiver(session).receive(inbox.path()), 1);
    const QStringList received = QDir(inbox.path()).entryList(QDir::Files);
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(received.first().startsWith(fileGuid + "-"));
    QFile notice(inbox.filePath(received.first()));
    ASSERT_TRUE(notice.open(QIODevice::ReadOnly));
    const XmlDocument xml = XmlDocument::parse(notice.readAll());
    // The acceptance number is the office code, then /П, then the document id padded with zeros to
    // seven digits: id 42 gives 06611/П0000042.
    EXPECT_EQ(getDocText(xml, "s:Body/-DocumentAcceptanceNotice/-NoticeInfo/-AcceptanceNumber", {}),
              "06611/П" + QString::number(sent.id).rightJustified(7, u'0'));
    // Delivered once: the next download finds nothing new.
    EXPECT_EQ(InboxReceiver(session).receive(inbox.path()), 0);
}
