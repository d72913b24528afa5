/*
 * Drives the server-messages window through its blocking modal loop. A 10 ms timer polls for the
 * active modal MessageListViewer, reads its text and close-button state, gives it an injected
 * clock and clicks close, so showServerMessages returns and the checks run afterwards. The second
 * test sets msgMode to 2 and watches that no modal widget appears.
 */
#include "ServerMessagesFixture.h"

#include "gui/messages/MessageListViewer.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST_F(ServerMessagesTest, ShownInTheCountdownWindow)
{
    QString shown;
    bool closable = true;
    QDateTime now = QDateTime::currentDateTime();
    // Polled: the window opens only after the server answered.
    QTimer watcher;
    watcher.setInterval(10);
    // Stops the timer first, so later ticks do nothing once the viewer has been found and handled.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *viewer = qobject_cast<MessageListViewer *>(QApplication::activeModalWidget());
        if (!viewer)
            return;
        watcher.stop();
        shown = viewer->findChild<QPlainTextEdit *>(QStringLiteral("messagesEdit"))->toPlainText();
        closable = viewer->findChild<QPushButton *>(QStringLiteral("closeButton"))->isEnabled();
        // The injected clock returns `now` by reference, so moving `now` 8 seconds ahead makes the
        // following tick see a clock 8 seconds later than at setup.
        viewer->setClock([&] { return now; });
        now = now.addSecs(8);
        viewer->onCloseTick();
        viewer->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    });
    watcher.start();
    showServerMessages(session, nullptr, 2);
    EXPECT_TRUE(shown.contains(QStringLiteral("--------------\nПеред отправкой\n")));
    EXPECT_FALSE(closable);
}

TEST_F(ServerMessagesTest, ModeTwoOpensNoWindow)
{
    session.user.msgMode = 2;
    session.disconnect(); // any server call would now fail
    bool opened = false;
    QTimer watcher;
    watcher.setInterval(10);
    // Any modal widget counts and is closed at once, so that if one does appear the call still
    // returns and the test fails on the expectation instead of hanging.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    watcher.start();
    showServerMessages(session, nullptr, 0);
    EXPECT_FALSE(opened);
}

} // namespace
