/*
 * Tests RefreshCycle through a timer fired by hand and one fake host that plays server, view and
 * outbox sender, writing each call it receives as one event line. The cycle reads the time from a
 * lambda over the fixture's now, so each test moves the clock itself before firing. A tick shows
 * the countdown, pings when the ping interval has passed, refreshes when the refresh is overdue on
 * the documents tab, and offers the outbox candidates to the sender. refreshData pings, asks for
 * the latest change, reloads the list when it is newer or forced, restores and announces,
 * downloads the inbox and updates paging.
 */
#include "refresh/RefreshCycle.h"
#include "refresh/OutboxSender.h"
#include "refresh/RefreshServer.h"
#include "refresh/RefreshView.h"
#include "platform/TickTimer.h"
#include "submission/OutboxLedger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "LatestChangeSample.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

// A fixed start; the tests use only offsets from it.
const QDateTime t0(QDate(2026, 3, 1), QTime(10, 0, 0));

// The timer a test fires by hand; like a QTimer it fires only while started.
class ManualTimer : public TickTimer
{
public:
    // starts counts every start, so a test can check that the cycle restarted the timer exactly
    // once in a tick.
    void start() override
    {
        m_active = true;
        ++starts;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    // Only a started timer reaches the cycle, so a fire while the cycle holds the timer stopped is
    // dropped.
    void fire()
    {
        if (m_active && cycle)
            cycle->tick();
    }

    RefreshCycle *cycle = nullptr;
    int starts = 0;

private:
    bool m_active = false;
};

// Records every call of the cycle, in order, as one line each.
class FakeHost : public RefreshServer, public RefreshView, public OutboxSender
{
public:
    // Each call records its event first and only then throws when its error text is set, so the
    // event shows the call was reached even when it failed.
    void ping() override
    {
        events << QStringLiteral("ping");
        if (pingError)
            throw std::runtime_error(pingError);
    }
    LatestChange latestChange() override
    {
        events << QStringLiteral("latestChange");
        if (serverError)
            throw std::runtime_error(serverError);
        return latest;
    }
    // The status name built here is what the announced balloon shows as its last line.
    QString statusName(int status) override { return QStringLiteral("Статус %1").arg(status); }
    QString autoDownload() override { return userAutoDownload; }
    void receiveInboxFiles(const QString &inboxFolder) override
    {
        events << QStringLiteral("inbox ") + inboxFolder;
        if (inboxError)
            throw std::runtime_error(inboxError);
    }

    bool documentsTabActive() override { return documentsTab; }
    bool archiveShown() override { return archive; }
    void reloadDocumentList() override { events << QStringLiteral("reload"); }
    void updatePaging() override { events << QStringLiteral("paging"); }
    void log(const QString &message) override
    {
        // Only lines starting with ERROR fail, and they throw before being recorded, so a failed
        // error line leaves no trace in logLines or events.
        if (logError && message.startsWith(QStringLiteral("ERROR")))
            throw std::runtime_error(logError);
        logLines << message;
        events << QStringLiteral("log ") + message;
    }

    OutboxLedger &outboxLedger() override { return ledger; }
    // Records the file name and, in automatic mode, the auto mark. whileSending then runs inside
    // the call, followed by the error or the outcome. With no outcome set the ledger learns
    // nothing, so the file comes back at the next scan.
    void sendDocumentFile(const QString &path, bool automatic) override
    {
        events << QStringLiteral("send ") + QFileInfo(path).fileName() + (automatic ? QStringLiteral(" auto") : QString());
        if (whileSending)
            whileSending();
        if (sendError)
            throw std::runtime_error(sendError);
        if (outcome)
            outcome(path);
    }

    int count(const QString &event) const { return int(events.count(event)); }
    // Keeps only the send lines, in order.
    QStringList sent() const { return events.filter(QStringLiteral("send ")); }

    LatestChange latest;
    const char *pingError = nullptr;
    const char *serverError = nullptr;
    const char *inboxError = nullptr;
    const char *sendError = nullptr;
    // The error lines cannot be written (the log file is locked or the disk is full).
    const char *logError = nullptr;
    std::function<void()> whileSending;
    // What the sending makes of a file, as the workflow records it; none: nothing recorded.
    std::function<void(const QString &)> outcome;
    QString userAutoDownload = QStringLiteral("1");
    bool documentsTab = true;
    bool archive = false;
    OutboxLedger ledger;
    QStringList events;
    QStringList logLines;
};

class RefreshCycleTest : public ::testing::Test
{
protected:
    // The one host serves as server, view and sender, and the clock lambda reads now at each call.
    RefreshCycleTest()
        : cycle(host, host, host, timer, [this] { return now; })
    {
        timer.cycle = &cycle;
        QObject::connect(&cycle, &RefreshCycle::countdownChanged, [this](int left, const QString &text, bool link) {
            countdowns.push_back({left, text, link});
        });
        // The restore and announce signals are written into host.events, so they appear in order
        // among the host's own calls.
        QObject::connect(&cycle, &RefreshCycle::restoreRequested, [this] { host.events << QStringLiteral("restore"); });
        QObject::connect(&cycle, &RefreshCycle::changeAnnounced, [this](const LatestChange &latest, const QString &text) {
            host.events << QStringLiteral("announce %1").arg(latest.id);
            balloons << text;
        });
    }

    // The start-up: the settings read at t0, the login's ping, the timer started.
    void startAt(const QDateTime &time, RefreshSettings settings = {})
    {
        now = time;
        cycle.applySettings(settings);
        cycle.markPinged();
        timer.start();
        // Clearing the events last leaves each test only what happens after the start-up.
        host.events.clear();
    }

    // One refreshData entry line is logged per call, so this counts refreshes.
    int refreshes() const { return host.count(QStringLiteral("log refreshData: entry")); }

    struct Countdown {
        int secondsLeft;
        QString text;
        bool linkVisible;
    };

    QDateTime now;
    FakeHost host;
    ManualTimer timer;
    RefreshCycle cycle;
    std::vector<Countdown> countdowns;
    QStringList balloons;
};

// ---- Countdown and the due refresh ------------------------------------------------------

struct CountdownCase {
    const char *name;
    qint64 msecsAfterStart;
    int secondsLeft;
    bool linkVisible;
    bool refreshes;
};

// The period is 180 s and the seconds left are rounded down: 59.999 s after the start leaves
// 120.001 s, shown as 120, and 179.5 s leaves 0. The link shows at 61 s but not at 59.999 s. A
// refresh runs only once the due time is passed: not at exactly 180 s, but at 180.001 s.
const CountdownCase countdownCases[] = {
    {"AtTheStart", 0, 180, false, false},
    {"JustUnderOneMinute", 59999, 120, false, false},
    {"AfterOneMinuteTheLinkShows", 61000, 119, true, false},
    {"LastSecond", 179500, 0, true, false},
    {"ExactlyDueIsNotYetLater", 180000, 0, true, false},
    {"OneMillisecondLater", 180001, 0, true, true},
    {"LongOverdue", 3600000, 0, true, true},
};

class CountdownTest : public RefreshCycleTest, public ::testing::WithParamInterface<CountdownCase>
{
};

TEST_P(CountdownTest, PaneTextLinkAndRefresh)
{
    const CountdownCase &c = GetParam();
    startAt(t0);
    now = t0.addMSecs(c.msecsAfterStart);
    timer.fire();
    ASSERT_EQ(countdowns.size(), 1u);
    EXPECT_EQ(countdowns[0].secondsLeft, c.secondsLeft);
    EXPECT_EQ(countdowns[0].text, QStringLiteral("Обновление данных: %1").arg(c.secondsLeft));
    EXPECT_EQ(countdowns[0].linkVisible, c.linkVisible);
    EXPECT_EQ(refreshes(), c.refreshes ? 1 : 0);
    // A refresh moves the next due time to 180 s after it; otherwise the due time stays 180 s
    // after the start.
    EXPECT_EQ(cycle.nextRefreshTime(), c.refreshes ? now.addSecs(180) : t0.addSecs(180));
    EXPECT_TRUE(timer.isActive());
}

INSTANTIATE_TEST_SUITE_P(RefreshCycle, CountdownTest, ::testing::ValuesIn(countdownCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RefreshCycleTest, RefreshesEveryPeriodWhileTheDocumentsTabIsShown)
{
    startAt(t0);
    // A tick every 0.9 s for ten minutes: a refresh after 180 s, then 180 s after each refresh.
    for (int tick = 1; tick <= 667; ++tick) {
        now = t0.addMSecs(tick * 900LL);
        timer.fire();
    }
    // 667 ticks reach 600.3 s. The first tick past 180 s is the 201st, at 180.9 s; the next
    // refresh falls at 361.8 s and the third at 542.7 s. The last tick then leaves 722.7 − 600.3 =
    // 122.4 s, shown as 122.
    EXPECT_EQ(refreshes(), 3);
    EXPECT_EQ(countdowns.size(), 667u);
    EXPECT_EQ(countdowns.back().text, QStringLiteral("Обновление данных: 122"));
}

// ---- Tabs ---------------------------------------------------------------------------------

struct TabCase {
    const char *name;
    bool documentsTab;
    bool archive;
    bool countdown;
    bool refresh;
    bool timerRestarted;
};

// Only the documents tab shows the countdown and refreshes. On the settings tab the timer is still
// restarted, while on the archive tab the tick leaves the timer stopped.
const TabCase tabCases[] = {
    {"DocumentsTab", true, false, true, true, true},
    {"SettingsTab", false, false, false, false, true},
    {"ArchiveTab", false, true, false, false, false},
};

class TabTest : public RefreshCycleTest, public ::testing::WithParamInterface<TabCase>
{
};

TEST_P(TabTest, OverdueRefreshOnlyOnTheDocumentsTab)
{
    const TabCase &c = GetParam();
    startAt(t0);
    host.documentsTab = c.documentsTab;
    host.archive = c.archive;
    now = t0.addSecs(600);
    // tick is called directly; startAt left the timer running, so its state afterwards shows
    // whether the tick started it again.
    cycle.tick();
    EXPECT_EQ(countdowns.size(), c.countdown ? 1u : 0u);
    EXPECT_EQ(refreshes(), c.refresh ? 1 : 0);
    EXPECT_EQ(timer.isActive(), c.timerRestarted);
}

INSTANTIATE_TEST_SUITE_P(RefreshCycle, TabTest, ::testing::ValuesIn(tabCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RefreshCycleTest, ReturningToTheDocumentsTabRefreshesTheOverdueOnce)
{
    startAt(t0);
    host.documentsTab = false;
    // For 600 s away from the documents tab the overdue refresh is held back. The first tick back
    // refreshes once, and the next tick, 0.9 s later, counts from that refresh: 179.1 s, shown as
    // 179.
    for (int s = 1; s <= 600; ++s) {
        now = t0.addSecs(s);
        timer.fire();
    }
    EXPECT_EQ(refreshes(), 0);
    host.documentsTab = true;
    now = now.addMSecs(900);
    timer.fire();
    EXPECT_EQ(refreshes(), 1);
    now = now.addMSecs(900);
    timer.fire();
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(countdowns.back().secondsLeft, 179);
}

// ---- Pings --------------------------------------------------------------------------------

struct PingCase {
    const char *name;
    int interval;
    qint64 msecsSincePing;
    bool pinged;
};

// At interval 60 a timed ping does not come after 60.999 s but does after 61 s; interval 0 never
// pings by time, even an hour later.
const PingCase pingCases[] = {
    {"NoIntervalNoTimedPing", 0, 3600000, false},
    {"IntervalNotYetPassed", 60, 60999, false},
    {"MoreThanTheInterval", 60, 61000, true},
    {"LongAfter", 60, 600000, true},
    {"ShortInterval", 1, 2000, true},
};

class PingTest : public RefreshCycleTest, public ::testing::WithParamInterface<PingCase>
{
};

TEST_P(PingTest, TimedPingOnEveryTab)
{
    const PingCase &c = GetParam();
    RefreshSettings settings;
    settings.pingInterval = c.interval;
    startAt(t0, settings);
    // With the documents tab off the ping still comes, so it does not depend on the tab.
    host.documentsTab = false;
    now = t0.addMSecs(c.msecsSincePing);
    timer.fire();
    // A timed ping that succeeds is logged as Ping, and the ping time moves to now.
    EXPECT_EQ(host.events, c.pinged ? QStringList({"ping", "log Ping"}) : QStringList());
    EXPECT_EQ(cycle.pingTime(), c.pinged ? now : t0);
}

INSTANTIATE_TEST_SUITE_P(RefreshCycle, PingTest, ::testing::ValuesIn(pingCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RefreshCycleTest, FailedPingIsLoggedAndRetriedAtTheNextTick)
{
    RefreshSettings settings;
    settings.pingInterval = 60;
    startAt(t0, settings);
    host.documentsTab = false;
    host.pingError = "lost connection";
    now = t0.addSecs(61);
    timer.fire();
    now = now.addMSecs(900);
    timer.fire();
    // A failed ping leaves the ping time at t0, so the very next tick tries again and logs the
    // same error.
    EXPECT_EQ(host.logLines, QStringList({"ERROR: Ping: lost connection", "ERROR: Ping: lost connection"}));
    EXPECT_EQ(cycle.pingTime(), t0);
    host.pingError = nullptr;
    now = now.addMSecs(900);
    timer.fire();
    EXPECT_EQ(host.logLines.last(), QStringLiteral("Ping"));
    EXPECT_EQ(cycle.pingTime(), now);
    // This tick comes 0.9 s after the successful ping and does not ping, leaving three pings in
    // all.
    now = now.addMSecs(900);
    timer.fire();
    EXPECT_EQ(host.count(QStringLiteral("ping")), 3);
    EXPECT_TRUE(timer.isActive());
}

TEST_F(RefreshCycleTest, RefreshPingsWithoutLoggingSuccessAndGoesOnAfterAFailure)
{
    startAt(t0);
    host.latest = latestChangeAt(t0);
    // The first refreshData of the run pings without logging Ping and reads the list even though
    // it is not forced.
    cycle.refreshData(false);
    EXPECT_EQ(cycle.pingTime(), t0);
    EXPECT_EQ(host.count(QStringLiteral("log Ping")), 0);

    host.pingError = "lost connection";
    now = t0.addSecs(10);
    // A failed ping inside a refresh is logged with its prefix and leaves the ping time alone, and
    // the forced reload still happens, making two reloads.
    cycle.refreshData(true);
    EXPECT_EQ(cycle.pingTime(), t0);
    EXPECT_EQ(host.count(QStringLiteral("log ERROR: Ping: lost connection")), 1);
    EXPECT_EQ(host.count(QStringLiteral("reload")), 2);
}

// ---- Change detection ---------------------------------------------------------------------

struct ChangeCase {
    const char *name;
    std::optional<qint64> lastSeenSecs; // none: the first refresh of the run
    bool enforce;
    qint64 updatedSecs;
    int status;
    bool tray;
    QStringList events; // after the ping and latestChange
};

const QStringList reloaded {"log Refresh documents", "reload"};

// A change is a latest update time later than the last one read; equal or earlier times give
// paging only, unless the refresh is forced. With the tray on, a reload restores the window on the
// first refresh or a real change. A balloon comes only with a real change whose status is not 1.
// Forcing without a change reloads without restoring.
const ChangeCase changeCases[] = {
    {"FirstRefreshReadsAndRestoresWithoutBalloon", std::nullopt, false, 0, 5, true,
     reloaded + QStringList {"restore", "paging"}},
    {"LaterChangeIsAnnounced", 0, false, 1, 5, true, reloaded + QStringList {"restore", "announce 17", "paging"}},
    {"EqualTimeIsNoChange", 0, false, 0, 5, true, {"paging"}},
    {"EarlierTimeIsNoChange", 0, false, -30, 5, true, {"paging"}},
    {"ForcedReadsWithoutChange", 0, true, 0, 5, true, reloaded + QStringList {"paging"}},
    {"StatusOneRestoresWithoutBalloon", 0, false, 1, 1, true, reloaded + QStringList {"restore", "paging"}},
    {"NoTrayNoRestoreNoBalloon", 0, false, 1, 5, false, reloaded + QStringList {"paging"}},
};

class ChangeTest : public RefreshCycleTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(ChangeTest, ReloadRestoreAndAnnounce)
{
    const ChangeCase &c = GetParam();
    RefreshSettings settings;
    settings.trayOn = c.tray;
    startAt(t0, settings);
    // The first refreshData sets what was last seen, forced so it reads the list whatever the
    // time.
    if (c.lastSeenSecs) {
        host.latest = latestChangeAt(t0.addSecs(*c.lastSeenSecs));
        cycle.refreshData(true);
        host.events.clear();
    }
    host.latest = latestChangeAt(t0.addSecs(c.updatedSecs), c.status);
    cycle.refreshData(c.enforce);
    // Every refresh starts with its entry line, the ping and the latest-change query, whatever
    // follows.
    EXPECT_EQ(host.events, QStringList({"log refreshData: entry", "ping", "latestChange"}) + c.events);
    const bool announced = c.events.contains(QStringLiteral("announce 17"));
    // The balloon has three lines joined by CR LF: the document type with its outgoing number, a
    // fixed line, and the name from statusName.
    EXPECT_EQ(balloons, announced ? QStringList {"Документу ЭГТД (исх. №ИСХ-0017)\r\nприсвоен новый статус:\r\nСтатус 5"}
                                  : QStringList());
    const bool read = c.events.contains(QStringLiteral("reload"));
    // lastMaxUpdated follows the latest change only when the list was read; otherwise it keeps the
    // time seen before. The one case without a last-seen time reads the list, so its empty
    // optional is not dereferenced.
    EXPECT_EQ(cycle.lastMaxUpdated(), read ? host.latest.updated : t0.addSecs(*c.lastSeenSecs));
}

INSTANTIATE_TEST_SUITE_P(RefreshCycle, ChangeTest, ::testing::ValuesIn(changeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Inbox --------------------------------------------------------------------------------

struct InboxCase {
    const char *name;
    int autoMode;
    const char *autoDownload;
    const char *folder; // "": not set, "missing": a folder that does not exist
    bool received;
};

// Of these, only the cases with autoMode 1 or 2, autoDownload "1" and an inbox folder that exists
// download. autoMode 0, "0", an empty value, no folder and a missing folder do not.
const InboxCase inboxCases[] = {
    {"AutoModeOne", 1, "1", "in", true},
    {"AutoModeTwo", 2, "1", "in", true},
    {"AutoModeZero", 0, "1", "in", false},
    {"UserWithoutAutoDownload", 1, "0", "in", false},
    {"UserAutoDownloadEmpty", 1, "", "in", false},
    {"NoInboxFolder", 1, "1", "", false},
    {"MissingInboxFolder", 1, "1", "missing", false},
};

class InboxTest : public RefreshCycleTest, public ::testing::WithParamInterface<InboxCase>
{
};

TEST_P(InboxTest, DownloadConditions)
{
    const InboxCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("in")));
    RefreshSettings settings;
    settings.autoMode = c.autoMode;
    // An empty folder text leaves the inbox folder unset; only the in folder is created, so
    // missing names a folder that is not there.
    settings.inboxFolder = *c.folder ? dir.filePath(QString::fromUtf8(c.folder)) : QString();
    host.userAutoDownload = QString::fromUtf8(c.autoDownload);
    startAt(t0, settings);
    host.latest = latestChangeAt(t0);
    cycle.refreshData(false);
    EXPECT_EQ(host.count(QStringLiteral("inbox ") + settings.inboxFolder), c.received ? 1 : 0);
    // The download comes after the list and before the paging.
    EXPECT_EQ(host.events.last(), QStringLiteral("paging"));
}

INSTANTIATE_TEST_SUITE_P(RefreshCycle, InboxTest, ::testing::ValuesIn(inboxCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Outbox -------------------------------------------------------------------------------

class OutboxTest : public RefreshCycleTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // a.xml and B.XML have no outcome and are the candidates. rejected.xml and unreadable.xml
        // already have one, and notes.txt and sub/inner.xml are not .xml files of this folder.
        for (const char *name : {"a.xml", "B.XML", "rejected.xml", "unreadable.xml", "notes.txt"})
            touch(path(name));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        touch(path("sub/inner.xml"));
        host.ledger.record(outcomeOf(path("rejected.xml"), OutboxEntry::Outcome::Refused));
        host.ledger.record(outcomeOf(path("unreadable.xml"), OutboxEntry::Outcome::Unreadable));
        // With the documents tab off a tick does no refresh, so only the outbox shows in the
        // events.
        host.documentsTab = false;
    }

    void startWith(int autoMode, bool trayOn)
    {
        RefreshSettings settings;
        settings.outboxFolder = dir.path();
        settings.autoMode = autoMode;
        settings.trayOn = trayOn;
        startAt(t0, settings);
    }

    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<x/>");
    }

    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    OutboxEntry outcomeOf(const QString &file, OutboxEntry::Outcome outcome, int code = 0) const
    {
        // The stamp is taken from the file as it is now, so writing to it later makes the outcome
        // stale.
        return {file, FileStamp::of(file), outcome, code, QString(), now};
    }

    QTemporaryDir dir;
};

struct OutboxCase {
    const char *name;
    int autoMode;
    bool tray;
    QStringList events;
};

// Only autoMode 2 sends automatically; with the tray on the window is restored before each file.
const OutboxCase outboxCases[] = {
    {"Interactive", 0, false, {"send a.xml", "send B.XML"}},
    {"AutoModeOneIsStillInteractive", 1, false, {"send a.xml", "send B.XML"}},
    {"AutoModeTwoSendsAutomatically", 2, false, {"send a.xml auto", "send B.XML auto"}},
    {"TrayRestoresBeforeEachFile", 0, true, {"restore", "send a.xml", "restore", "send B.XML"}},
};

class OutboxCaseTest : public OutboxTest, public ::testing::WithParamInterface<OutboxCase>
{
};

TEST_P(OutboxCaseTest, CandidatesGoToTheSender)
{
    const OutboxCase &c = GetParam();
    startWith(c.autoMode, c.tray);
    timer.fire();
    EXPECT_EQ(host.events, c.events);
    // A file the sending left no outcome for is offered again at the next tick.
    host.events.clear();
    timer.fire();
    EXPECT_EQ(host.events, c.events);
}

INSTANTIATE_TEST_SUITE_P(RefreshCycle, OutboxCaseTest, ::testing::ValuesIn(outboxCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OutboxTest, NoOutboxFolderNoScan)
{
    startAt(t0);
    // Without an outbox folder, and with the documents tab off, a tick calls nothing on the host.
    timer.fire();
    EXPECT_TRUE(host.events.isEmpty());
}

// ---- Outcomes: offered once, again after a change ------------------------------------------

struct LedgerCase {
    const char *name;
    OutboxEntry::Outcome outcome;
    int code;
    bool offeredAfterChange;
};

// Every outcome but SentKept lets a file that was written again be offered once more, whatever the
// code recorded with it.
const LedgerCase ledgerCases[] = {
    {"RefusedBeforeTheDialog", OutboxEntry::Outcome::Refused, -14, true},
    {"NotCorrectable", OutboxEntry::Outcome::Refused, -17, true},
    {"CorrectionDeclined", OutboxEntry::Outcome::Refused, -99, true},
    {"RefusedByTheServer", OutboxEntry::Outcome::Refused, -21, true},
    {"Cancelled", OutboxEntry::Outcome::Cancelled, -99, true},
    {"Unreadable", OutboxEntry::Outcome::Unreadable, -99, true},
    {"SentAndKept", OutboxEntry::Outcome::SentKept, 0, false},
};

class LedgerTest : public OutboxTest, public ::testing::WithParamInterface<LedgerCase>
{
};

TEST_P(LedgerTest, OfferedOnceThenOnlyAfterTheFileChanged)
{
    const LedgerCase &c = GetParam();
    startWith(2, false);
    host.outcome = [&](const QString &file) { host.ledger.record(outcomeOf(file, c.outcome, c.code)); };
    // Twenty ticks, 18 s: each file is sent once and then held back by its recorded outcome.
    for (int tick = 0; tick < 20; ++tick) {
        now = now.addMSecs(900);
        timer.fire();
    }
    EXPECT_EQ(host.sent(), QStringList({"send a.xml auto", "send B.XML auto"}));

    // Written again by the program that put it there: offered once more, unless it went already.
    host.events.clear();
    QFile f(path("a.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<x>changed</x>");
    f.close();
    for (int tick = 0; tick < 5; ++tick) {
        now = now.addMSecs(900);
        timer.fire();
    }
    EXPECT_EQ(host.sent(), c.offeredAfterChange ? QStringList {"send a.xml auto"} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(RefreshCycle, LedgerTest, ::testing::ValuesIn(ledgerCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OutboxTest, AFileThatIsGoneLeavesTheLedger)
{
    startWith(2, false);
    QFile::remove(path("rejected.xml"));
    timer.fire();
    // The entry of a file that is gone is dropped at the tick, while the entry of a file still
    // there stays.
    EXPECT_FALSE(host.ledger.find(path("rejected.xml")));
    EXPECT_TRUE(host.ledger.find(path("unreadable.xml")));
}

// ---- Back-off while the server cannot be reached -------------------------------------------

class BackoffTest : public OutboxTest
{
protected:
    // The sending as the workflow does it: a transport failure while the server is down, else
    // sent and deleted.
    void SetUp() override
    {
        OutboxTest::SetUp();
        // The retry state is shared through the ledger, so one failure holds back every file until
        // the next attempt.
        host.outcome = [this](const QString &file) {
            attempts << now;
            if (serverDown) {
                host.ledger.retry().failed(now);
                host.ledger.record(outcomeOf(file, OutboxEntry::Outcome::TransportFailure, -98));
            } else {
                host.ledger.retry().succeeded();
                QFile::remove(file);
                host.ledger.record(outcomeOf(file, OutboxEntry::Outcome::Sent));
            }
        };
    }

    void tickFor(int seconds)
    {
        const QDateTime end = now.addSecs(seconds);
        // Steps 0.9 s at a time until at least the given seconds have passed, overshooting by less
        // than 0.9 s.
        while (now < end) {
            now = now.addMSecs(900);
            timer.fire();
        }
    }

    bool serverDown = true;
    QList<QDateTime> attempts;
};

TEST_F(BackoffTest, OneAttemptPerStepThenEveryFileOnceWhenTheServerIsBack)
{
    startWith(2, false);
    // Starting at 0.9 s, five attempts fit in the 600 s, the later ones near 30.9, 90.9, 210.9 and
    // 510.9 s. Each stops at a.xml because its failure ends the attempt.
    tickFor(600);
    // One file tried per attempt, the attempts 30 s, 1, 2 and 5 minutes apart.
    EXPECT_EQ(host.sent(), QStringList(5, QStringLiteral("send a.xml auto")));
    ASSERT_EQ(attempts.size(), 5);
    const int steps[] = {30, 60, 120, 300};
    for (int i = 0; i < 4; ++i) {
        const qint64 gap = attempts[i].msecsTo(attempts[i + 1]);
        // Ticks come every 0.9 s, so each gap is at least its step and less than 0.9 s over it.
        EXPECT_GE(gap, steps[i] * 1000LL) << i;
        EXPECT_LT(gap, steps[i] * 1000LL + 900) << i;
    }
    // Back: nothing before the attempt is due, then both files once.
    serverDown = false;
    host.events.clear();
    const QDateTime due = host.ledger.retry().nextAttempt();
    tickFor(int(now.secsTo(due)) - 1);
    EXPECT_TRUE(host.sent().isEmpty());
    tickFor(10);
    EXPECT_EQ(host.sent(), QStringList({"send a.xml auto", "send B.XML auto"}));
    // The successful sends delete both files, so nothing is left to offer.
    EXPECT_FALSE(QFile::exists(path("a.xml")));
    EXPECT_FALSE(QFile::exists(path("B.XML")));
}

TEST_F(BackoffTest, AFileChangedWhileTheOthersWaitIsOfferedOnceTheServerIsBack)
{
    // B was refused; it is written again while the server is away, and the attempt that finds
    // it changed stops at a.xml before B's turn.
    host.ledger.record(outcomeOf(path("B.XML"), OutboxEntry::Outcome::Refused, -17));
    startWith(2, false);
    // In numbers: a.xml fails at 0.9 s, and the attempt near 31 s fails at a.xml again. The server
    // is back near 46 s, and the attempt near 91 s sends a.xml and then the rewritten B.
    tickFor(5);
    EXPECT_EQ(host.sent(), QStringList {"send a.xml auto"});
    QFile f(path("B.XML"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<x>written again</x>");
    f.close();
    tickFor(40);
    EXPECT_EQ(host.sent(), QStringList(2, QStringLiteral("send a.xml auto")));
    serverDown = false;
    tickFor(70);
    EXPECT_EQ(host.sent().mid(2), QStringList({"send a.xml auto", "send B.XML auto"}));
}

TEST_F(BackoffTest, AnAnsweredPingEndsTheWait)
{
    RefreshSettings settings;
    settings.outboxFolder = dir.path();
    settings.autoMode = 2;
    settings.pingInterval = 1;
    startAt(t0, settings);
    host.documentsTab = false;
    host.pingError = "lost connection";
    // Pings fail every second, and the first tick's send of a.xml fails, so the outbox starts
    // waiting.
    tickFor(5);
    EXPECT_EQ(host.sent().size(), 1);
    // The server is back long before the 30 s step ends: the first ping that goes through
    // lets the files go at once.
    serverDown = false;
    host.pingError = nullptr;
    tickFor(3);
    EXPECT_EQ(host.sent(), QStringList({"send a.xml auto", "send a.xml auto", "send B.XML auto"}));
}

// ---- Errors and nesting -------------------------------------------------------------------

struct ErrorCase {
    const char *name;
    // Member pointer to the FakeHost error field the case sets, so one test body covers each
    // failing call.
    const char *FakeHost::*error;
    QString logged;
    QStringList notReached;
};

// notReached lists what the failure cuts off. A send error ends the outbox before B.XML; a server
// error skips reload, inbox and paging; an inbox error skips paging. A failed ping is logged with
// its Ping prefix while the refresh goes on.
const ErrorCase errorCases[] = {
    {"SenderError", &FakeHost::sendError, "ERROR: refused", {"send B.XML"}},
    {"ServerError", &FakeHost::serverError, "ERROR: refused", {"reload", "inbox", "paging"}},
    {"InboxError", &FakeHost::inboxError, "ERROR: refused", {"paging"}},
    {"PingError", &FakeHost::pingError, "ERROR: Ping: refused", {}},
};

class ErrorTest : public OutboxTest, public ::testing::WithParamInterface<ErrorCase>
{
protected:
    // Automatic mode with an inbox and two outbox files; the case's call fails at the next refresh.
    void startFailing(const ErrorCase &c)
    {
        RefreshSettings settings;
        settings.outboxFolder = dir.path();
        settings.inboxFolder = inbox.path();
        settings.autoMode = 1;
        startAt(t0, settings);
        host.documentsTab = true;
        host.latest = latestChangeAt(t0);
        host.*c.error = "refused";
    }

    QTemporaryDir inbox;
};

TEST_P(ErrorTest, LoggedAndTheCycleGoesOn)
{
    const ErrorCase &c = GetParam();
    startFailing(c);
    // 181 s after the start the refresh is overdue, so this tick both refreshes and offers the
    // outbox files.
    now = t0.addSecs(181);
    timer.fire();
    EXPECT_EQ(host.logLines.filter(QStringLiteral("ERROR")), QStringList {c.logged});
    for (const QString &event : c.notReached)
        EXPECT_TRUE(host.events.filter(event).isEmpty()) << event.toStdString();
    EXPECT_TRUE(timer.isActive());
    // The next refresh counts from this tick although it failed, and the timer runs again.
    EXPECT_EQ(cycle.nextRefreshTime(), now.addSecs(180));
    // The next tick works again.
    host.*c.error = nullptr;
    host.events.clear();
    now = now.addSecs(1);
    timer.fire();
    // One second on only the outbox is due, so the tick sends both files, without the auto mark,
    // as autoMode 1 gives.
    EXPECT_EQ(host.sent(), QStringList({"send a.xml", "send B.XML"}));
}

TEST_P(ErrorTest, AnErrorLineThatCannotBeWrittenEndsTheTickAndTheCycleGoesOn)
{
    const ErrorCase &c = GetParam();
    startFailing(c);
    // Each case logs an error line, and writing it now throws; the tick must still restart the
    // timer once and move the next refresh.
    host.logError = "disk full";
    const int startsBefore = timer.starts;
    now = t0.addSecs(181);
    EXPECT_NO_THROW(timer.fire());
    EXPECT_TRUE(host.logLines.filter(QStringLiteral("ERROR")).isEmpty());
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.starts, startsBefore + 1);
    EXPECT_EQ(cycle.nextRefreshTime(), now.addSecs(180));
    // The next tick runs: the refresh is due again and the outbox is scanned.
    host.*c.error = nullptr;
    host.logError = nullptr;
    host.events.clear();
    // 181 s later the refresh is due again, and this time it and the outbox both run.
    now = now.addSecs(181);
    timer.fire();
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(host.sent(), QStringList({"send a.xml", "send B.XML"}));
    EXPECT_TRUE(timer.isActive());
}

INSTANTIATE_TEST_SUITE_P(RefreshCycle, ErrorTest, ::testing::ValuesIn(errorCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OutboxTest, NoTickInsideATick)
{
    startWith(0, false);
    // The sending dialog runs its own event loop: the timer must be off, and a tick that
    // reaches the cycle anyway does nothing.
    bool timerOffWhileSending = true;
    // Both a fire and a direct tick are tried from inside the send; had either run, the files
    // would have been sent a second time.
    host.whileSending = [&] {
        timerOffWhileSending = timerOffWhileSending && !timer.isActive();
        timer.fire();
        cycle.tick();
    };
    const int startsBefore = timer.starts;
    timer.fire();
    EXPECT_TRUE(timerOffWhileSending);
    EXPECT_EQ(host.sent(), QStringList({"send a.xml", "send B.XML"}));
    // The timer is started once, after the tick, however the nested calls went.
    EXPECT_EQ(timer.starts, startsBefore + 1);
    EXPECT_TRUE(timer.isActive());
}

TEST_F(OutboxTest, RefreshFromTheSenderInsideATickIsAllowed)
{
    startWith(0, false);
    host.latest = latestChangeAt(t0);
    // After an upload the sending workflow refreshes the list.
    host.whileSending = [&] { cycle.refreshData(false); };
    timer.fire();
    // The documents tab is off, so the tick itself refreshes nothing: the two refreshes are one
    // per file sent.
    EXPECT_EQ(refreshes(), 2);
    EXPECT_TRUE(timer.isActive());
}

} // namespace
