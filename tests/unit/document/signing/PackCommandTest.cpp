// vorlent-doc make-token and pack, run as the built program.
#include "SigningSupport.h"

#include "document/Document.h"
#include "document/SigningOutput.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Every token these tests create and sign with uses this serial; the failure table asks for a
// different one (…FF) to provoke the missing-key error.
const QString serial = QStringLiteral("00000000000000AB");

// exitCode stays -1 whenever Qt does not report a normal exit, so a crash can never pass as exit
// code 0.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class PackCommand : public ::testing::Test
{
protected:
    // VORLENT_TOKENS points the tool at this fixture's token folder. VORLENT_CRYPTOXML_PATH is
    // first removed from the inherited environment and set again only when a case passes
    // cryptoXmlPath. Without the removal, a value exported in the caller's shell would reach every
    // run.
    ToolRun vorlentDoc(const QStringList &arguments, const QString &cryptoXmlPath = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VORLENT_TOKENS", tokens.path());
        env.remove("VORLENT_CRYPTOXML_PATH");
        if (!cryptoXmlPath.isEmpty())
            env.insert("VORLENT_CRYPTOXML_PATH", cryptoXmlPath);
        process.setProcessEnvironment(env);
        process.start(buildBinDir() + "/vorlent-doc", arguments);
        // Waits at most two minutes. The exit code is read only after a normal exit; otherwise the
        // run reports -1.
        process.waitForFinished(120000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }
    // VORLENT_FIXTURES is a string macro joined at compile time with the literal that follows it.
    QString fixturePath(const QString &name) const { return QStringLiteral(VORLENT_FIXTURES "/signing/") + name; }
    QString outPath() const { return work.filePath("out.zip"); }
    // A default Entry comes back when out.zip cannot be opened, so checks after a pack that wrote
    // nothing fail on their values instead of reading a missing file.
    Entry packed() const
    {
        QFile file(outPath());
        return file.open(QIODevice::ReadOnly) ? readArchive(file.readAll()) : Entry();
    }
    // Verifies against cert.pem in the folder named by serial under the token path.
    bool verifies(const QByteArray &entry, const QString &id) const
    {
        return signatureVerifies(entry, id, tokens.path() + "/" + serial + "/cert.pem");
    }

    // gtest builds a new fixture for every test, so each test has its own token folder and work
    // directory.
    TokensFolder tokens;
    QTemporaryDir work;
};

TEST_F(PackCommand, MakeTokenCreatesTheTokenFolder)
{
    // On success the tool exits 0 and prints the new token folder's path on standard output.
    const ToolRun run = vorlentDoc({"make-token", serial, "--unp", "190000001", "--name", "ООО Тест"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), QDir(tokens.path()).filePath(serial));
    EXPECT_TRUE(QFile::exists(tokens.path() + "/" + serial + "/key.pem"));
    EXPECT_TRUE(QFile::exists(tokens.path() + "/" + serial + "/cert.pem"));

    // Making the same serial twice exits 1, as does the serial "XYZ". Leaving out --unp exits 2,
    // the code the usage error in the failure table also gets.
    EXPECT_EQ(vorlentDoc({"make-token", serial, "--unp", "190000001"}).exitCode, 1); // exists already
    EXPECT_EQ(vorlentDoc({"make-token", "XYZ", "--unp", "190000001"}).exitCode, 1);
    EXPECT_EQ(vorlentDoc({"make-token", serial}).exitCode, 2);
}

TEST_F(PackCommand, SignsThroughEitherComponent)
{
    tokens.addToken(serial);
    auto doc = signingFixture("esad-im.xml");
    // The same fixture is packed once per signer. out.zip is removed each round so that packed()
    // cannot read the previous round's archive.
    for (const char *signer : {"library", "server"}) {
        SCOPED_TRACE(signer);
        QFile::remove(outPath());
        const ToolRun run = vorlentDoc({"pack", fixturePath("esad-im.xml"), outPath(), "--key", serial, "--signer", signer});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const Entry archive = packed();
        EXPECT_EQ(archive.count, 1);
        EXPECT_EQ(archive.name, "esad-im.xml");
        const QByteArray &entry = archive.bytes;
        // The entry starts with the UTF-8 byte order mark followed by the XML declaration.
        EXPECT_TRUE(entry.startsWith("\xEF\xBB\xBF<?xml"));
        EXPECT_TRUE(isStoredForm(entry));
        EXPECT_TRUE(verifies(entry, doc->docId));
    }
}

TEST_F(PackCommand, UnsignedArchiveHoldsExactlyTheStoredEnvelope)
{
    const ToolRun run = vorlentDoc({"pack", fixturePath("dts-form2.xml"), outPath(), "--no-sign"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    auto doc = signingFixture("dts-form2.xml");
    EXPECT_EQ(packed().bytes, SigningOutput::storedForm(doc->envelopeBytes()));
}

TEST_F(PackCommand, PreliminaryInformationIsSignedOnRequestThroughTheServerOnly)
{
    tokens.addToken(serial);
    auto doc = signingFixture("esad-epi.xml");
    // Only "server" together with "--sign-pi" signs. The library signer does not, and "--no-sign"
    // overrides "--sign-pi".
    struct Case {
        QStringList options;
        bool signedResult;
    } cases[] = {
        {{"--signer", "server", "--sign-pi"}, true},
        {{"--signer", "server"}, false},
        {{"--signer", "library", "--sign-pi"}, false},
        {{"--signer", "server", "--sign-pi", "--no-sign"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        QFile::remove(outPath());
        const ToolRun run = vorlentDoc(QStringList {"pack", fixturePath("esad-epi.xml"), outPath(), "--key", serial} << c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QByteArray entry = packed().bytes;
        // Both checks must agree: an unsigned entry has no Signature text and does not verify.
        EXPECT_EQ(entry.contains("Signature"), c.signedResult);
        EXPECT_EQ(verifies(entry, doc->docId), c.signedResult);
    }
}

TEST_F(PackCommand, FailuresExitWithOneLineAndWriteNothing)
{
    // Writes a file that is not well-formed XML into the work directory, for the parse-failure
    // case.
    QFile notXml(work.filePath("broken.xml"));
    ASSERT_TRUE(notXml.open(QIODevice::WriteOnly));
    notXml.write("<DT><unclosed></DT>");
    notXml.close();

    // An empty errorStart matches any message, so the parse-failure case checks only the exit
    // code, the single line and the absence of output. The case with cryptoXmlPath points the tool
    // at a library file that does not exist.
    struct Case {
        QStringList arguments;
        QString cryptoXmlPath;
        int exitCode;
        QString errorStart;
    } cases[] = {
        {{"pack", work.filePath("missing.xml"), outPath()}, {}, 1, "Файл не найден: "},
        {{"pack", notXml.fileName(), outPath()}, {}, 1, ""},
        {{"pack", fixturePath("esad-im.xml"), outPath(), "--key", "00000000000000FF", "--signer", "library"}, {}, 2, "Ошибка 3: (ЭЦП) Ключ ЭЦП или личный сертификат не найден. Серийный номер ключа: 00000000000000FF"},
        {{"pack", fixturePath("esad-im.xml"), outPath(), "--key", serial, "--signer", "library"},
         work.filePath("nothing.so"),
         2,
         "Ошибка -9: (ЭЦП) Ошибка доступа к функциям ЭЦП."},
        {{"pack", fixturePath("esad-im.xml"), outPath(), "--signer", "hand"}, {}, 2, "usage: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ToolRun run = vorlentDoc(c.arguments, c.cryptoXmlPath);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.startsWith(c.errorStart)) << run.err.toStdString();
        // Each failure writes exactly one newline-ended line to standard error, and no out.zip is
        // left behind.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(outPath()));
    }
}

} // namespace
