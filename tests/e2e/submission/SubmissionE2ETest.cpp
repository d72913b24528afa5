/*
 * Runs the real client with an outbox folder and checks both of its sending modes against a fresh
 * account. OutboxSending creates the account with a key serial and an ЭУВР permission, sets its
 * default office, and starts the client with the outbox, AutoMode and logging in its settings.
 * Each test drops the declaration fixture into the outbox and waits for the file to vanish, then
 * counts the requests stored on the server for that file name. In automatic mode it also reads the
 * client's log from where the test began. In interactive mode it confirms the dialog and dismisses
 * the success box.
 */
#include "E2eAccountTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString keySerial = QStringLiteral("2900000000000888");

using e2e::waitUntil;

// The real client of an account of its own, with a plugged-in soft token, watching an outbox.
class OutboxSending : public e2e::AccountTest
{
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        // When the base SetUp skipped or failed, stopping here keeps the account from being
        // created without a usable fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(outbox.isValid());
        createAccount(QStringLiteral("e2e_send"), 2, keySerial, QStringLiteral("Отправитель"), QStringLiteral("ЭУВР"));
        admin.execute(QStringLiteral("update zotra.customer set cs_ptodef = '06611' where cs_id = :id"),
                      {{QStringLiteral("id"), customerId}});
    }

    // Starts the client in AutoMode mode and logs in; returns the main window's id.
    QString start(int autoMode)
    {
        // Settings rows for the client's start: the outbox folder, the mode number and logging
        // switched on, since the automatic test reads the log.
        return AccountTest::start({{QStringLiteral("Setup"), QStringLiteral("UVDOutbox"), outbox.path()},
                                   {QStringLiteral("Setup"), QStringLiteral("AutoMode"), QString::number(autoMode)},
                                   {QStringLiteral("Setup"), QStringLiteral("Logging"), QStringLiteral("1")}});
    }

    // A declaration that one office processes, dropped into the outbox under a fresh name.
    QString drop(const QString &name)
    {
        // The name the file is dropped under is the id that storedRequests looks up as
        // rq_fileguid.
        const QString path = outbox.filePath(name + QStringLiteral(".xml"));
        QFile::copy(QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"), path);
        return path;
    }

    int storedRequests(const QString &fileId)
    {
        // Counts this customer's stored requests for one file id: 0 before sending, 1 after one
        // upload.
        return admin
            .open(QStringLiteral("select count(*) from zotra.request where cs_id = :id and rq_fileguid = :f"),
                  {{QStringLiteral("id"), customerId}, {QStringLiteral("f"), fileId}})
            .asInt(0);
    }

    QString logSince(qint64 offset) const
    {
        QFile f(e2e::binary(QStringLiteral("vorlent.log")));
        // A log shorter than offset is read from its end and so gives nothing, and a missing log
        // gives an empty string as well.
        if (!f.open(QIODevice::ReadOnly) || !f.seek(qMin(offset, f.size())))
            return {};
        return QString::fromUtf8(f.readAll());
    }

    QTemporaryDir outbox;
};

TEST_F(OutboxSending, AutomaticModeSignsUploadsDeletesAndListsTheDocument)
{
    // The log's size before the start marks where this test's lines begin, so lines of earlier
    // runs cannot satisfy the wait below.
    const qint64 logStart = QFileInfo(e2e::binary(QStringLiteral("vorlent.log"))).size();
    ASSERT_FALSE(start(2).isEmpty());
    const QString name = QStringLiteral("0e2e0000-0000-4000-8000-000000000002");
    const QString file = drop(name);
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(file); })) << "the sent file must be deleted";
    EXPECT_EQ(storedRequests(name), 1);
    // The refresh after the upload re-reads the list, which now holds the document.
    EXPECT_TRUE(waitUntil([&] { return logSince(logStart).contains(QStringLiteral("refreshDocumentList: complete: 1")); },
                          10000))
        << logSince(logStart).toStdString();
    // Automatic mode sends without ever opening the sending dialog.
    EXPECT_TRUE(e2e::windows(QStringLiteral("Отправка нового документа"), client->pid()).isEmpty());
    EXPECT_TRUE(client->stop());
}

TEST_F(OutboxSending, InteractiveModeOpensTheDialogAndSendSends)
{
    ASSERT_FALSE(start(1).isEmpty());
    const QString name = QStringLiteral("0e2e0000-0000-4000-8000-000000000001");
    const QString file = drop(name);
    const QString dialog = e2e::waitForWindow(QStringLiteral("Отправка нового документа"), client->pid());
    ASSERT_FALSE(dialog.isEmpty()) << "the outbox scan must open the sending dialog";
    EXPECT_TRUE(QFile::exists(file));
    // Nothing goes out before the dialog is confirmed: the file is still there and the server
    // holds no request.
    EXPECT_EQ(storedRequests(name), 0);

    e2e::pressKey(dialog, QStringLiteral("Return")); // "Отправить" is the default button
    // Up to 30 s for signing and uploading, after which the client deletes the sent file.
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(file); }, 30000));
    EXPECT_EQ(storedRequests(name), 1);

    const QString success = box(15000);
    ASSERT_FALSE(success.isEmpty()) << "the success message must be shown";
    EXPECT_TRUE(dismiss(success));
    EXPECT_TRUE(client->stop());
}

} // namespace
