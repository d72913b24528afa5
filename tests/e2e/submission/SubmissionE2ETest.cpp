#include "E2eSupport.h"
#include "ZotraTestServer.h"

#include "document/SigningToken.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString keySerial = QStringLiteral("2900000000000888");
const QString mainTitle = QStringLiteral("Vorlent");

using e2e::waitUntil;

// The real client of an account of its own, with a plugged-in soft token, watching an outbox.
class OutboxSending : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!e2e::haveDisplay())
            GTEST_SKIP() << "needs an X display (./test provides one through xvfb-run)";
        ASSERT_TRUE(env.valid());
        ASSERT_TRUE(tokens.isValid() && outbox.isValid());
        previousTokens = qgetenv("VORLENT_TOKENS");
        qputenv("VORLENT_TOKENS", tokens.path().toUtf8());
        SigningToken::create(keySerial, QStringLiteral("190000001"), QStringLiteral("Отправитель"));

        ZotraTestServer::connectAdmin(admin);
        login = QStringLiteral("e2e_send_%1").arg(QCoreApplication::applicationPid());
        const int id = ZotraTestServer::createCustomer(admin, login, login, 2);
        admin.execute(QStringLiteral("update zotra.customer set cs_ptodef = '06611', cs_keyserial = :k where cs_id = :id"),
                      {{QStringLiteral("k"), keySerial}, {QStringLiteral("id"), id}});
        admin.execute(QStringLiteral("insert into zotra.permission (cs_id, docType, dateOff) "
                                     "values (:id, 'ЭУВР', now() + interval 30 day)"),
                      {{QStringLiteral("id"), id}});
        customerId = id;
    }
    void TearDown() override { qputenv("VORLENT_TOKENS", previousTokens); }

    // Starts the client in AutoMode mode and logs in; returns the main window's id.
    QString start(int autoMode)
    {
        const QString ini = dir.filePath(QStringLiteral("vorlent.INI"));
        const auto set = [&](const char *key, const QString &value) {
            return e2e::setSetting(ini, QStringLiteral("Setup"), QString::fromLatin1(key), value);
        };
        if (!e2e::writeSettings(ini, env, login, login) || !set("UVDOutbox", outbox.path())
            || !set("AutoMode", QString::number(autoMode)) || !set("ShowMessageMode", QStringLiteral("2"))
            || !set("Logging", QStringLiteral("1")) || !set("TrayIcon", QStringLiteral("0")))
            return {};
        client = std::make_unique<e2e::Client>(QStringList{QStringLiteral("-D"), QStringLiteral("-I"), ini});
        const QString loginWindow = e2e::waitForWindow(QStringLiteral("Vorlent - авторизация"), client->pid());
        if (loginWindow.isEmpty())
            return {};
        e2e::pressKey(loginWindow, QStringLiteral("Return"));
        return e2e::waitForWindow(mainTitle, client->pid());
    }

    // A declaration that one office processes, dropped into the outbox under a fresh name.
    QString drop(const QString &name)
    {
        const QString path = outbox.filePath(name + QStringLiteral(".xml"));
        QFile::copy(QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"), path);
        return path;
    }

    int storedRequests(const QString &fileId)
    {
        return admin
            .open(QStringLiteral("select count(*) from zotra.request where cs_id = :id and rq_fileguid = :f"),
                  {{QStringLiteral("id"), customerId}, {QStringLiteral("f"), fileId}})
            .asInt(0);
    }

    QString logSince(qint64 offset) const
    {
        QFile f(e2e::binary(QStringLiteral("vorlent.log")));
        if (!f.open(QIODevice::ReadOnly) || !f.seek(qMin(offset, f.size())))
            return {};
        return QString::fromUtf8(f.readAll());
    }

    ZotraEnv env = ZotraEnv::load();
    ZotraConnection admin;
    QTemporaryDir dir, tokens, outbox;
    QByteArray previousTokens;
    QString login;
    int customerId = 0;
    std::unique_ptr<e2e::Client> client;
};

TEST_F(OutboxSending, AutomaticModeSignsUploadsDeletesAndListsTheDocument)
{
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
    EXPECT_TRUE(e2e::windows(QStringLiteral("Отправка нового документа"), client->pid()).isEmpty());
    EXPECT_TRUE(client->stop());
}

TEST_F(OutboxSending, InteractiveModeOpensTheDialogAndSendSends)
{
    const QString mainWindow = start(1);
    ASSERT_FALSE(mainWindow.isEmpty());
    const QString name = QStringLiteral("0e2e0000-0000-4000-8000-000000000001");
    const QString file = drop(name);
    const QString dialog = e2e::waitForWindow(QStringLiteral("Отправка нового документа"), client->pid());
    ASSERT_FALSE(dialog.isEmpty()) << "the outbox scan must open the sending dialog";
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(storedRequests(name), 0);

    e2e::pressKey(dialog, QStringLiteral("Return")); // "Отправить" is the default button
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(file); }, 30000));
    EXPECT_EQ(storedRequests(name), 1);

    // The success box: a second window captioned "Vorlent".
    QString box;
    waitUntil([&] {
        for (const QString &id : e2e::windows(mainTitle, client->pid()))
            if (id != mainWindow)
                box = id;
        return !box.isEmpty();
    }, 15000);
    ASSERT_FALSE(box.isEmpty()) << "the success message must be shown";
    // The box may take a moment before it takes keys.
    EXPECT_TRUE(waitUntil([&] {
        e2e::pressKey(box, QStringLiteral("Return"));
        return !e2e::windows(mainTitle, client->pid()).contains(box);
    }, 15000));
    EXPECT_TRUE(client->stop());
}

} // namespace
