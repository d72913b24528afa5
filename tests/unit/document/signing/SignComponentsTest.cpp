/*
 * Tests for the static helpers of SignComponents: finding the signing library path from an ini
 * file or from VORLENT_CRYPTOXML_PATH, deciding whether that library is used, and the component
 * directory setting. A fixture saves the variable, unsets it for each test and restores it
 * afterwards, so the file-based cases run with it unset and the environment case can set it
 * without leaking into other tests.
 */
#include "document/SignComponents.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sets or clears VORLENT_CRYPTOXML_PATH for one test.
class CryptoXmlPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both the value and the set flag are kept, because qgetenv returns an empty array both
        // for an unset variable and for one set to empty.
        saved = qgetenv("VORLENT_CRYPTOXML_PATH");
        hadSaved = qEnvironmentVariableIsSet("VORLENT_CRYPTOXML_PATH");
        qunsetenv("VORLENT_CRYPTOXML_PATH");
    }
    void TearDown() override
    {
        if (hadSaved)
            qputenv("VORLENT_CRYPTOXML_PATH", saved);
        else
            qunsetenv("VORLENT_CRYPTOXML_PATH");
    }
    // Truncate makes each call overwrite the same cspkernel.ini, so each case sees only its own
    // content; the open result is not checked.
    QString writeIni(const QByteArray &content)
    {
        const QString path = dir.filePath("cspkernel.ini");
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    }

    QTemporaryDir dir;
    QByteArray saved;
    bool hadSaved = false;
};

TEST_F(CryptoXmlPathTest, ReadsTheKeyOfSectionCSPKernel)
{
    // Section and key match case-insensitively and a trailing CR is dropped: the second case
    // yields "/opt/x.so" even though [other] names /wrong.so first. A key found only in another
    // section, or an empty file, yields an empty path.
    struct Case {
        QByteArray ini;
        QString path;
    } cases[] = {
        {"[CSPKernel]\nCryptoXMLPath=/opt/enigma/libsign.so\n", "/opt/enigma/libsign.so"},
        {"[other]\nCryptoXMLPath=/wrong.so\n[cspkernel]\ncryptoxmlpath=/opt/x.so\r\n", "/opt/x.so"},
        {"[Other]\nCryptoXMLPath=/wrong.so\n", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SignComponents::cryptoXmlPath(writeIni(c.ini)), c.path) << c.ini.constData();
    // A file that does not exist gives an empty path rather than an error.
    EXPECT_EQ(SignComponents::cryptoXmlPath(dir.filePath("missing.ini")), QString());
}

TEST_F(CryptoXmlPathTest, EnvironmentOverridesTheFile)
{
    const QString ini = writeIni("[CSPKernel]\nCryptoXMLPath=/opt/enigma/libsign.so\n");
    // The variable wins even though the ini file names another path.
    qputenv("VORLENT_CRYPTOXML_PATH", "/tmp/libcryptoxml.so");
    EXPECT_EQ(SignComponents::cryptoXmlPath(ini), "/tmp/libcryptoxml.so");
}

// Only found == true together with exactly "1" enables it; " 1" and "yes" show that the setting is
// neither trimmed nor read as a boolean word.
TEST(UseCryptoXml, OnlyWhenSignXmlWasFoundAndTheSettingIsOne)
{
    struct Case {
        bool found;
        const char *setting;
        bool use;
    } cases[] = {
        {true, "1", true},
        {true, "0", false},
        {true, "", false},
        {true, " 1", false},
        {true, "yes", false},
        {false, "1", false},
        {false, "0", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SignComponents::useCryptoXml(c.found, QString::fromLatin1(c.setting)), c.use)
            << c.found << " '" << c.setting << "'";
}

TEST(ComponentDir, DefaultsToTheExecutableFolder)
{
    // An empty dir falls back to the application folder; the test ends by clearing the setting
    // again, so later tests in the process see the default.
    SignComponents::setComponentDir({});
    EXPECT_EQ(SignComponents::componentDir(), QCoreApplication::applicationDirPath());
    SignComponents::setComponentDir("/somewhere");
    EXPECT_EQ(SignComponents::componentDir(), "/somewhere");
    SignComponents::setComponentDir({});
}

} // namespace
