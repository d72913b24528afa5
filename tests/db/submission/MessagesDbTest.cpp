/*
 * Tests collectMessages and showServerMessages against the run's server. Each test's SetUp creates
 * an account whose certificate ended two days ago and whose ЭУВР permission ends in three days,
 * stores one message with filter 0 and one with filter 2, and logs the session in. The tests then
 * compare the list for the login filter 0 with the one for the sending filter 2, check that
 * message mode 2 reaches no server, and drive the modal countdown window through a polling timer.
 */
#include "RecordingPrompts.h"
#include "SubmissionAccounts.h"
#include "ZotraTestServer.h"

#include "messages/ServerMessages.h"
#include "gui/messages/MessageListViewer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An account whose certificate has ended, whose ЭУВР permission ends in three days, with one
// personal message for each type filter.
class ServerMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZotraTestServer::connectAdmin(admin);
        // Login from the process id; empty key serial, and an ЭУВР permission ending three days
        // from the server's now.
        const TestAccount account = createAccount(
            admin, QStringLiteral("msg_") + QString::number(QCoreApplication::applicationPid()),
            QString(), QStringLiteral("ЭУВР"), QStringLiteral("now() + interval 3 day"));
        admin.execute(QStringLiteral("update zotra.customer set cs_certdateoff = now() - interval 2 day where cs_id = :id"),
                      {{QStringLiteral("id"), account.id}});
        // Filter 0 is the personal message, filter 2 the one for sending; both dated an hour back.
        admin.execute(QStringLiteral("insert into zotra.message (cs_id, msg_filter, msgType, msgText, dateOn) values "
                                     "(:id, 0, 1, 'Личное сообщение', now() - interval 1 hour), "
                                     "(:id, 2, 1, 'Перед отправкой', now() - interval 1 hour)"),
                      {{QStringLiteral("id"), account.id}});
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

TEST_F(ServerMessagesTest, LoginListStartsWithTheCertificateAndEndsWithThePermission)
{
    const ServerMessageList list = collectMessages(session, 0);
    // At least the certificate warning, the personal message and the permission warning.
    ASSERT_GE(list.size(), 3);
    EXPECT_TRUE(list.first().msgText.contains(QStringLiteral("истек"))) << list.first().msgText.toStdString();
    EXPECT_TRUE(texts(list).contains(QStringLiteral("Личное сообщение")));
    // The permission warning comes last, with id 0 and type 1, and names the end date three days
    // from today in dd.MM.yyyy.
    const ServerMessage &warning = list.last();
    EXPECT_EQ(warning.id, 0);
    EXPECT_EQ(warning.msgType, 1);
    EXPECT_TRUE(warning.msgText.contains(QStringLiteral("ЭУВР"))) << warning.msgText.toStdString();
    EXPECT_TRUE(warning.msgText.contains(QDate::currentDate().addDays(3).toString(QStringLiteral("dd.MM.yyyy"))));
}

TEST_F(ServerMessagesTest, SendingListHoldsServerMessagesOnly)
{
    // Filter 2 gives the filter-2 message and neither the personal message nor the certificate or
    // permission warnings.
    const QStringList list = texts(collectMessages(session, 2));
    EXPECT_TRUE(list.contains(QStringLiteral("Перед отправкой")));
    EXPECT_FALSE(list.contains(QStringLiteral("Личное сообщение")));
    for (const QString &text : list)
        EXPECT_FALSE(text.contains(QStringLiteral("ЭУВР")) || text.contains(QStringLiteral("сертификата"))) << text.toStdString();
}

TEST_F(ServerMessagesTest, ModeTwoFetchesNothingAtAll)
{
    session.user.msgMode = 2;
    session.disconnect(); // any server call would now fail
    // With the session cut off, an empty list shows no server call was tried.
    EXPECT_TRUE(collectMessages(session, 0).isEmpty());
    showServerMessages(session, nullptr, 0); // returns without a window
}

TEST_F(ServerMessagesTest, ShownInTheCountdownWindow)
{
    QString shown;
    bool closable = true;
    QDateTime now = QDateTime::currentDateTime();
    // Polled: the window opens only after the server answered.
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *viewer = qobject_cast<MessageListViewer *>(QApplication::activeModalWidget());
        if (!viewer)
            return;
        watcher.stop();
        // Text and close-button state are read before the clock changes, as the window first
        // showed them.
        shown = viewer->findChild<QPlainTextEdit *>(QStringLiteral("messagesEdit"))->toPlainText();
        closable = viewer->findChild<QPushButton *>(QStringLiteral("closeButton"))->isEnabled();
        // The window's clock is replaced by the captured now, moved 8 seconds on and ticked before
        // the close button is clicked.
        viewer->setClock([&] { return now; });
        now = now.addSecs(8);
        viewer->onCloseTick();
        viewer->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    });
    watcher.start();
    showServerMessages(session, nullptr, 2);
    // The message follows a dashed separator line.
    EXPECT_TRUE(shown.contains(QStringLiteral("--------------\nПеред отправкой\n")));
    EXPECT_FALSE(closable);
}

} // namespace
