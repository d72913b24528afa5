#pragma once
// End-to-end tests on an account of their own on the run's private server: a soft token holding
// the account's key serial in a private token folder, and the real client logged in to it.
#include "E2eSupport.h"
#include "SubmissionAccounts.h"
#include "ZotraTestServer.h"

#include "document/SigningToken.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace e2e {

struct Setting {
    QString section;
    QString key;
    QString value;
};

class AccountTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "needs an X display (./test provides one through xvfb-run)";
        ASSERT_TRUE(env.valid());
        ASSERT_TRUE(tokens.isValid() && dir.isValid());
        previousTokens = qgetenv("VORLENT_TOKENS");
        qputenv("VORLENT_TOKENS", tokens.path().toUtf8());
        ZotraTestServer::connectAdmin(admin);
    }

    void TearDown() override
    {
        client.reset();
        qputenv("VORLENT_TOKENS", previousTokens);
    }

    // A customer "<prefix>_<pid>" (its password is its login) of enterprise kind entpId, without a
    // default customs office, whose key serial is that of a fresh token issued to holder; allowed
    // to send docType when one is given.
    void createAccount(const QString &prefix, int entpId, const QString &keySerial, const QString &holder,
                       const QString &docType = {})
    {
        SigningToken::create(keySerial, QStringLiteral("190000001"), holder);
        login = QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid());
        customerId = ::createAccount(admin, login, keySerial, docType, QStringLiteral("now() + interval 30 day"),
                                     AccountKind {entpId, {}})
                         .id;
    }

    void allow(const QString &docType) { allowDocTypes(admin, customerId, docType); }

    // Starts the client on a settings file of its own (no server messages, no tray icon, then
    // extra) and logs in with the remembered account; the main window's id, empty on failure.
    QString start(const QList<Setting> &extra = {})
    {
        const QString ini = dir.filePath(QStringLiteral("vorlent.INI"));
        if (!writeSettings(ini, env, login, login))
            return {};
        QList<Setting> settings {{QStringLiteral("Setup"), QStringLiteral("ShowMessageMode"), QStringLiteral("2")},
                                 {QStringLiteral("Setup"), QStringLiteral("TrayIcon"), QStringLiteral("0")}};
        for (const Setting &s : settings + extra)
            if (!setSetting(ini, s.section, s.key, s.value))
                return {};
        client = std::make_unique<Client>(QStringList {QStringLiteral("-D"), QStringLiteral("-I"), ini});
        const QString loginWindow = waitForWindow(QStringLiteral("Vorlent - авторизация"), client->pid());
        if (loginWindow.isEmpty())
            return {};
        pressKey(loginWindow, QStringLiteral("Return"));
        return mainWindow = waitForWindow(QStringLiteral("Vorlent"), client->pid());
    }

    // A window captioned "Vorlent" other than the main window: a message box or a question.
    QString box(int timeoutMs)
    {
        QString found;
        waitUntil([&] {
            for (const QString &id : windows(QStringLiteral("Vorlent"), client->pid()))
                if (id != mainWindow)
                    found = id;
            return !found.isEmpty();
        },
                  timeoutMs);
        return found;
    }

    // Presses Enter on the box until it has closed (a box may take a moment before it takes keys).
    bool dismiss(const QString &boxId)
    {
        return waitUntil([&] {
            pressKey(boxId, QStringLiteral("Return"));
            return !windows(QStringLiteral("Vorlent"), client->pid()).contains(boxId);
        },
                         15000);
    }

    ZotraEnv env = ZotraEnv::load();
    ZotraConnection admin;
    QTemporaryDir dir, tokens;
    QByteArray previousTokens;
    QString login;
    int customerId = 0;
    std::unique_ptr<Client> client;
    QString mainWindow;
};

} // namespace e2e
