/*
 * Gives each test of vorlent-agent and its tools a fresh account, folders and process environment.
 * SetUp creates the account on the test server and logs the fixture's own session in with it. It
 * makes inbox, outbox, tokens and runtime folders in one temporary directory and creates a soft
 * token under tokens. It then builds the environment passed to every child started through tool,
 * and writes a settings file that remembers the account, with its inbox and outbox set through
 * vorlent-settings. Tests then run agent against that file and make new declarations with
 * document.
 */
#pragma once
// What a user of vorlent-agent has: a fresh account on the run's private server with a
// permission for ЭУВР (one office processes it), a soft signing token, a settings file that
// remembers the account, and inbox and outbox folders.
#include "AgentProcess.h"
#include "E2eSupport.h"
#include "SubmissionAccounts.h"
#include "ZotraEnv.h"
#include "ZotraTestServer.h"

#include "document/SigningToken.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

class AgentWorkspace : public ::testing::Test
{
protected:
    AgentWorkspace(QString loginPrefix, QString keySerial)
        : m_loginPrefix(std::move(loginPrefix)), m_keySerial(std::move(keySerial))
    {
    }

    void SetUp() override
    {
        env = ZotraEnv::load();
        ASSERT_TRUE(env.valid());
        ZotraTestServer::connectAdmin(admin);
        // Prefix, process id and a counter: the pid keeps runs apart and the counter keeps tests
        // of one run apart, e.g. p_4312_1 and then p_4312_2.
        login = QStringLiteral("%1_%2_%3").arg(m_loginPrefix).arg(QCoreApplication::applicationPid()).arg(++accounts);
        account = createAccount(admin, login, m_keySerial, QStringLiteral("ЭУВР"));
        ASSERT_TRUE(logIn(session, ZotraTestServer::clientSettings(), account));

        for (const char *folder : {"inbox", "outbox", "tokens", "runtime"})
            ASSERT_TRUE(QDir(work.path()).mkpath(QString::fromLatin1(folder)));
        inbox = work.filePath(QStringLiteral("inbox"));
        outbox = work.filePath(QStringLiteral("outbox"));
        // Owner-only rights on the runtime folder that the children get as XDG_RUNTIME_DIR.
        QFile::setPermissions(work.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // For SigningToken::create in this process; the children get the same folder through
        // processEnv below.
        qputenv("VORLENT_TOKENS", work.filePath(QStringLiteral("tokens")).toUtf8());
        SigningToken::create(m_keySerial, QStringLiteral("190000001"), QStringLiteral("Тестовый декларант"));

        processEnv = QProcessEnvironment::systemEnvironment();
        processEnv.insert(QStringLiteral("VORLENT_TOKENS"), work.filePath(QStringLiteral("tokens")));
        processEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.filePath(QStringLiteral("runtime")));
        // Removed so that no child picks this variable up from the test's own environment.
        processEnv.remove(QStringLiteral("VORLENT_CRYPTOXML_PATH"));

        ini = work.filePath(QStringLiteral("vorlent.INI"));
        ASSERT_TRUE(e2e::writeSettings(ini, env, login, login));
        // Each vorlent-settings run must exit with 0, or the agent would start without the
        // folders.
        ASSERT_EQ(tool("vorlent-settings", {ini, "set", "Setup", "UVDInbox", inbox}).exitCode, 0);
        ASSERT_EQ(tool("vorlent-settings", {ini, "set", "Setup", "UVDOutbox", outbox}).exitCode, 0);
    }

    Outcome tool(const char *program, const QStringList &args)
    {
        // finish waits up to 60 s and reports -1 on a timeout or a crash; the destructor kills a
        // child that is still running.
        AgentProcess p(processEnv, QString::fromLatin1(program), args);
        return p.finish();
    }
    // Every agent run gets -I and the fixture's settings file ahead of the test's arguments.
    Outcome agent(const QStringList &args) { return tool("vorlent-agent", QStringList {"-I", ini} + args); }

    // The declaration fixture under a file name the server has not seen, in folder.
    QString document(const QString &folder, const std::function<QByteArray(QByteArray)> &edit = {})
    {
        QFile source(QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"));
        // EXPECT rather than ASSERT, since gtest's fatal assertions cannot return from a function
        // that returns a value.
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        if (edit)
            bytes = edit(bytes);
        // A new UUID as the name, so the server has never seen this file id.
        const QString path = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".xml");
        QFile target(path);
        EXPECT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(bytes);
        return path;
    }

    // One counter shared by all fixtures in the process, raised once per SetUp.
    static inline int accounts = 0;
    ZotraEnv env;
    ZotraConnection admin;
    QString login;
    TestAccount account;
    Session session;
    QTemporaryDir work;
    QString ini, inbox, outbox;
    QProcessEnvironment processEnv;

private:
    QString m_loginPrefix;
    QString m_keySerial;
};
