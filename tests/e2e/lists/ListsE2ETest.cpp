#include "E2eSupport.h"

#include <QFile>
#include <QRegularExpression>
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

    // Row counts of the document list reads logged so far, in order.
    QList<int> listCounts() const
    {
        static const QRegularExpression read(QStringLiteral("refreshDocumentList: complete: (\\d+)"));
        QList<int> counts;
        for (auto it = read.globalMatch(text()); it.hasNext();)
            counts.append(it.next().captured(1).toInt());
        return counts;
    }

    // The count of the first read after the `seen` ones; -1 when none comes.
    int nextListCount(qsizetype seen, int timeoutMs = 30000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            const QList<int> counts = listCounts();
            if (counts.size() > seen)
                return counts.at(seen);
            QThread::msleep(200);
        }
        return -1;
    }

private:
    QString m_path;
    qint64 m_start;
};

// The demo user logged in on the run's server, the main window shown with its first page read.
class ListsE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!e2e::haveDisplay())
            GTEST_SKIP() << "needs an X display (./test provides one through xvfb-run)";
        const ZotraEnv env = ZotraEnv::load();
        ASSERT_TRUE(env.valid());
        const QString ini = m_dir.filePath(QStringLiteral("vorlent.INI"));
        ASSERT_TRUE(e2e::writeSettings(ini, env, QStringLiteral("demo"), QStringLiteral("demo")));
        // No server messages in between: the main window follows the login at once.
        ASSERT_TRUE(
            e2e::setSetting(ini, QStringLiteral("Setup"), QStringLiteral("ShowMessageMode"), QStringLiteral("2")));
        ASSERT_TRUE(e2e::setSetting(ini, QStringLiteral("Setup"), QStringLiteral("Logging"), QStringLiteral("1")));

        m_client = std::make_unique<e2e::Client>(QStringList {QStringLiteral("-D"), QStringLiteral("-I"), ini});
        const QString login = e2e::waitForWindow(QStringLiteral("Vorlent - авторизация"), m_client->pid());
        ASSERT_FALSE(login.isEmpty());
        e2e::pressKey(login, QStringLiteral("Return"));
        m_main = e2e::waitForWindow(QStringLiteral("Vorlent"), m_client->pid());
        ASSERT_FALSE(m_main.isEmpty());
        ASSERT_TRUE(m_log.waitFor(QStringLiteral("Вход в систему выполнен успешно"))) << m_log.text().toStdString();
        ASSERT_EQ(m_log.nextListCount(0), 50) << m_log.text().toStdString();
    }

    void TearDown() override
    {
        if (m_client) {
            EXPECT_FALSE(m_log.text().contains(QStringLiteral("ERROR: "))) << m_log.text().toStdString();
            EXPECT_TRUE(m_client->stop());
        }
    }

    // Rows of the list read that `act` brings about.
    template <typename Action>
    int countAfter(Action act)
    {
        const qsizetype seen = m_log.listCounts().size();
        act();
        return m_log.nextListCount(seen);
    }

    int countAfterKey(const QString &key)
    {
        return countAfter([&] { e2e::pressKey(m_main, key); });
    }

    // Types into the search field (Ctrl+F takes focus there) and runs the search with Return.
    int countAfterSearch(const QString &text)
    {
        return countAfter([&] {
            e2e::pressKey(m_main, QStringLiteral("ctrl+f"));
            if (!text.isEmpty())
                e2e::run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                     QStringLiteral("120"), text});
            else
                e2e::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("BackSpace")});
            QThread::msleep(300);
            e2e::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        });
    }

    QTemporaryDir m_dir;
    const LogTail m_log;
    std::unique_ptr<e2e::Client> m_client;
    QString m_main;
};

} // namespace

TEST_F(ListsE2E, DemoLoginShowsTheFirstPageOfDocuments)
{
    // SetUp has seen the first full page of the demo user's 120 documents read.
    EXPECT_EQ(m_log.listCounts(), QList<int> {50}) << m_log.text().toStdString();
}

TEST_F(ListsE2E, PagesThroughTheDocumentsForwardAndBack)
{
    // 120 documents: 50, 50, then the last 20; each step reads exactly one page.
    struct Step {
        QStringList keys;
        int rows;
    };
    const Step steps[] = {
        {{QStringLiteral("alt+Next")}, 50},
        {{QStringLiteral("alt+Next")}, 20},
        // Past the last page there is nothing to read: the next read is the page before it, not an empty one.
        {{QStringLiteral("alt+Next"), QStringLiteral("alt+Prior")}, 50},
        {{QStringLiteral("alt+Next")}, 20},
        {{QStringLiteral("alt+Home")}, 50},
        {{QStringLiteral("alt+Next")}, 50},
        {{QStringLiteral("alt+Prior")}, 50},
    };
    for (const Step &s : steps) {
        const int rows = countAfter([&] {
            for (const QString &key : s.keys)
                e2e::pressKey(m_main, key);
        });
        EXPECT_EQ(rows, s.rows) << s.keys.join(QLatin1Char(' ')).toStdString() << "\n"
                                << m_log.text().toStdString();
    }
    EXPECT_EQ(m_log.listCounts(), (QList<int> {50, 50, 20, 50, 20, 50, 50, 50})) << m_log.text().toStdString();
}

TEST_F(ListsE2E, SearchByOutgoingNumberFindsThatDocumentFromAnyPage)
{
    // From the second page: a search starts again at the first row.
    ASSERT_EQ(countAfterKey(QStringLiteral("alt+Next")), 50);
    EXPECT_EQ(countAfterSearch(QStringLiteral("ИСХ-0007")), 1) << m_log.text().toStdString();
    // Lower case finds the same: the server compares in upper case.
    EXPECT_EQ(countAfterSearch(QStringLiteral("исх-0117")), 1) << m_log.text().toStdString();
    EXPECT_EQ(countAfterSearch(QStringLiteral("НЕТ-ТАКОГО")), 0) << m_log.text().toStdString();
    // An emptied field lists everything again.
    EXPECT_EQ(countAfterSearch(QString()), 50) << m_log.text().toStdString();
}
