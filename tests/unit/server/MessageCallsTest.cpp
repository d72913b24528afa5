#include "platform/Log.h"
#include "server/MessageCalls.h"
#include "server/Session.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The server's messages are a courtesy: a failed read shows none, and the failure goes to the
// log when the log can take it; nothing leaves the call either way.
TEST(MessageCallsTest, AFailedReadShowsNoMessagesAndIsLogged)
{
    QTemporaryDir dir;
    Session session;
    session.connection.settings.host = QStringLiteral("127.0.0.1");
    session.connection.settings.port = 1;
    for (const bool logWritable : {true, false}) {
        SCOPED_TRACE(logWritable ? "log writable" : "log not writable");
        const QString logPath = logWritable ? dir.filePath(QStringLiteral("vorlent.log")) : dir.path();
        Log::setPath(logPath);
        Log::setEnabled(true);
        ServerMessageList messages;
        EXPECT_NO_THROW(messages = MessageCalls(session).getMessages(2));
        Log::setEnabled(false);
        EXPECT_TRUE(messages.isEmpty());
        if (logWritable) {
            QFile log(logPath);
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(log.readAll().contains("ERROR: getMessages: "));
        }
    }
}

} // namespace
