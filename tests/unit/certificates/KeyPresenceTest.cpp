/*
 * Checks KeyPresence::check against tokens made with SigningToken::create. The expected codes are
 * 0 for a present token, -6 with the sought serial as text for an absent one, -7 for a malformed
 * serial, and -5 when the device library cannot be found. The fixture points VORLENT_TOKENS at a
 * fresh temporary folder and unloads the device library before and after each test. That way no
 * token or loaded library carries over from one test to the next.
 */
#include "certificates/KeyPresence.h"
#include "document/SignComponents.h"
#include "document/SigningToken.h"
#include "document/ResultStatus.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString serial = QStringLiteral("2900000000000101");

// A private tokens folder and the reference device library of the build.
class KeyPresenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tokens.isValid());
        // Saved so that TearDown can put the variable back for later tests in the same process.
        previousTokens = qgetenv("VORLENT_TOKENS");
        qputenv("VORLENT_TOKENS", tokens.path().toUtf8());
        KeyPresence::unloadDeviceLibrary();
        SignComponents::setComponentDir(QCoreApplication::applicationDirPath());
    }
    void TearDown() override
    {
        KeyPresence::unloadDeviceLibrary();
        SignComponents::setComponentDir(QCoreApplication::applicationDirPath());
        qputenv("VORLENT_TOKENS", previousTokens);
    }

    QTemporaryDir tokens;
    QByteArray previousTokens;
};

TEST_F(KeyPresenceTest, PluggedInTokenIsPresent)
{
    SigningToken::create(serial, QStringLiteral("190000001"), QStringLiteral("Демо"));
    const ResultStatus status = KeyPresence::check(serial);
    EXPECT_EQ(status.errCode, 0) << status.errText.toStdString();
}

TEST_F(KeyPresenceTest, AbsentTokenNamesTheExpectedSerial)
{
    SigningToken::create(QStringLiteral("2900000000000102"), QStringLiteral("190000001"), QStringLiteral("Другой"));
    const ResultStatus status = KeyPresence::check(serial);
    EXPECT_EQ(status.errCode, -6);
    EXPECT_EQ(status.errText, serial);
}

TEST_F(KeyPresenceTest, MalformedSerialIsAnAccessError)
{
    SigningToken::create(serial, QStringLiteral("190000001"), QStringLiteral("Демо"));
    // The serials are one character too short, hold letters, or are empty. A token with the right
    // serial exists, so only the form of the serial can cause -7.
    for (const QString &bad : {serial.left(15), QStringLiteral("29000000000001GZ"), QString()}) {
        const ResultStatus status = KeyPresence::check(bad);
        EXPECT_EQ(status.errCode, -7) << bad.toStdString();
        EXPECT_FALSE(status.errText.isEmpty());
    }
}

TEST_F(KeyPresenceTest, MissingLibraryIsReportedAndLookedForAgain)
{
    SigningToken::create(serial, QStringLiteral("190000001"), QStringLiteral("Демо"));
    QTemporaryDir empty;
    SignComponents::setComponentDir(empty.path());
    EXPECT_EQ(KeyPresence::check(serial).errCode, -5);
    // Restoring the folder without unloading must succeed, which shows that a failed lookup is not
    // remembered.
    SignComponents::setComponentDir(QCoreApplication::applicationDirPath());
    EXPECT_EQ(KeyPresence::check(serial).errCode, 0);
}

} // namespace
