#include "document/DocumentUnit.h"
#include "document/SigningToken.h"
#include "server/DMUnit.h"
#include "submission/SubmissionCalls.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// No token is plugged in and no signing library is configured, so every signing fails; the
// session has no connection, so anything that reached the server would come back as -98.
class UploadSigningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tokens.isValid());
        previousTokens = qgetenv("VORLENT_TOKENS");
        qputenv("VORLENT_TOKENS", tokens.path().toUtf8());
        qputenv("VORLENT_CRYPTOXML_PATH", tokens.filePath(QStringLiteral("no-library.so")).toUtf8());
        dm.MC.settings.host = QStringLiteral("127.0.0.1");
        dm.MC.settings.port = 1; // nothing listens there
        dm.MC.settings.connectTimeoutSeconds = 1;
    }

    void TearDown() override
    {
        qputenv("VORLENT_TOKENS", previousTokens);
        qunsetenv("VORLENT_CRYPTOXML_PATH");
    }

    QTemporaryDir tokens;
    QByteArray previousTokens;
    TDM dm;
    TSubmissionCalls calls{dm};
};

TEST_F(UploadSigningTest, FailedSigningSendsNothingAndReturnsTheSigningCode)
{
    using Upload = TStatus (TSubmissionCalls::*)(TDocument &);
    const struct {
        const char *name;
        Upload upload;
        bool useCryptoXML;
        int expected;
    } cases[] = {
        {"new, signed-XML server", &TSubmissionCalls::sendNewDocument, false, 3},
        {"new, signing library", &TSubmissionCalls::sendNewDocument, true, -9},
        {"correction, signing library", &TSubmissionCalls::replaceDocument, true, -9},
        {"revocation, signed-XML server", &TSubmissionCalls::revokeDocument, false, 3},
        {"rerouting ignores the signing library", &TSubmissionCalls::updateEpiDocument, true, 3},
    };
    for (const auto &c : cases) {
        dm.SI.useCryptoXML = c.useCryptoXML;
        TDocument document(nullptr, QStringLiteral("2900000000000999"),
                           QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"));
        document.selectedPTO = QStringLiteral("06611");
        document.existId = 5;
        const TStatus status = (calls.*c.upload)(document);
        EXPECT_EQ(status.errCode, c.expected) << c.name << ": " << status.errText.toStdString();
    }
    EXPECT_FALSE(dm.MC.isConnected());
}

TEST_F(UploadSigningTest, SignedDocumentThatCannotReachTheServerGives98WithTheError)
{
    const QString serial = QStringLiteral("2900000000000999");
    SigningToken::create(serial, QStringLiteral("190000001"), QStringLiteral("Отправитель"));
    TDocument document(nullptr, serial, QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"));
    document.selectedPTO = QStringLiteral("06611");
    const TStatus status = calls.sendNewDocument(document);
    EXPECT_EQ(status.errCode, -98);
    EXPECT_FALSE(status.errText.isEmpty());
}

} // namespace
