#include "E2eSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The client writes its log beside its executable; this test reads what it added.
class LogTail
{
public:
    LogTail() : m_path(e2e::binary(QStringLiteral("vorlent.log"))), m_start(QFile(m_path).size()) {}

    QString text() const
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(m_start))
            return {};
        return QString::fromUtf8(f.readAll());
    }

    bool waitFor(const QString &fragment, int timeoutMs = 30000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (text().contains(fragment))
                return true;
            QThread::msleep(200);
        }
        return false;
    }

private:
    QString m_path;
    qint64 m_start;
};

} // namespace

TEST(ListsE2E, DemoLoginShowsTheFirstPageOfDocuments)
{
    if (!e2e::haveDisplay())
        GTEST_SKIP() << "needs an X display (./test provides one through xvfb-run)";
    const ZotraEnv env = ZotraEnv::load();
    ASSERT_TRUE(env.valid());
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("vorlent.INI"));
    ASSERT_TRUE(e2e::writeSettings(ini, env, QStringLiteral("demo"), QStringLiteral("demo")));
    // No server messages in between: the main window follows the login at once.
    ASSERT_TRUE(e2e::setSetting(ini, QStringLiteral("Setup"), QStringLiteral("ShowMessageMode"), QStringLiteral("2")));
    ASSERT_TRUE(e2e::setSetting(ini, QStringLiteral("Setup"), QStringLiteral("Logging"), QStringLiteral("1")));

    const LogTail log;
    e2e::Client client({QStringLiteral("-D"), QStringLiteral("-I"), ini});
    const QString login = e2e::waitForWindow(QStringLiteral("Vorlent - авторизация"), client.pid());
    ASSERT_FALSE(login.isEmpty());
    e2e::pressKey(login, QStringLiteral("Return"));
    ASSERT_FALSE(e2e::waitForWindow(QStringLiteral("Vorlent"), client.pid()).isEmpty());

    EXPECT_TRUE(log.waitFor(QStringLiteral("Вход в систему выполнен успешно")));
    // The first refresh reads the first full page of the demo user's 120 documents.
    EXPECT_TRUE(log.waitFor(QStringLiteral("refreshDocumentList: complete: 50"))) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains(QStringLiteral("ERROR: "))) << log.text().toStdString();
    EXPECT_TRUE(client.stop());
}
