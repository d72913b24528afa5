/*
 * End-to-end tests of SendingWorkflow::sendDocumentFile through the fixture's `send`, with `calls`
 * standing in for the server requests, `host` recording errors, message templates, refreshes,
 * messages and dialog runs, and `state` holding the outbox ledger and the remembered settings.
 * Each test writes a copy of a fixture document into the outbox, optionally rewritten by the
 * function given to outboxFile, and sends it in automatic or manual mode. It then checks which
 * requests were made and in what order, what the user was shown, whether the file was deleted and
 * whether the ledger lists it as rejected. EpiKeyTest adds a key serial and a token folder, found
 * through an environment variable, to exercise the device check.
 */
#include "SendingFixture.h"

#include "certificates/KeyPresence.h"
#include "document/Document.h"
#include "document/SignComponents.h"
#include "submission/SendingChoice.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QFile>

namespace {

const QString success = QStringLiteral("Документ передан успешно.");

// replace works in place on the by-value copy and returns it. If the closing root tag is absent,
// the bytes come back unchanged.
QByteArray withSignature(QByteArray xml)
{
    return xml.replace("</ESADout_CU>", "<Signature/></ESADout_CU>");
}

// An unrecognised format gives error -14 together with template 21. The file is listed as rejected
// and kept, the dialog never opens, and nothing is uploaded.
TEST_F(SendingTest, UnrecognisedFileIsReportedThenRefusedByRightsAndListed)
{
    const QString file = outboxFile(QStringLiteral("esad-im-default.xml"),
                                    [](QByteArray) { return QByteArray("<?xml version=\"1.0\"?><Unknown/>"); });
    send(file, false);
    EXPECT_EQ(host.errors, QStringList {"Ошибка -14: Неизвестный или неправильный формат документа."});
    EXPECT_EQ(host.templates, QList<int> {21});
    EXPECT_EQ(workflow.lastStatus.errCode, -14);
    EXPECT_TRUE(state.ledger.isRejected(file));
    EXPECT_EQ(host.choices, 0);
    EXPECT_TRUE(calls.uploads.isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    // The offices are asked for before the checks, whatever they find.
    EXPECT_EQ(calls.asked, (QStringList {"getPtoList", "readPermissions"}));
}

TEST_F(SendingTest, SignedDocumentIsRefusedAndListed)
{
    // A pre-signed document is refused with -15 and, unlike the other refusals, shows no template.
    const QString file = outboxFile(QStringLiteral("esad-im-default.xml"), withSignature);
    send(file, true);
    EXPECT_EQ(host.errors, QStringList {"Ошибка -15: Не допускается отправка заранее подписанного документа."});
    EXPECT_TRUE(host.templates.isEmpty());
    EXPECT_TRUE(state.ledger.isRejected(file));
    EXPECT_TRUE(calls.uploads.isEmpty());
}

// Rows map the rights to a template. No rights, or rights only for another kind, give 21. For this
// kind: with the flag set, 22; expired, 23; with number "15/2026" and the flag, 24; expired with
// that number, 25; expired with "Д-15", back to 23. Every row ends with -11.
TEST_F(SendingTest, RefusalsByRightsShowTheirTemplateAndListTheFile)
{
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        QList<Permission> permissions;
        int expectedTemplate;
    } cases[] = {
        {{}, 21},
        {{permissionFor(QStringLiteral("ЭДТТ"), now.addDays(5))}, 21},
        {{permissionFor(QStringLiteral("ЭГТД"), now.addDays(5), true)}, 22},
        {{permissionFor(QStringLiteral("ЭГТД"), now.addSecs(-60))}, 23},
        {{permissionFor(QStringLiteral("ЭГТД"), now.addDays(5), true, QStringLiteral("15/2026"))}, 24},
        {{permissionFor(QStringLiteral("ЭГТД"), now.addSecs(-60), false, QStringLiteral("15/2026"))}, 25},
        {{permissionFor(QStringLiteral("ЭГТД"), now.addSecs(-60), false, QStringLiteral("Д-15"))}, 23},
    };
    for (const Case &c : cases) {
        // The ledger and the templates are reset each round, so isRejected and the template list
        // reflect this row alone.
        host.templates.clear();
        state.ledger = OutboxLedger();
        calls.permissions = c.permissions;
        const QString file = outboxFile(QStringLiteral("esad-im-default.xml"));
        send(file, false);
        EXPECT_EQ(host.templates, QList<int> {c.expectedTemplate});
        EXPECT_EQ(workflow.lastStatus.errCode, -11);
        EXPECT_TRUE(state.ledger.isRejected(file));
        EXPECT_EQ(host.choices, 0);
        EXPECT_TRUE(host.errors.isEmpty());
    }
    EXPECT_TRUE(calls.uploads.isEmpty());
    // The rights are read once per send, so one read per row.
    EXPECT_EQ(calls.permissionReads, int(std::size(cases)));
}

// doDeleteDocument starts false, and automatic mode is expected to switch it on and delete the
// file. The upload is not a correction and goes to the preset office 06111, followed by one
// refresh and the success message. The outbox folder becomes documentsPath.
TEST_F(SendingTest, AutomaticModeSendsWithoutAskingAndDeletes)
{
    state.doDeleteDocument = false;
    const QString file = outboxFile(QStringLiteral("esad-im-default.xml"));
    send(file, true);
    EXPECT_EQ(host.choices, 0);
    ASSERT_EQ(calls.uploads.size(), 1);
    EXPECT_FALSE(calls.uploads[0].correction);
    EXPECT_EQ(calls.uploads[0].pto, QStringLiteral("06111"));
    EXPECT_EQ(host.refreshes, QList<bool> {false});
    EXPECT_EQ(host.messages, QStringList {success});
    EXPECT_TRUE(state.doDeleteDocument);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(state.ledger.isRejected(file));
    EXPECT_EQ(state.documentsPath, outbox.path());
    EXPECT_EQ(calls.asked, (QStringList {"getPtoList", "readPermissions", "checkFileGuid", "sendNewDocument"}));
}

// The folder is written into the settings file at close: a name with a line break would begin
// settings of its own there. Such a folder is sent from but not remembered, and the log says why.
TEST_F(SendingTest, FolderWhoseNameTheSettingsFileCannotHoldIsNotRemembered)
{
    // The guard turns logging off even when an assertion ends the test early.
    QTemporaryDir logDir;
    Log::setPath(logDir.filePath(QStringLiteral("vorlent.log")));
    Log::setEnabled(true);
    const auto logOff = qScopeGuard([] { Log::setEnabled(false); });
    // Both names contain line breaks. Each gets its own folder, and documentsPath is reset before
    // each send.
    for (const QString &folder : {QStringLiteral("x\nAutoMode=2"), QStringLiteral("x\r\n[Server]\r\nHost=evil.example")}) {
        ASSERT_TRUE(QDir(outbox.path()).mkdir(folder));
        state.documentsPath = QStringLiteral("/docs/before");
        const QString file = outboxFile(QStringLiteral("esad-im-default.xml"), {}, folder + QStringLiteral("/esad.xml"));
        send(file, true);
        EXPECT_EQ(state.documentsPath, QStringLiteral("/docs/before"));
    }
    EXPECT_EQ(calls.uploads.size(), 2);
    QFile log(Log::path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One log line per folder that was not remembered.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("Папка документа не запоминается")), 2);
}

// Even in automatic mode the dialog opens for the DTS document, whose main declaration is missing,
// and canSend is false at that point. Declining ends with -99, listed as rejected, without an
// error.
TEST_F(SendingTest, AutomaticModeAsksForTheChoiceWhenAMainDeclarationIsNeeded)
{
    const QString file = outboxFile(QStringLiteral("dts-default.xml"));
    bool couldSend = true;
    host.choose = [&](SendingChoice &choice) {
        couldSend = choice.canSend();
        return false;
    };
    send(file, true);
    EXPECT_EQ(host.choices, 1);
    EXPECT_FALSE(couldSend);
    EXPECT_EQ(workflow.lastStatus.errCode, -99);
    EXPECT_TRUE(state.ledger.isRejected(file));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(calls.uploads.isEmpty());
    EXPECT_TRUE(host.errors.isEmpty());
}

// Manual mode opens the dialog, and confirm(false) is what keeps the file and clears
// doDeleteDocument after a successful upload.
TEST_F(SendingTest, ManualModeAlwaysAsksAndTakesTheDeleteChoice)
{
    const QString file = outboxFile(QStringLiteral("esad-im-default.xml"));
    bool couldSend = false;
    host.choose = [&](SendingChoice &choice) {
        couldSend = choice.canSend();
        choice.confirm(false);
        return true;
    };
    send(file, false);
    EXPECT_EQ(host.choices, 1);
    EXPECT_TRUE(couldSend);
    ASSERT_EQ(calls.uploads.size(), 1);
    EXPECT_EQ(calls.uploads[0].pto, QStringLiteral("06111"));
    EXPECT_FALSE(state.doDeleteDocument);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(host.messages, QStringList {success});
    EXPECT_FALSE(state.ledger.isRejected(file));
}

// The fixture's default dialog answer cancels: -99, listed as rejected, the file kept, and no
// message or error.
TEST_F(SendingTest, CancelledChoiceListsTheFileAndSendsNothing)
{
    const QString file = outboxFile(QStringLiteral("esad-im-default.xml"));
    send(file, false);
    EXPECT_EQ(host.choices, 1);
    EXPECT_EQ(workflow.lastStatus.errCode, -99);
    EXPECT_TRUE(state.ledger.isRejected(file));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(calls.uploads.isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(host.errors.isEmpty());
}

// Held status 3 asks the correction question. No ends with -99 and leaves the file unlisted, so
// the same file can be sent again. Yes uploads it as a correction of id 42 and deletes the file.
TEST_F(SendingTest, CorrectionIsAskedAndNoEndsSilentlyWithoutListing)
{
    calls.held = {42, 3};
    const QString file = outboxFile(QStringLiteral("esad-im-default.xml"));
    prompts.answer = false;
    send(file, true);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Произвести корректировку документа?"));
    EXPECT_EQ(workflow.lastStatus.errCode, -99);
    EXPECT_TRUE(host.errors.isEmpty());
    EXPECT_TRUE(calls.uploads.isEmpty());
    EXPECT_FALSE(state.ledger.isRejected(file));
    EXPECT_TRUE(QFile::exists(file));

    prompts.answer = true;
    send(file, true);
    ASSERT_EQ(calls.uploads.size(), 1);
    EXPECT_TRUE(calls.uploads[0].correction);
    EXPECT_EQ(calls.uploads[0].existId, 42);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(SendingTest, CorrectionInAStatusThatForbidsItIsRefusedWithoutListing)
{
    // Each of these statuses refuses correction with -17 without asking, and the file is not
    // listed.
    for (int status : {2, 256, 300, -1}) {
        calls.held = {42, status};
        host.errors.clear();
        const QString file = outboxFile(QStringLiteral("esad-im-default.xml"));
        send(file, true);
        EXPECT_EQ(host.errors,
                  QStringList {"Ошибка -17: Выбранный документ уже имеется в базе данных и имеет статус, "
                               "не предполагающий корректировку."})
            << status;
        EXPECT_FALSE(state.ledger.isRejected(file));
        EXPECT_TRUE(QFile::exists(file));
    }
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_TRUE(calls.uploads.isEmpty());
}

// A -98 upload failure on a user-picked file shows the composed error text, with no message and no
// refresh. The file is kept and not listed.
TEST_F(SendingTest, FailedUploadKeepsTheFileUnlisted)
{
    calls.uploadAnswer = {-98, QStringLiteral("Lost connection to server during query")};
    const QString file = outboxFile(QStringLiteral("esad-im-default.xml"));
    send(file, true);
    EXPECT_EQ(host.errors, QStringList {"Ошибка -98: (SQL) Общая ошибка.Lost connection to server during query"});
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(host.refreshes.isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(state.ledger.isRejected(file));
}

// An unreadable file gets an error box before any rights are read, and it is recorded as
// Unreadable rather than rejected.
TEST_F(SendingTest, UnreadableFileIsReportedAndOfferedAgain)
{
    const QString file = outboxFile(QStringLiteral("esad-im-default.xml"),
                                    [](QByteArray) { return QByteArray("<ESADout_CU><unclosed></ESADout_CU>"); });
    send(file, false);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, UserPrompts::Icon::Error);
    EXPECT_FALSE(state.ledger.isRejected(file));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(calls.permissionReads, 0);
    // Remembered with its stamp, so that the outbox offers it again only once it changed.
    const OutboxEntry *entry = state.ledger.find(file);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->outcome, OutboxEntry::Outcome::Unreadable);
    EXPECT_EQ(entry->stamp, FileStamp::of(file));
    // leavesAlone holds while the file's stamp matches. Appending one byte changes the stamp, and
    // the entry no longer applies.
    EXPECT_TRUE(state.ledger.leavesAlone(*entry));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\n");
    f.close();
    EXPECT_NE(entry->stamp, FileStamp::of(file));
    EXPECT_FALSE(state.ledger.leavesAlone(*entry));
}

// The transit notice is template 26, and the document is still uploaded. Adding an agent whose unp
// matches the declarant removes the notice.
TEST_F(SendingTest, TransitWithoutRepresentativeGetsTheNoticeAndIsSent)
{
    // The declarant's number differs from the user's enterprise and no representative is known.
    session.user.entpUnp = QStringLiteral("190000009");
    const QString file = outboxFile(QStringLiteral("esad-transit-default.xml"));
    send(file, true);
    EXPECT_EQ(host.templates, QList<int> {26});
    EXPECT_EQ(calls.uploads.size(), 1);

    host.templates.clear();
    session.customerAgents.agents.append(CustomerAgent {});
    session.customerAgents.agents.last().unp = QStringLiteral("190000009");
    send(outboxFile(QStringLiteral("esad-transit-default.xml")), true);
    EXPECT_TRUE(host.templates.isEmpty());
}

// A preliminary information of a user whose key must be plugged in.
class EpiKeyTest : public SendingTest
{
protected:
    // Saves VORLENT_TOKENS and points it at the temporary token folder, and the destructor
    // restores it. The device library is unloaded so each test starts without it loaded.
    EpiKeyTest()
    {
        session.user.keySerial = QStringLiteral("2900000000000101");
        session.user.epiKeyEnabled = true;
        calls.offices = {{QStringLiteral("06611"), QStringLiteral("Велигорск")}};
        previousTokens = qgetenv("VORLENT_TOKENS");
        qputenv("VORLENT_TOKENS", tokens.path().toUtf8());
        SignComponents::setComponentDir(QCoreApplication::applicationDirPath());
        KeyPresence::unloadDeviceLibrary();
    }
    ~EpiKeyTest() override { qputenv("VORLENT_TOKENS", previousTokens); }

    // A subfolder named after the key serial makes the device count as plugged in.
    QTemporaryDir tokens;
    QByteArray previousTokens;
};

// Without the device the send stops with error -6 naming the serial. lastStatus becomes -99, and
// the file is kept and not listed.
TEST_F(EpiKeyTest, AbsentDeviceStopsWithCode6AndKeepsTheFile)
{
    const QString file = outboxFile(QStringLiteral("esad-transit-epi-default.xml"));
    send(file, true);
    EXPECT_EQ(host.errors.value(0),
              QStringLiteral("Ошибка -6: (ЭЦП) Для отправки ЭПИ подключите устройство ЭЦП с серийным номером "
                             "2900000000000101"));
    EXPECT_EQ(workflow.lastStatus.errCode, -99);
    EXPECT_TRUE(calls.uploads.isEmpty());
    EXPECT_FALSE(state.ledger.isRejected(file));
    EXPECT_TRUE(QFile::exists(file));
}

// A serial one character short (15 instead of 16) gives error -7 instead of -6.
TEST_F(EpiKeyTest, SerialOf15CharactersStopsWithCode7)
{
    session.user.keySerial = QStringLiteral("290000000000010");
    send(outboxFile(QStringLiteral("esad-transit-epi-default.xml")), true);
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors[0].startsWith(QStringLiteral("Ошибка -7: (ЭЦП) Ошибка доступа к ключу ЭЦП: ")));
    EXPECT_TRUE(calls.uploads.isEmpty());
}

// With the serial's folder present the EPI document is sent. After removing it, an import
// declaration still sends, so the check applies only to the EPI kind.
TEST_F(EpiKeyTest, PluggedInDeviceLetsItThroughAndOtherKindsAreNotChecked)
{
    QDir(tokens.path()).mkpath(session.user.keySerial);
    send(outboxFile(QStringLiteral("esad-transit-epi-default.xml")), true);
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('|').toStdString();
    EXPECT_EQ(calls.uploads.size(), 1);

    QDir(tokens.path()).rmdir(session.user.keySerial);
    send(outboxFile(QStringLiteral("esad-im-default.xml")), true);
    EXPECT_TRUE(host.errors.isEmpty());
    EXPECT_EQ(calls.uploads.size(), 2);
}

} // namespace
