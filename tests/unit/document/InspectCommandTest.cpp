/*
 * Runs the tool's inspect subcommand as a separate process and checks what it prints. One test
 * checks the plain text output and one the JSON output; both compare against the shared key order.
 * Other tests check that an unrecognised document still succeeds with empty fields, and that a
 * file which cannot be loaded fails with a one-line reason. Input files are written into a
 * temporary directory owned by the fixture.
 */
#include "DocumentTestSupport.h"
#include "VorlentDocRun.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

ToolRun inspect(const QStringList &arguments)
{
    // Puts the subcommand name in front of the caller's arguments.
    return runVorlentDoc(QStringList {QStringLiteral("inspect")} + arguments);
}

// The fields in the order inspect must print them; both the text and the JSON tests index into
// this list.
const QStringList keys = {
    QStringLiteral("docType"),
    QStringLiteral("displayType"),
    QStringLiteral("docId"),
    QStringLiteral("fileId"),
    QStringLiteral("remark"),
    QStringLiteral("g05"),
    QStringLiteral("xmlPTO"),
    QStringLiteral("ptoDoc"),
    QStringLiteral("unpList"),
    QStringLiteral("unpDecl"),
    QStringLiteral("isSigned"),
    QStringLiteral("isDTS"),
    QStringLiteral("defPTO"),
    QStringLiteral("needSign"),
    QStringLiteral("summOf"),
    QStringLiteral("guaranteeNum"),
    QStringLiteral("prevRegNum"),
};

class InspectCommand : public ::testing::Test
{
protected:
    // Writes the bytes into the fixture's temporary directory and returns the full path for the
    // command line; a failed open is reported without stopping the test.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // One directory per test, removed with the fixture.
    QTemporaryDir dir;
};

TEST_F(InspectCommand, PrintsEveryFieldInOrder)
{
    const ToolRun run = inspect({fixturePath(QStringLiteral("guarantee-prefixed.xml"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
    // Skipping empty parts drops the piece after the final newline, so one line per key remains.
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(keys[i] + QStringLiteral(": "))) << lines[i].toStdString();
    // The indices follow keys: 0 is docType, 5 g05, 10 isSigned, 12 defPTO, 13 needSign, 16
    // prevRegNum.
    EXPECT_EQ(lines[0], QStringLiteral("docType: ЭГС"));
    EXPECT_EQ(lines[5], QStringLiteral("g05: 150"));
    EXPECT_EQ(lines[10], QStringLiteral("isSigned: false"));
    EXPECT_EQ(lines[12], QStringLiteral("defPTO: false"));
    EXPECT_EQ(lines[13], QStringLiteral("needSign: true"));
    EXPECT_EQ(lines[16], QStringLiteral("prevRegNum: 06650/050321/0001234"));
}

TEST_F(InspectCommand, JsonHasTheSameFieldsInOrder)
{
    // The quote entity, the backslash and the character reference for a newline make the JSON
    // writer escape all three; the assertions show the Declarant ID lands in docId and DOCID in
    // remark.
    const QString path = write(QStringLiteral("quote.xml"),
                               R"(<UVD><Declarant ID="a&quot;b\c"><INFO_D><DOCID>line&#10;two</DOCID></INFO_D></Declarant></UVD>)");
    const ToolRun run = inspect({QStringLiteral("--json"), path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_EQ(object.keys().size(), keys.size());
    EXPECT_EQ(object.value(QStringLiteral("docId")).toString(), QStringLiteral("a\"b\\c"));
    EXPECT_EQ(object.value(QStringLiteral("remark")).toString(), QStringLiteral("line\ntwo"));
    // The fallbacks -1 and false differ from the expected values, so a missing or wrongly typed
    // field cannot pass.
    EXPECT_EQ(object.value(QStringLiteral("g05")).toInt(-1), 0);
    EXPECT_EQ(object.value(QStringLiteral("needSign")).toBool(false), true);
    // QJsonObject keeps its keys sorted, so the order is checked in the raw text instead: each
    // "key": must appear after the previous one, and a missing key gives -1, which fails the
    // comparison.
    qsizetype last = -1;
    for (const QString &key : keys) {
        const qsizetype at = run.out.indexOf(u'"' + key + QStringLiteral("\":"));
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
}

TEST_F(InspectCommand, UnrecognisedDocumentIsNotAnError)
{
    // A well-formed root the tool does not recognise still exits with 0 and prints an empty
    // docType.
    const ToolRun run = inspect({write(QStringLiteral("other.xml"), "<Other/>")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("docType: \n")));
    // An archive with no entries is treated the same way as an unrecognised document.
    const ToolRun empty = inspect({write(QStringLiteral("empty.zip"), zipOf({}))});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(empty.out.startsWith(QStringLiteral("docType: \n")));
}

TEST_F(InspectCommand, UnloadableFileExitsWithOneLineWhy)
{
    // Each case pairs a file that cannot be loaded with a piece of the reason the error must
    // contain.
    struct Case {
        QString path;
        const char *reason;
    } cases[] = {
        {write(QStringLiteral("bad.xml"), "<r>\n<a>\n</r>"), "строке 3"},
        {write(QStringLiteral("bad.zip"), "<r/>"), "ZIP"},
        {dir.filePath(QStringLiteral("missing.xml")), "не найден"},
    };
    for (const Case &c : cases) {
        const ToolRun run = inspect({c.path});
        EXPECT_EQ(run.exitCode, 1) << c.reason;
        EXPECT_TRUE(run.out.isEmpty());
        // Exactly one newline means the reason fits on a single line.
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << run.err.toStdString();
    }
}

} // namespace
