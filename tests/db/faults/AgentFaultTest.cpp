// vorlent-agent run as the built program while its work is broken off: the process killed
// (SIGKILL) or held (SIGSTOP) at a named step (VORLENT_KILL_AT, VORLENT_STOP_AT), its inbox
// made unwritable, its transport server stopped or killed. Whatever happens, every document is
// on the server exactly once and every file is either sent and gone or still offered.
#include "AgentWorkspace.h"

#include "server/FileCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

namespace {

const QString keySerial = QStringLiteral("2900000000000778");

// 'T' while the process is held by SIGSTOP.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() ? line[close + 2] : 0;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

int count(const QList<QJsonObject> &events, const char *name, const QString &file = {})
{
    return int(std::count_if(events.begin(), events.end(), [&](const QJsonObject &e) {
        return e["event"] == QLatin1String(name) && (file.isEmpty() || e["file"].toString() == file);
    }));
}

} // namespace

// A user of the agent with an account of its own, on the run's server or on one the test restarts.
class AgentFaultTest : public AgentWorkspace
{
protected:
    AgentFaultTest() : AgentWorkspace(QStringLiteral("fault"), keySerial) {}

    // The agent's automatic mode, refreshing every second; env names its fault step.
    std::unique_ptr<AgentProcess> run(const QMap<QString, QString> &faults = {})
    {
        QProcessEnvironment e = processEnv;
        for (auto it = faults.begin(); it != faults.end(); ++it)
            e.insert(it.key(), it.value());
        return std::make_unique<AgentProcess>(e, QStringLiteral("vorlent-agent"),
                                              QStringList {"-I", ini, "run", "--refresh", "1"});
    }

    // The declaration fixture under a file name the server has not seen, in the outbox.
    QString drop() { return document(outbox); }

    // The account's documents sent under that file's identifier, current or archived.
    int onServer(const QString &file)
    {
        return admin
            .open(QStringLiteral("select count(*) from zotra.request where cs_id = :cs and rq_fileguid = :g"),
                  {{QStringLiteral("cs"), account.id}, {QStringLiteral("g"), QFileInfo(file).completeBaseName()}})
            .asInt(0);
    }

    int documents()
    {
        return admin.open(QStringLiteral("select count(*) from zotra.request where cs_id = :cs"),
                          {{QStringLiteral("cs"), account.id}})
            .asInt(0);
    }

    // A document of the account with notices waiting for its inbox; their file names.
    QStringList waitingNotices(int n)
    {
        const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const int rqId = admin
                             .open(QStringLiteral("insert into zotra.request (cs_id, rq_dateof, rq_ptoid, rq_fileguid, "
                                                  "rq_docguid, rq_type, dcl_type_new, rq_status, rq_update) values (:cs, "
                                                  "now(), '06611', :g, uuid(), 'ЭУВР', 'ЭУВР', 3, now(3)); "
                                                  "select last_insert_id()"),
                                   {{QStringLiteral("cs"), account.id}, {QStringLiteral("g"), guid}})
                             .asInt(0);
        QStringList names;
        for (int i = 0; i < n; ++i) {
            const int fileId =
                admin
                    .open(QStringLiteral("insert into zotra.rq_file (rq_id, f_type, f_dateof, f_blob) values (:rq, 3, "
                                         "now(), zotra.zotra_zip('notice.xml', :content)); select last_insert_id()"),
                          {{QStringLiteral("rq"), rqId}, {QStringLiteral("content"), QStringLiteral("<n>%1</n>").arg(i)}})
                    .asInt(0);
            admin.execute(QStringLiteral("insert into zotra.delivery (cs_id, f_id) values (:cs, :f)"),
                          {{QStringLiteral("cs"), account.id}, {QStringLiteral("f"), fileId}});
            names << QStringLiteral("%1-%2.xml").arg(guid).arg(fileId);
        }
        return names;
    }

    QStringList inboxFiles() const { return QDir(inbox).entryList(QDir::Files, QDir::Name); }
    int waitingOnServer() { return int(FileCalls(session).getUVfiles().size()); }
};

// The agent killed at each step of an automatic send, then started again: the document reaches
// the server once, and the file is gone only when it is there. A file whose upload went through
// but which was not yet removed is found on the server by its identifier at the restart: it is
// refused as a correction (never sent twice) and stays where it is.
TEST_F(AgentFaultTest, KilledAtEveryStepOfAnAutomaticSend)
{
    struct Case {
        const char *step;
        int onServerAfterKill;
        bool fileAfterKill;
        const char *afterRestart; // the event the restarted agent gives for the file, or none
    } cases[] = {
        {"read", 0, true, "sent"},
        {"call:en_getAllPermissions#2", 0, true, "sent"}, // the first is the login's
        {"call:en2_getptolist", 0, true, "sent"},
        {"call:en_checkfileguid", 0, true, "sent"},
        {"checked", 0, true, "sent"},
        {"signed", 0, true, "sent"},
        {"call:en6_sendNewDoc", 0, true, "sent"},
        {"uploaded", 1, true, "refused"},
        {"removed", 1, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        const QString expected = QString::fromLatin1(c.afterRestart);
        const QString file = drop();
        {
            const auto killed = run({{QStringLiteral("VORLENT_KILL_AT"), QString::fromLatin1(c.step)}});
            ASSERT_TRUE(killed->process().waitForFinished(60000));
            EXPECT_EQ(killed->process().exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(count(killed->events, "sent"), 0);
        }
        EXPECT_EQ(onServer(file), c.onServerAfterKill);
        EXPECT_EQ(QFile::exists(file), c.fileAfterKill);

        const auto again = run();
        ASSERT_TRUE(again->waitForEvent([](const QJsonObject &e) { return e["event"] == "started"; }));
        if (!expected.isEmpty()) {
            const auto outcome = again->waitForEvent([&](const QJsonObject &e) {
                return (e["event"] == "sent" || e["event"] == "refused") && e["file"] == file;
            });
            ASSERT_TRUE(outcome) << again->process().readAllStandardError().toStdString();
            EXPECT_EQ((*outcome)["event"].toString(), expected);
            if (expected == QLatin1String("refused")) {
                EXPECT_TRUE((*outcome)["message"].toString().contains("Произвести корректировку документа?"));
            }
        } else {
            QThread::msleep(2500); // a couple of ticks: nothing is left to send
        }
        again->process().terminate();
        ASSERT_EQ(again->finish(30000).exitCode, 0);
        EXPECT_EQ(count(again->events, "sent"), expected == QLatin1String("sent") ? 1 : 0);
        EXPECT_EQ(onServer(file), 1);
        EXPECT_EQ(QFile::exists(file), expected == QLatin1String("refused"));
        QFile::remove(file);
    }
}

// The inbox stops taking files after the first notice of a round has been fetched: the round
// ends with only that notice put in place and acknowledged, the agent goes on, and once the
// folder takes files again the next refresh brings every other notice, each once.
TEST_F(AgentFaultTest, InboxMadeUnwritableMidDownload)
{
    const QStringList names = waitingNotices(4);
    std::signal(SIGXFSZ, SIG_IGN); // inherited by the agent
    const auto agent = run({{QStringLiteral("VORLENT_STOP_AT"), QStringLiteral("call:e_getfile#2")}});
    const qint64 pid = agent->pid();
    ASSERT_TRUE(waitUntil([&] { return processState(pid) == 'T'; }, 60000))
        << agent->process().readAllStandardError().toStdString();
    EXPECT_TRUE(inboxFiles().isEmpty()); // the first notice is written aside, not yet in place

    // From here no write of the agent's takes a byte, as on a full disk, for any user (folder
    // modes do not stop root): its file-size limit is 0, and with SIGXFSZ ignored a write fails
    // instead of ending the process.
    const rlimit unlimited {RLIM_INFINITY, RLIM_INFINITY}, noBytes {0, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(pid_t(pid), RLIMIT_FSIZE, &noBytes, nullptr), 0);
    ::kill(pid_t(pid), SIGCONT);
    QThread::msleep(3000); // the round under way and a few more ticks
    EXPECT_EQ(agent->process().state(), QProcess::Running);
    EXPECT_EQ(waitingOnServer(), 3);

    EXPECT_EQ(inboxFiles(), QStringList {names[0]});

    ASSERT_EQ(::prlimit(pid_t(pid), RLIMIT_FSIZE, &unlimited, nullptr), 0);
    ASSERT_TRUE(agent->waitForEvent([&](const QJsonObject &e) { return e["event"] == "notice" && e["file"] == names[3]; }))
        << agent->process().readAllStandardError().toStdString();
    QThread::msleep(1500); // one more refresh: nothing comes again
    agent->process().terminate();
    ASSERT_EQ(agent->finish(30000).exitCode, 0);

    EXPECT_EQ(QDir(inbox).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
    for (qsizetype i = 0; i < names.size(); ++i) {
        QFile f(inbox + u'/' + names[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QStringLiteral("<n>%1</n>").arg(i).toUtf8());
        EXPECT_EQ(count(agent->events, "notice", names[i]), 1) << names[i].toStdString();
    }
    EXPECT_EQ(waitingOnServer(), 0);
}

namespace {

// A transport server of the test's own, which it stops, kills and starts again; the run's
// server is named again at the end.
class RestartableServer
{
public:
    bool start(bool fresh = false)
    {
        QProcess p;
        QStringList args;
        if (fresh)
            args << QStringLiteral("--fresh");
        p.start(QStringLiteral(VORLENT_SOURCE_DIR "/zotra/start"), args << m_dir.path());
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    bool stop() { return QProcess::execute(QStringLiteral(VORLENT_SOURCE_DIR "/zotra/stop"), {m_dir.path()}) == 0; }
    // SIGKILL: no clean shutdown, the connections cut as they stand.
    bool kill()
    {
        QFile pidFile(m_dir.filePath(QStringLiteral("mysqld.pid")));
        if (!pidFile.open(QIODevice::ReadOnly))
            return false;
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
        if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
            return false;
        return waitUntil([&] { return ::kill(pid, 0) != 0; }, 30000);
    }
    QByteArray envFile() const { return m_dir.filePath(QStringLiteral("zotra.env")).toUtf8(); }
    ~RestartableServer()
    {
        stop();
        qputenv("ZOTRA_ENV", m_runServer);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_runServer = qgetenv("ZOTRA_ENV");
};

} // namespace

// The same account and folders on a server the test restarts.
class AgentServerFaultTest : public AgentFaultTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start(true));
        qputenv("ZOTRA_ENV", server.envFile());
        AgentFaultTest::SetUp();
    }

    RestartableServer server;
};

// The server stopped (cleanly or killed) while the agent is about to make each call of its
// refresh cycle and of a send: the call fails, the agent goes on, and once the server is back
// the file is sent once and every notice is in the inbox once.
TEST_F(AgentServerFaultTest, ServerGoneDuringEachCallOfTheRefreshAndTheSend)
{
    const char *const calls[] = {
        "en_updmax", "en3_getrqlist", "e1_getUVfiles", "e_getfile", "e1_setUVfiles",      // refresh
        "en_getAllPermissions#2", "en2_getptolist", "en_checkfileguid", "en6_sendNewDoc", // send
    };
    // Stopped cleanly and killed in turn, down the list.
    bool killed = false;
    for (const char *call : calls) {
        killed = !killed;
        {
            SCOPED_TRACE(std::string(call) + (killed ? " (killed)" : " (stopped)"));
            const QStringList names = waitingNotices(2);
            const QString file = drop();
            const auto agent = run({{QStringLiteral("VORLENT_STOP_AT"), QStringLiteral("call:") + QLatin1String(call)}});
            const qint64 pid = agent->pid();
            ASSERT_TRUE(waitUntil([&] { return processState(pid) == 'T'; }, 60000))
                << agent->process().readAllStandardError().toStdString();
            ASSERT_TRUE(killed ? server.kill() : server.stop());
            ::kill(pid_t(pid), SIGCONT);
            QThread::msleep(1500); // the call fails, and the next tick's too
            EXPECT_EQ(agent->process().state(), QProcess::Running);
            ASSERT_TRUE(server.start());

            const auto done = [&] {
                const auto has = [&](const QJsonObject &e) { return e["file"] == file && e["event"] == "sent"; };
                if (!agent->waitForEvent(has, 0))
                    return false;
                for (const QString &name : names)
                    if (!QFile::exists(inbox + u'/' + name))
                        return false;
                return true;
            };
            ASSERT_TRUE(waitUntil([&] { return agent->waitForEvent([](const QJsonObject &) { return false; }, 100), done(); },
                                  60000))
                << agent->process().readAllStandardError().toStdString();
            agent->process().terminate();
            ASSERT_EQ(agent->finish(30000).exitCode, 0);
            EXPECT_EQ(onServer(file), 1);
            EXPECT_FALSE(QFile::exists(file));
            EXPECT_EQ(count(agent->events, "sent", file), 1);
            EXPECT_EQ(waitingOnServer(), 0);
            // Notices written whose acknowledgement never reached the server come again and
            // replace themselves whole: the inbox still holds each once.
            const int writes = QLatin1String(call) == QLatin1String("e1_setUVfiles") ? 2 : 1;
            for (const QString &name : names)
                EXPECT_EQ(count(agent->events, "notice", name), writes) << name.toStdString();
        }
    }
    EXPECT_EQ(inboxFiles().size(), 2 * std::size(calls));
}

// A thousand files dropped into the outbox at once, the server restarted twice while the agent
// sends them (stopped cleanly once, killed once): each document is on the server once, and
// every file is either sent and gone or still in the outbox.
TEST_F(AgentServerFaultTest, ThousandFilesWhileTheServerRestartsTwice)
{
    constexpr int files = 1000;
    const QByteArray fixture = [] {
        QFile f(QStringLiteral(VORLENT_FIXTURES "/submission/uvd.xml"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(fixture.isEmpty());
    QStringList dropped;
    for (int i = 0; i < files; ++i) {
        dropped << QDir(outbox).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".xml");
        QFile f(dropped.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fixture);
    }
    const auto agent = run();
    // The events read so far, tallied as they come (the list grows to thousands).
    QSet<QString> sent, corrections;
    qsizetype tallied = 0;
    const auto tally = [&] {
        agent->waitForEvent([](const QJsonObject &) { return false; }, 100);
        for (; tallied < agent->events.size(); ++tallied) {
            const QJsonObject &e = agent->events[tallied];
            if (e["event"] == "sent")
                sent.insert(e["file"].toString());
            else if (e["event"] == "refused" && e["message"].toString().contains(QStringLiteral("Произвести корректировку")))
                corrections.insert(e["file"].toString());
        }
    };
    for (const int after : {files / 3, 2 * files / 3}) {
        ASSERT_TRUE(waitUntil([&] { return tally(), sent.size() >= after; }, 120000))
            << agent->process().readAllStandardError().toStdString();
        ASSERT_TRUE(after < files / 2 ? server.stop() : server.kill());
        QThread::msleep(1000);
        ASSERT_TRUE(server.start());
    }
    // Until nothing is left but files the server already holds (refused, as corrections).
    ASSERT_TRUE(waitUntil([&] { return tally(), sent.size() + corrections.size() >= files; }, 150000))
        << agent->process().readAllStandardError().toStdString();
    agent->process().terminate();
    ASSERT_EQ(agent->finish(30000).exitCode, 0);

    const QMap<QString, int> held = [&] {
        QMap<QString, int> copies;
        ResultSet r = admin.open(QStringLiteral("select rq_fileguid, count(*) from zotra.request where cs_id = :cs "
                                                "group by rq_fileguid"),
                                 {{QStringLiteral("cs"), account.id}});
        for (; !r.eof(); r.next())
            copies.insert(r.asString(0), r.asInt(1));
        return copies;
    }();
    int gone = 0;
    for (const QString &file : dropped) {
        const QString guid = QFileInfo(file).completeBaseName();
        const bool present = QFile::exists(file);
        gone += present ? 0 : 1;
        EXPECT_EQ(held.value(guid), 1) << guid.toStdString() << (present ? " (still in the outbox)" : " (sent)");
        EXPECT_EQ(count(agent->events, "sent", file), present ? 0 : 1) << guid.toStdString();
        EXPECT_EQ(corrections.contains(file), present) << guid.toStdString();
    }
    EXPECT_EQ(held.size(), files);
    std::cerr << gone << " files sent and removed, " << files - gone << " on the server and still offered\n";
}

// The server stopped for a while (20 s, the back-off shortened to 2, 4 and 8 s for the test):
// the outbox is tried once per step, one file per try, the outage is told once; once the
// server is back every file is sent once.
TEST_F(AgentServerFaultTest, ServerStoppedForAWhileIsTriedOncePerStepAndToldOnce)
{
    QProcessEnvironment e = processEnv;
    e.insert(QStringLiteral("VORLENT_RETRY_SECONDS"), QStringLiteral("2,4,8"));
    AgentProcess agent(e, QStringLiteral("vorlent-agent"), {"-I", ini, "run", "--refresh", "1"});
    ASSERT_TRUE(agent.waitForEvent([](const QJsonObject &event) { return event["event"] == "started"; }))
        << agent.process().readAllStandardError().toStdString();
    ASSERT_TRUE(server.stop());
    const QStringList files {drop(), drop(), drop()};
    agent.waitForEvent([](const QJsonObject &) { return false; }, 20000);
    ASSERT_TRUE(server.start());
    const auto allSent = [&] {
        agent.waitForEvent([](const QJsonObject &) { return false; }, 100);
        for (const QString &file : files)
            if (count(agent.events, "sent", file) == 0)
                return false;
        return true;
    };
    ASSERT_TRUE(waitUntil(allSent, 60000)) << agent.process().readAllStandardError().toStdString();
    agent.process().terminate();
    ASSERT_EQ(agent.finish(30000).exitCode, 0);

    QList<QDateTime> tries;
    for (const QJsonObject &event : agent.events) {
        if (event["event"] != "failed")
            continue;
        EXPECT_EQ(event["outcome"].toString(), "transport-failure");
        EXPECT_EQ(event["code"].toInt(), -98);
        const QDateTime at = QDateTime::fromString(event["time"].toString(), Qt::ISODateWithMs);
        const QDateTime next = QDateTime::fromString(event["next_attempt"].toString(), Qt::ISODateWithMs);
        EXPECT_TRUE(at.isValid() && next.isValid()) << event["time"].toString().toStdString();
        tries << at;
    }
    // 20 s give the tries at 0, 2, 6 and 14 s (and one at 22 s when the start is slow).
    ASSERT_GE(tries.size(), 3);
    EXPECT_LE(tries.size(), 5);
    const int steps[] = {2, 4, 8, 8};
    for (qsizetype i = 1; i < tries.size(); ++i)
        EXPECT_GE(tries[i - 1].msecsTo(tries[i]), steps[i - 1] * 1000LL) << i;
    const auto told = std::count_if(agent.events.begin(), agent.events.end(), [](const QJsonObject &event) {
        return event["event"] == "message" && event["text"].toString().startsWith("Нет связи с транспортным сервером");
    });
    EXPECT_EQ(told, 1);
    for (const QString &file : files) {
        EXPECT_EQ(count(agent.events, "sent", file), 1);
        EXPECT_EQ(onServer(file), 1);
        EXPECT_FALSE(QFile::exists(file));
    }
}
