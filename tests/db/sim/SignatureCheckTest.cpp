// The signature check against real signatures of the reference soft token.
#include "SignatureCheck.h"
#include "SimTestServer.h"

#include <QRegularExpression>
#include <functional>

namespace {

// Id of the signed element in the fixture; each case passes it, or another id, as the id the
// signature must cover.
const QString declarationId = QStringLiteral("1A2B3C4D-0000-1111-2222-333344445555");
// Same instant as the simulator clock, so the tokens' certificates are in force.
const QDateTime today = SimUploads::clock;

QByteArray signedDeclaration() { return SimUploads::signedEnvelope("signing/esad-im.xml", SimUploads::senderKey); }

QByteArray otherCertificate(const QByteArray &xml)
{
    // The same fixture signed with the other key, used only as a source of its certificate.
    const QByteArray other = SimUploads::signedEnvelope("signing/esad-im.xml", SimUploads::otherKey);
    static const QRegularExpression cert(QStringLiteral("<X509Certificate>([^<]*)</X509Certificate>"));
    const QString ours = cert.match(QString::fromUtf8(xml)).captured(1);
    const QString theirs = cert.match(QString::fromUtf8(other)).captured(1);
    // Swaps the certificate text of xml for the other key's while the signature value stays; empty
    // when either certificate is not found, which the loop's ASSERT_FALSE reports.
    return ours.isEmpty() || theirs.isEmpty() ? QByteArray() : QString::fromUtf8(xml).replace(ours, theirs).toUtf8();
}

// One row of the table: change rewrites the good upload, signedId and at go to checkSignature,
// present and valid are the expected results.
struct SignatureCase {
    const char *name;
    std::function<QByteArray(const QByteArray &)> change;
    QString signedId;
    QDateTime at;
    bool present;
    bool valid;
};

} // namespace

TEST(SignatureCheck, JudgesSignaturesAsTheReferenceComponentsMakeThem)
{
    const QByteArray good = signedDeclaration();
    ASSERT_FALSE(good.isEmpty());
    const auto same = [](const QByteArray &x) { return x; };
    // Time cases: 200 years on passes any validity end, and two days back precedes the
    // certificates, which start the day before the clock.
    const SignatureCase cases[] = {
        {"intact", same, declarationId, today, true, true},
        {"content changed after signing",
         [](const QByteArray &x) { return QString::fromUtf8(x).replace(">ИМ<", ">ЭК<").toUtf8(); }, declarationId, today,
         true, false},
        {"certificate of another key", otherCertificate, declarationId, today, true, false},
        {"another document id", same, QStringLiteral("00000000-0000-0000-0000-000000000000"), today, true, false},
        {"certificate expired", same, declarationId, today.addYears(200), true, false},
        {"certificate not yet in force", same, declarationId, today.addDays(-2), true, false},
        {"signature removed",
         [](const QByteArray &x) {
             QString s = QString::fromUtf8(x);
             // DotMatchesEverythingOption lets the greedy pattern span line ends, cutting from the
             // first <Signature to the last </Signature>.
             return s.remove(QRegularExpression(QStringLiteral("<Signature.*</Signature>"),
                                                QRegularExpression::DotMatchesEverythingOption))
                 .toUtf8();
         },
         declarationId, today, false, false},
    };
    for (const SignatureCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = c.change(good);
        ASSERT_FALSE(xml.isEmpty());
        const SignatureCheck check = checkSignature(xml, c.signedId, c.at);
        EXPECT_EQ(check.present, c.present);
        EXPECT_EQ(check.valid, c.valid) << check.failure.toStdString();
        // A failure text is given exactly when the check fails.
        EXPECT_EQ(check.failure.isEmpty(), c.valid);
    }
}

TEST(SignatureCheck, NamesTheSignersKey)
{
    const SignatureCheck check = checkSignature(signedDeclaration(), declarationId);
    ASSERT_TRUE(check.valid) << check.failure.toStdString();
    // The token was created under senderKey, so key name and certificate serial both equal it.
    EXPECT_EQ(check.keyName, SimUploads::senderKey);
    EXPECT_EQ(check.certSerialNumber, SimUploads::senderKey);
}

// A valid signature over one element cannot vouch for content placed outside it.
TEST(SignatureCheck, RefusesASignatureMovedAwayFromTheSignedElement)
{
    QString xml = QString::fromUtf8(signedDeclaration());
    const qsizetype start = xml.indexOf(QStringLiteral("<Signature "));
    // 12 is the length of </Signature>, so end points just past the closing tag.
    const qsizetype end = xml.indexOf(QStringLiteral("</Signature>")) + 12;
    // Also rejects -1, the result when no signature is found.
    ASSERT_GT(start, 0);
    const QString signature = xml.mid(start, end - start);
    xml.remove(start, end - start);
    // Every </DT> gets the signature before it, so it ends up inside that element and outside the
    // one it signed.
    xml.replace(QStringLiteral("</DT>"), signature + QStringLiteral("</DT>"));
    const SignatureCheck check = checkSignature(xml.toUtf8(), declarationId);
    EXPECT_TRUE(check.present);
    EXPECT_FALSE(check.valid);
}
