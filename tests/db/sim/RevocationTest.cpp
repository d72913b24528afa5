// Revocation requests ("REV") as customs answer them.
#include "SimTestServer.h"
#include "document/CommonUtils.h"
#include "document/DocumentUnit.h"

#include <memory>

namespace {

using namespace SimUploads;

const QString declaration = QStringLiteral("signing/esad-im.xml");

} // namespace

class Revocation : public SimTest
{
protected:
    // The client's revocation request for the document, signed and stored as a new upload.
    int revoke(int rqId, const QString &docGuid)
    {
        std::unique_ptr<TDocument> request(TDocument::createRevocation(nullptr, senderKey, rqId, docGuid));
        return submit("REV", QString(), archive(signXml(request->xdoc.toUtf8(), request->docId, senderKey)));
    }
};

TEST_F(Revocation, CancelsAnAcceptedDocumentAndAcknowledgesTheRequest)
{
    const int rq = submit("ЭГТД", "ИСХ-600", archive(signedEnvelope(declaration, senderKey)));
    pass();
    ASSERT_EQ(status(rq), 3);
    const int rev = revoke(rq, column(rq, "rq_docguid"));
    // The pass registers the declaration first, then takes in the request and revokes it.
    pass();
    EXPECT_EQ(status(rev), 3);
    EXPECT_EQ(noticeTypes(rev), QList<int>{3});
    EXPECT_EQ(status(rq), 20);
    EXPECT_EQ(noticeTypes(rq), (QList<int>{3, 5, 20}));
    EXPECT_EQ(queuedForInbox(rq), 3);
    const XmlDocument notice = XmlDocument::parse(this->notice(rq, 20));
    const QString x = QStringLiteral("s:Body/-DocumentCancellationNotice/-NoticeInfo/");
    EXPECT_EQ(getDocDate(notice, x + "-DateCancelled", "<missing>", "dd.mm.yyyy hh:nn:ss"), "16.12.2026 10:20:30");
    EXPECT_EQ(getDocText(notice, x + "-CancelledNumber", "<missing>"),
              "06611/161226/" + QString::number(rq).rightJustified(7, u'0'));
    // The cancelled document leaves its road.
    pass();
    pass();
    EXPECT_EQ(status(rq), 20);
}

TEST_F(Revocation, RefusesToRevokeWhatIsReleasedOrUnknown)
{
    const int released = submit("ЭГТД", "ИСХ-700", archive(signedEnvelope(declaration, senderKey)));
    road(released);
    ASSERT_EQ(status(released), 8);
    const int late = revoke(released, column(released, "rq_docguid"));
    const int unknown = revoke(released, QStringLiteral("00000000-0000-0000-0000-000000000000"));
    pass();
    for (int rev : {late, unknown}) {
        SCOPED_TRACE(rev);
        EXPECT_EQ(status(rev), 2);
        const XmlDocument notice = XmlDocument::parse(this->notice(rev, 2));
        EXPECT_EQ(getDocText(notice, "s:Body/-DocumentRejectionNotice/-NoticeInfo/-RejectionReason/-ReasonCode", {}), "108");
    }
    EXPECT_EQ(status(released), 8);
}

TEST_F(Revocation, RefusesAnUnsignedRequest)
{
    const int rq = submit("ЭГТД", "ИСХ-800", archive(signedEnvelope(declaration, senderKey)));
    pass();
    std::unique_ptr<TDocument> request(TDocument::createRevocation(nullptr, senderKey, rq, column(rq, "rq_docguid")));
    const int rev = submit("REV", QString(), archive(request->xdoc.toUtf8()));
    pass();
    EXPECT_EQ(status(rev), 2);
    EXPECT_FALSE(noticeTypes(rq).contains(20));
}
