/*
 * Checks that an upload whose signing fails or yields no usable document stops before the server
 * and returns the signing code. It also checks that a document that does get signed goes on to the
 * server and fails there with -98. The fixture points VORLENT_TOKENS at an empty temporary folder
 * and VORLENT_CRYPTOXML_PATH at a file that is never created. It also aims the session at a closed
 * local port. The last test loads the library built as SIGNXML_STUB and picks its output per case
 * through VORLENT_STUB_SIGNED_OUTPUT.
 */
#include "RecordingPrompts.h"
#include "document/Document.h"
#include "document/SignComponents.h"
#include "document/SigningToken.h"
#include "server/Session.h"
#include "submission/SubmissionService.h"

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
        // An ASSERT in SetUp ends the test before its body runs, so no case works on a folder that
        // could not be made.
        ASSERT_TRUE(tokens.isValid());
        // Kept so that TearDown can put the variable back for the tests that follow.
        previousTokens = qgetenv("VORLENT_TOKENS");
        qputenv("VORLENT_TOKENS", tokens.path().toUtf8());
        // A path inside the empty folder, so loading a signing library from it fails.
        qputenv("VORLENT_CRYPTOXML_PATH", tokens.filePath(QStringLiteral("no-library.so")).toUtf8());
        session.connection.settings.host = QStringLiteral("127.0.0.1");
        session.connection.settings.port = 1; // nothing listens there
        // Keeps each refused connection attempt short when a case does reach the server.
        session.connection.settings.connectTimeoutSeconds = 1;
    }

    // Runs after every test, including a failed one, so the environment and the loaded library
    // never carry over to the next test.
    void TearDown() override
    {
        // The loaded signing library is shared by the process: leave the missing one behind.
        SigningLibrary::load(tokens.filePath(QStringLiteral("no-library.so")));
        // Cleared so that a later test loading the SIGNXML_STUB library starts from empty output.
        qunsetenv("VORLENT_STUB_SIGNED_OUTPUT");
        qputenv("VORLENT_TOKENS", previousTokens);
        qunsetenv("VORLENT_CRYPTOXML_PATH");
    }

    QTemporaryDir tokens;
    QByteArray previousTokens;
    Session session;
    RecordingPrompts prompts {false};
    // Members are built in declaration order, so session and prompts exist before the service is
    // given them.
    SubmissionService calls {session, prompts};
};

// Each case pairs an upload method with the signing-library setting and the code it must return;
// the -9 and 3 results are expected without any server contact.
TEST_F(UploadSigningTest, FailedSigningSendsNothingAndReturnsTheSigningCode)
{
    using Upload = ResultStatus (SubmissionService::*)(Document &);
    const struct {
        const char *name;
        Upload upload;
        bool useCryptoXML;
        int expected;
    } cases[] = {
        {"new, signed-XML server", &SubmissionService::sendNewDocument, false, 3},
        {"new, signing library", &SubmissionService::sendNewDocument, true, -9},
        {"correction, signing library", &SubmissionService::replaceDocument, true, -9},
        {"revocation, signed-XML server", &SubmissionService::revokeDocument, false, 3},
        {"rerouting ignores the signing library", &SubmissionService::updateEpiDocument, true, 3},
    };
    for (const auto &c : cases) {
        // The session is shared across cases, so the setting is written every time rather than
        // inherited from the previous case.
        session.setup.useCryptoXML = c.useCryptoXML;
        // No token exists for this serial in the empty token folder, so signing cannot succeed.
        Document document(nullptr, QStringLiteral("2900000000000999"),
                          QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"));
        document.selectedPTO = QStringLiteral("06611");
        document.existId = 5;
        // Calls the case's member function on the one shared service.
        const ResultStatus status = (calls.*c.upload)(document);
        EXPECT_EQ(status.errCode, c.expected) << c.name << ": " << status.errText.toStdString();
    }
    // Checked once after the loop: none of the cases may have opened the connection.
    EXPECT_FALSE(session.connection.isConnected());
}

TEST_F(UploadSigningTest, SignedDocumentThatCannotReachTheServerGives98WithTheError)
{
    const QString serial = QStringLiteral("2900000000000999");
    // With a token for the serial in the fixture's folder, signing passes and only the closed port
    // fails, giving -98.
    SigningToken::create(serial, QStringLiteral("190000001"), QStringLiteral("Отправитель"));
    Document document(nullptr, serial, QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"));
    document.selectedPTO = QStringLiteral("06611");
    const ResultStatus status = calls.sendNewDocument(document);
    EXPECT_EQ(status.errCode, -98);
    // The connection failure must come back with its text, not only the code.
    EXPECT_FALSE(status.errText.isEmpty());
}

TEST_F(UploadSigningTest, SignedOutputThatIsNoDocumentIsASigningFailure)
{
    // The loaded library is process-wide, which is why TearDown loads the missing path again.
    SigningLibrary::load(QStringLiteral(SIGNXML_STUB));
    session.setup.useCryptoXML = true;
    // Empty output, blank output, non-XML and unclosed elements must fail as signing (-9); a
    // well-formed UTF-8 document passes signing and meets the closed port (-98).
    const struct {
        const char *output;
        int expected;
    } cases[] = {
        {"", -9},
        {"   ", -9},
        {"not xml", -9},
        {"<Envelope><Body>", -9},
        {"<Envelope/>", -98},                                   // a document: signing passes and the upload meets the closed port
        {"<Envelope>\xD0\x96\xF0\x9F\x98\x80</Envelope>", -98}, // two- and four-byte characters
        // Not UTF-8: a stray continuation byte, a cut sequence, an overlong form, a surrogate,
        // a code point past U+10FFFF.
        {"<Envelope>\x80</Envelope>", -9},
        {"<Envelope>\xE2\x82</Envelope>", -9},
        {"<Envelope>\xC0\xBC</Envelope>", -9},
        {"<Envelope>\xED\xA0\x80</Envelope>", -9},
        {"<Envelope>\xF4\x90\x80\x80</Envelope>", -9},
    };
    for (const auto &c : cases) {
        // Set before each upload, because the library reads the variable on every call.
        qputenv("VORLENT_STUB_SIGNED_OUTPUT", c.output);
        Document document(nullptr, QStringLiteral("2900000000000999"),
                          QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"));
        document.selectedPTO = QStringLiteral("06611");
        const ResultStatus status = calls.sendNewDocument(document);
        EXPECT_EQ(status.errCode, c.expected) << '"' << c.output << "\": " << status.errText.toStdString();
        // Only the failing cases are checked for no connection; the -98 cases have already tried
        // to connect.
        if (c.expected == -9) {
            EXPECT_FALSE(session.connection.isConnected()) << c.output;
        }
    }
}

} // namespace
