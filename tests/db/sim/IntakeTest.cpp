// What customs refuse to take, and how they say so.
#include "SimTestServer.h"
#include "UploadInspection.h"
#include "document/NodePath.h"
#include "document/Document.h"
#include "document/SigningOutput.h"

#include <functional>

namespace {

using namespace SimUploads;

// Reads the fixture into a Document with the sender's key and stores its envelope bytes without
// signing them.
QByteArray unsignedEnvelope(const QString &fixture)
{
    Document doc(nullptr, senderKey, QStringLiteral(VORLENT_FIXTURES "/") + fixture);
    return SigningOutput::storedForm(doc.envelopeBytes());
}

// upload is a function so each case builds its bytes inside the loop, after the SimTest fixture is
// ready; reasonCode is the code the rejection notice must give.
struct RejectedCase {
    const char *name;
    QString rqType;
    std::function<QByteArray()> upload;
    QString reasonCode;
};

const QString declaration = QStringLiteral("signing/esad-im.xml");

} // namespace

class IntakeCheck : public SimTest
{};

TEST_F(IntakeCheck, RefusesWhatCustomsCannotTakeWithAReasonAndAControlLog)
{
    const RejectedCase cases[] = {
        {"not a ZIP archive", "ЭГТД", [] { return QByteArray("plain bytes, no archive"); }, RejectionCode::archive},
        {"XML not well formed", "ЭГТД", [] { return archive("<DT><Declarant ID=\"1\">"); }, RejectionCode::xml},
        {"unrecognised document", "ЭГТД",
         [] { return archive(signXml("<Foo><Bar ID=\"X1\">груз</Bar></Foo>", "X1", senderKey)); }, RejectionCode::kind},
        {"kind other than declared", "ЭДТТ", [] { return archive(signedEnvelope(declaration, senderKey)); },
         RejectionCode::kind},
        {"envelope of another kind", "ЭГТД",
         [] {
             // Renames the root element after signing, so the envelope is of a kind other than the
             // one declared.
             QString x = QString::fromUtf8(signedEnvelope(declaration, senderKey));
             return archive(x.replace(QStringLiteral("<DT>"), QStringLiteral("<TD>"))
                                .replace(QStringLiteral("</DT>"), QStringLiteral("</TD>"))
                                .toUtf8());
         },
         RejectionCode::envelope},
        {"unsigned", "ЭГТД", [] { return archive(unsignedEnvelope(declaration)); }, RejectionCode::unsigned_},
        {"changed after signing", "ЭГТД",
         [] {
             // Alters one text after signing, so the signature no longer matches the content.
             return archive(QString::fromUtf8(signedEnvelope(declaration, senderKey)).replace(">ИМ<", ">ЭК<").toUtf8());
         },
         RejectionCode::signature},
        {"signed with a key not issued to the sender", "ЭГТД", [] { return archive(signedEnvelope(declaration, otherKey)); },
         RejectionCode::signer},
    };
    // Each case is one submission and one pass; it must end at status 2 with a single notice of
    // type 2 queued once for the inbox.
    for (const RejectedCase &c : cases) {
        SCOPED_TRACE(c.name);
        const int rq = submit(c.rqType, QStringLiteral("ОТК-1"), c.upload());
        pass();
        EXPECT_EQ(status(rq), 2);
        EXPECT_EQ(noticeTypes(rq), QList<int> {2});
        EXPECT_EQ(queuedForInbox(rq), 1);
        // The notice of type 2 is parsed, and its reason and control log are read by node path.
        const XmlDocument notice = XmlDocument::parse(this->notice(rq, 2));
        const QString info = QStringLiteral("s:Body/-DocumentRejectionNotice/-NoticeInfo/");
        EXPECT_EQ(getDocText(notice, info + "-RejectionReason/-ReasonCode", {}), c.reasonCode);
        EXPECT_FALSE(getDocText(notice, info + "-RejectionReason/-Description", {}).isEmpty());
        // The control log has exactly one entry, of type "1", and its code repeats the reason
        // code.
        EXPECT_EQ(getDocInt(notice, info + "-ControlLog/-EntryCount", 0), 1);
        EXPECT_EQ(getDocText(notice, info + "-ControlLog/-Entries/-Entry/-Type", {}), "1");
        EXPECT_EQ(getDocText(notice, info + "-ControlLog/-Entries/-Entry/-Code", {}), c.reasonCode);
        EXPECT_EQ(getDocDate(notice, info + "-ControlLog/-ControlDate", {}, "dd.mm.yyyy hh:nn:ss"), "16.12.2026 10:20:30");
        // A rejected document is done with: later passes leave it alone.
        pass();
        // Still only the one notice after the extra pass.
        EXPECT_EQ(noticeTypes(rq).size(), 1);
    }
}

// The client lets the user send preliminary information unsigned; customs take it.
TEST_F(IntakeCheck, TakesUnsignedPreliminaryInformationButNotAForgedSignatureOnIt)
{
    const int plain = submit("ЭПИ", "ЭПИ-10", archive(unsignedEnvelope("signing/esad-epi.xml")), "06650");
    // The office code is changed inside a signed envelope, so the signature is broken; unsigned
    // information is taken, but a broken signature is not.
    const int forged = submit("ЭПИ", "ЭПИ-20",
                              archive(QString::fromUtf8(signedEnvelope("signing/esad-epi.xml", senderKey))
                                          .replace(QStringLiteral("06611"), QStringLiteral("07270"))
                                          .toUtf8()),
                              "06650");
    pass();
    EXPECT_EQ(status(plain), 73);
    EXPECT_EQ(status(forged), 2);
}

// The stored document is the newest upload: a correction replaces what customs read.
TEST_F(IntakeCheck, ReadsTheNewestUploadOfADocument)
{
    // The first upload cannot be read at all; the valid archive inserted after it is what the pass
    // must read.
    const int rq = submit("ЭГТД", "ИСХ-10", QByteArray("broken"));
    admin.execute(QStringLiteral("insert into rq_file (rq_id, f_type, f_dateof, f_blob) values (:rq, 0, now(), :blob)"),
                  {{QStringLiteral("rq"), rq}, {QStringLiteral("blob"), archive(signedEnvelope(declaration, senderKey))}});
    pass();
    EXPECT_EQ(status(rq), 3);
}

// A document sent as it is, whose own identifier has 32 characters, is signed on that
// identifier and taken.
TEST_F(IntakeCheck, TakesADocumentSentAsItIsSignedOnItsOwnIdentifier)
{
    const int rq = submit("ЭУВР", "УВР-77", archive(signedEnvelope("signing/uvd-32.xml", senderKey)));
    pass();
    // Accepted here means not rejected: status 2 is not reached and no notice of type 2 is stored.
    EXPECT_NE(status(rq), 2);
    EXPECT_EQ(noticeTypes(rq).contains(2), false);
}
