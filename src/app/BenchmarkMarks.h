#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

class RefreshCycle;

// Timestamped lines on standard error for the start-up, footprint and responsiveness
// benchmarks (bench/client), written only when VORLENT_BENCH_MARKS is set:
//   vorlent-mark NANOSECONDS NAME [DETAILS]
// with the monotonic clock's time, so that a driver can set them against its own clock.
class BenchmarkMarks : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // monotonic nanoseconds
    using Writer = std::function<void(const QByteArray &line)>;

    explicit BenchmarkMarks(Clock clock = monotonicNanoseconds, Writer write = writeToStandardError,
                            QObject *parent = nullptr);

    static bool requested();
    // VORLENT_BENCH_TICK_MS: the refresh timer's interval when every tick is to refresh; 0 when unset.
    static int tickIntervalRequested();
    static qint64 monotonicNanoseconds();
    static void writeToStandardError(const QByteArray &line);

    // NAME once, when the first paint event reaches an object of that class (its first frame).
    void markFirstPaint(const QByteArray &className, const QByteArray &name);
    // A 1 ms timer whose gaps tell how long the event loop was held.
    void startProbe();
    // "refresh-tick N stall-ms T" after every tick of timer that refreshed, T being the time
    // since the probe last ran, which spans the whole refresh. A tickInterval above 0 makes
    // every tick a refresh and runs the timer at that interval.
    void watchRefresh(QTimer *timer, RefreshCycle &cycle, int tickInterval = 0);

    int refreshTicks() const { return m_refreshTicks; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mark(const QByteArray &name, const QByteArray &details = {});
    void afterTick();

    Clock m_clock;
    Writer m_write;
    QList<QPair<QByteArray, QByteArray>> m_firstPaints; // class name, mark still to write
    QTimer m_probe;
    qint64 m_lastProbe = 0;
    RefreshCycle *m_cycle = nullptr;
    bool m_everyTick = false;
    QDateTime m_nextRefreshAtTickStart;
    bool m_inTick = false;
    int m_refreshTicks = 0;
};
