// Revocation requests as the server keeps them (file 23, status 16) and customs answer them.
#include "SimTestServer.h"
#include "ZotraTestServer.h"
#include "document/NodePath.h"
#include "document/Document.h"

#include <memory>

namespace {

using namespace SimUploads;

// Fixture path under the fixtures folder; each test signs it afresh with the sender's key through
// signedEnvelope.
const QString declaration = QStringLiteral("signing/esad-im.xml");

} // namespace

class Revocation : public SimTest
{
protected:
    // The client's revocation request for revokedGuid, sent on document rqId through the
    // client's own call; returns the server's result code.
    int sendRevocation(int rqId, const QString &revokedGuid, bool sign = true)
    {
        // The request names revokedGuid as the document to revoke and rqId as the server's
        // document; the unique_ptr frees it on return.
        std::unique_ptr<Document> request(Document::createRevocation(nullptr, senderKey, rqId, revokedGuid, defaultCustomsServiceNamespace));
        const QByteArray xml = request->xdoc.toUtf8();
        ZotraConnection client;
        client.settings = ZotraTestServer::clientSettings();
        client.connect();
        // The client's login is passed as both login and password, as SetUp creates the customer;
        // the procedure leaves its code in @result and the select returns it. With sign false the
        // request XML is archived unsigned.
        return client
            .open(QStringLiteral("call en2_revokeDoc(:cslogin, :cspass, :rqId, :rqBlob, @result);select @result;"),
                  {{"cslogin", login}, {"cspass", login}, {"rqId", rqId}, {"rqBlob", archive(sign ? signXml(xml, request->docId, senderKey) : xml)}})
            .asInt(0);
    }
    QString rejectionCode(int rq)
    {
        // File type 2 holds the rejection notice; a missing reason code yields the empty default.
        const XmlDocument notice = XmlDocument::parse(this->notice(rq, 2));
        return getDocText(notice, "s:Body/-DocumentRejectionNotice/-NoticeInfo/-RejectionReason/-ReasonCode", {});
    }
};

TEST_F(Revocation, CancelsTheDocumentWithACancellationNotice)
{
    const int rq = submit("ЭГТД", "ИСХ-600", archive(signedEnvelope(declaration, senderKey)));
    pass();
    ASSERT_EQ(status(rq), 3);
    // The request must name the document's own rq_docguid; code 0 means the server took it, and
    // status 16 is set at once, before any pass.
    ASSERT_EQ(sendRevocation(rq, column(rq, "rq_docguid")), 0);
    ASSERT_EQ(status(rq), 16);
    pass();
    EXPECT_EQ(status(rq), 20);
    // Notices in storage order: type 3 from the first pass, 23 for the request and 20 for the
    // cancellation; two deliveries of them are queued for the sender.
    EXPECT_EQ(noticeTypes(rq), (QList<int> {3, 23, 20}));
    EXPECT_EQ(queuedForInbox(rq), 2);
    const XmlDocument notice = XmlDocument::parse(this->notice(rq, 20));
    const QString x = QStringLiteral("s:Body/-DocumentCancellationNotice/-NoticeInfo/");
    EXPECT_EQ(getDocDate(notice, x + "-DateCancelled", "<missing>", "dd.mm.yyyy hh:nn:ss"), "16.12.2026 10:20:30");
    // Office 06611 from submit's default, then the document id padded to seven digits: rq 42 gives
    // 06611/П0000042.
    EXPECT_EQ(getDocText(notice, x + "-CancelledNumber", "<missing>"),
              "06611/П" + QString::number(rq).rightJustified(7, u'0'));
    // The cancelled document leaves its road.
    pass();
    pass();
    EXPECT_EQ(status(rq), 20);
}

// A refused request puts the document back where it stood, with the reason, and its road goes on.
TEST_F(Revocation, RefusesAnUnsignedOrMisdirectedRequest)
{
    const struct {
        const char *name;
        bool sign;
        bool otherDocument;
        QString code;
    } cases[] = {
        {"unsigned", false, false, "105"},
        {"for another document", true, true, "108"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int rq = submit("ЭГТД", "ИСХ-700", archive(signedEnvelope(declaration, senderKey)));
        pass();
        // A GUID that is not this document's, for the misdirected case.
        const QString guid = c.otherDocument ? QStringLiteral("00000000-0000-0000-0000-000000000000") : column(rq, "rq_docguid");
        // The server takes both requests; the refusal comes only from the next pass.
        ASSERT_EQ(sendRevocation(rq, guid, c.sign), 0);
        pass();
        EXPECT_EQ(status(rq), 3);
        EXPECT_EQ(noticeTypes(rq), (QList<int> {3, 23, 2}));
        EXPECT_EQ(rejectionCode(rq), c.code);
        pass();
        // One more pass moves the restored document on to status 5.
        EXPECT_EQ(status(rq), 5);
    }
}
