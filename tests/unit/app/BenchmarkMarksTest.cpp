/*
 * Checks BenchmarkMarks, an event filter and refresh watcher that writes "vorlent-mark <clock>
 * ..." lines to a sink. The Marks fixture injects a clock held in now, whose units are shown by
 * the numbers: 40'000'000 of them print as "stall-ms 40.0". Paint events sent to named classes
 * give first-paint marks. For the refresh ticks, the tests run a RefreshCycle on a QTimer whose
 * host answers immediately and counts refreshes. A last test checks which environment variable
 * values turn the marks on.
 */
#include "app/BenchmarkMarks.h"
#include "refresh/RefreshCycle.h"
#include "refresh/OutboxSender.h"
#include "refresh/RefreshServer.h"
#include "refresh/RefreshView.h"
#include "platform/TickTimer.h"
#include "server/DocumentListCalls.h"
#include "submission/OutboxLedger.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <gtest/gtest.h>

namespace {

// An empty Q_OBJECT class, so that its meta-object class name is "LoginDialog" and matches the
// name given to markFirstPaint. The moc file included at the end provides it.
class LoginDialog : public QObject
{
    Q_OBJECT
};

// Like LoginDialog, this exists only to carry the class name "MainWindow".
class MainWindow : public QObject
{
    Q_OBJECT
};

// A session that answers at once, on the documents tab, with no outbox.
class QuietHost : public RefreshServer, public RefreshView, public OutboxSender
{
public:
    void ping() override {}
    // Each refresh asks for the latest change, so counting calls here counts refreshes.
    LatestChange latestChange() override
    {
        ++refreshes;
        return {};
    }
    QString statusName(int) override { return {}; }
    QString autoDownload() override { return {}; }
    void receiveInboxFiles(const QString &) override {}
    bool documentsTabActive() override { return true; }
    bool archiveShown() override { return false; }
    void reloadDocumentList() override {}
    void updatePaging() override {}
    void log(const QString &) override {}
    OutboxLedger &outboxLedger() override { return ledger; }
    void sendDocumentFile(const QString &, bool) override {}

    int refreshes = 0;
    OutboxLedger ledger;
};

struct Marks : ::testing::Test {
    // A large starting value, so the printed clock shows whole digits: 5'000'000'000 prints as
    // 5000000000.
    qint64 now = 5'000'000'000;
    QList<QByteArray> lines;
    // The clock returns now, so a test controls every timestamp, and each line is collected in
    // lines instead of being printed.
    BenchmarkMarks marks {[this] { return now; }, [this](const QByteArray &line) { lines << line; }};

    void send(QObject &object, QEvent::Type type)
    {
        // The filter is installed before the event is sent. sendEvent delivers synchronously, so
        // any mark is written before send returns.
        object.installEventFilter(&marks);
        QEvent event(type);
        QCoreApplication::sendEvent(&object, &event);
    }
    void paint(QObject &object) { send(object, QEvent::Paint); }
};

} // namespace

TEST_F(Marks, FirstPaintOfEachClassIsMarkedOnceWithTheClockTime)
{
    marks.markFirstPaint("LoginDialog", "login-shown");
    marks.markFirstPaint("MainWindow", "main-shown");
    LoginDialog login;
    MainWindow window;
    QObject other;

    // A Show event, or a paint of a class that was not named, writes nothing.
    send(login, QEvent::Show);
    paint(other);
    EXPECT_TRUE(lines.isEmpty()) << "only a paint of a named class counts";

    // The first paint of login is marked at 5000000000. Its repaint 250 ms later is not marked
    // again, while the window's first paint is marked at 5250000000.
    paint(login);
    now += 250'000'000;
    paint(login);
    paint(window);
    EXPECT_EQ(lines, (QList<QByteArray> {"vorlent-mark 5000000000 login-shown\n",
                                         "vorlent-mark 5250000000 main-shown\n"}));
}

TEST_F(Marks, EveryTickRefreshesAtTheGivenIntervalAndTheStallSpansTheTick)
{
    QuietHost host;
    QTimer timer;
    QTimerTickTimer tickTimer(&timer);
    RefreshCycle cycle(host, host, host, tickTimer, [] { return QDateTime::currentDateTime(); });
    cycle.applySettings({}); // the first refresh three minutes away
    QObject::connect(&timer, &QTimer::timeout, &cycle, &RefreshCycle::tick);
    // The clock stands still while the probe runs and moves 40 ms during each tick.
    QObject::connect(&timer, &QTimer::timeout, [this] { now += 40'000'000; });
    // An interval of 900 that watchRefresh has to replace, which shows the given tick interval
    // taking effect.
    timer.setInterval(900);
    marks.startProbe();
    // With a tick interval of 20, every tick refreshes even though the first refresh was scheduled
    // minutes away.
    marks.watchRefresh(&timer, cycle, 20);
    EXPECT_EQ(timer.interval(), 20);
    timer.start();

    QDeadlineTimer deadline(10000);
    // Events are processed until three ticks are marked, with a 10 s deadline so a stalled timer
    // fails the test instead of hanging it.
    while (marks.refreshTicks() < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    timer.stop();
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("vorlent-mark "));
    // The stall is the 40'000'000 added by the timeout during the tick, 40.0 ms. The count starts
    // at 1.
    EXPECT_TRUE(lines[0].endsWith(" refresh-tick 1 stall-ms 40.0\n")) << lines[0].constData();
    EXPECT_TRUE(lines[2].endsWith(" refresh-tick 3 stall-ms 40.0\n")) << lines[2].constData();
    EXPECT_EQ(host.refreshes, marks.refreshTicks()) << "every tick refreshed";
}

TEST_F(Marks, WithoutATickIntervalOnlyTicksThatRefreshAreMarked)
{
    QuietHost host;
    QTimer timer;
    QTimerTickTimer tickTimer(&timer);
    RefreshCycle cycle(host, host, host, tickTimer, [] { return QDateTime::currentDateTime(); });
    cycle.applySettings({});
    QObject::connect(&timer, &QTimer::timeout, &cycle, &RefreshCycle::tick);
    timer.setInterval(1);
    // Without a tick interval the timer keeps its own 1 ms interval, and a tick is marked only if
    // it actually refreshed.
    marks.watchRefresh(&timer, cycle);
    EXPECT_EQ(timer.interval(), 1) << "the interval stays";
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    QDeadlineTimer deadline(10000);
    // Five ticks pass while the first refresh is still three minutes away, so nothing may be
    // marked.
    while (ticks < 5 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(lines.isEmpty()) << "no refresh was due";

    // The user's "Обновить данные" between two ticks is no tick of the timer.
    cycle.refreshData(false);
    EXPECT_TRUE(lines.isEmpty());
    // Due now: the next tick refreshes.
    cycle.setNextRefreshTime(QDateTime::currentDateTime().addSecs(-1));
    deadline.setRemainingTime(10000);
    while (lines.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    timer.stop();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(" refresh-tick 1 stall-ms ")) << lines[0].constData();
}

TEST(BenchmarkMarksEnvironment, OffUnlessAsked)
{
    // Both variables are cleared before and after, so other tests in the process do not see them.
    qunsetenv("VORLENT_BENCH_MARKS");
    qunsetenv("VORLENT_BENCH_TICK_MS");
    EXPECT_FALSE(BenchmarkMarks::requested());
    EXPECT_EQ(BenchmarkMarks::tickIntervalRequested(), 0);
    qputenv("VORLENT_BENCH_MARKS", "1");
    EXPECT_TRUE(BenchmarkMarks::requested());
    // Only a positive integer counts as a tick interval. "0", "-3" and "fast" all give 0.
    for (const auto &[value, interval] : {std::pair {"5", 5}, {"0", 0}, {"-3", 0}, {"fast", 0}}) {
        qputenv("VORLENT_BENCH_TICK_MS", value);
        EXPECT_EQ(BenchmarkMarks::tickIntervalRequested(), interval) << value;
    }
    qunsetenv("VORLENT_BENCH_MARKS");
    qunsetenv("VORLENT_BENCH_TICK_MS");
}

#include "BenchmarkMarksTest.moc"
