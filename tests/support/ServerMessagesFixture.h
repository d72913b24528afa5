/*
 * Sets up each test with a fresh account on the test server and logs it in. The account's
 * certificate is already past its end date, and its ЭУВР permission ends in three days. It also
 * gets two personal messages, with filters 0 and 2. `texts` reduces a message list to its texts so
 * tests can compare them.
 */
#pragma once
#include "SubmissionAccounts.h"
#include "ZotraTestServer.h"

#include "server/MessageTemplates.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// An account whose certificate has ended, whose ЭУВР permission ends in three days, with one
// personal message for each type filter.
class ServerMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZotraTestServer::connectAdmin(admin);
        // The process id in the login keeps the accounts of separate test runs apart.
        const TestAccount account = createAccount(
            admin, QStringLiteral("msg_") + QString::number(QCoreApplication::applicationPid()),
            QString(), QStringLiteral("ЭУВР"), QStringLiteral("now() + interval 3 day"));
        // The end date lies two days in the past, so the certificate has already ended at login.
        admin.execute(QStringLiteral("update zotra.customer set cs_certdateoff = now() - interval 2 day where cs_id = :id"),
                      {{QStringLiteral("id"), account.id}});
        // Both messages became valid an hour ago, so they are already in effect.
        admin.execute(QStringLiteral("insert into zotra.message (cs_id, msg_filter, msgType, msgText, dateOn) values "
                                     "(:id, 0, 1, 'Личное сообщение', now() - interval 1 hour), "
                                     "(:id, 2, 1, 'Перед отправкой', now() - interval 1 hour)"),
                      {{QStringLiteral("id"), account.id}});
        // If the login fails, ASSERT_TRUE stops SetUp and the test body does not run.
        ASSERT_TRUE(logIn(session, ZotraTestServer::clientSettings(), account));
    }

    static QStringList texts(const ServerMessageList &list)
    {
        QStringList t;
        for (const ServerMessage &m : list)
            t << m.msgText;
        return t;
    }

    ZotraConnection admin;
    Session session;
};
