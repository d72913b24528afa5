/*
 * Writes timestamped benchmark marks through an injectable clock and writer. A paint event filter
 * turns each registered first paint into one mark. A 1 ms probe timer records when the event loop
 * last ran. watchRefresh hooks the refresh timer and cycle, so that after each tick that actually
 * refreshed, afterTick writes how long the loop was held since the probe last fired.
 */
#include "BenchmarkMarks.h"

#include "refresh/RefreshCycle.h"

#include <QEvent>
#include <cstdio>
#include <ctime>

namespace {

// A next-refresh time long past: the next tick refreshes.
const QDateTime overdue = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);

} // namespace

BenchmarkMarks::BenchmarkMarks(Clock clock, Writer write, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_write(std::move(write))
{
    // A precise 1 ms timer keeps the gap between probe runs close to the real time the event loop
    // was blocked.
    m_probe.setTimerType(Qt::PreciseTimer);
    m_probe.setInterval(1);
    connect(&m_probe, &QTimer::timeout, this, [this] { m_lastProbe = m_clock(); });
}

bool BenchmarkMarks::requested()
{
    return !qEnvironmentVariableIsEmpty("VORLENT_BENCH_MARKS");
}

int BenchmarkMarks::tickIntervalRequested()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("VORLENT_BENCH_TICK_MS", &ok);
    // A value that is not a number, or is zero or negative, gives 0, which means the normal timing
    // is kept.
    return ok && ms > 0 ? ms : 0;
}

qint64 BenchmarkMarks::monotonicNanoseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // For example, 2 s and 5 ns become 2000000005.
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void BenchmarkMarks::writeToStandardError(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void BenchmarkMarks::mark(const QByteArray &name, const QByteArray &details)
{
    QByteArray line = "vorlent-mark " + QByteArray::number(m_clock()) + ' ' + name;
    if (!details.isEmpty())
        line += ' ' + details;
    m_write(line + '\n');
}

void BenchmarkMarks::markFirstPaint(const QByteArray &className, const QByteArray &name)
{
    m_firstPaints.append({className, name});
}

bool BenchmarkMarks::eventFilter(QObject *watched, QEvent *event)
{
    // Each registered class is removed once it is matched, so every mark is written only once, and
    // a single paint event writes at most one mark.
    if (event->type() == QEvent::Paint && !m_firstPaints.isEmpty()) {
        const QByteArray className = watched->metaObject()->className();
        for (qsizetype i = 0; i < m_firstPaints.size(); ++i) {
            if (m_firstPaints[i].first == className) {
                mark(m_firstPaints.takeAt(i).second);
                break;
            }
        }
    }
    // The event is passed on, so painting is never blocked by the filter.
    return QObject::eventFilter(watched, event);
}

void BenchmarkMarks::startProbe()
{
    m_lastProbe = m_clock();
    m_probe.start();
}

void BenchmarkMarks::watchRefresh(QTimer *timer, RefreshCycle &cycle, int tickInterval)
{
    m_cycle = &cycle;
    m_everyTick = tickInterval > 0;
    if (m_everyTick) {
        timer->setInterval(tickInterval);
        // Setting the next refresh time long in the past makes the very first tick refresh.
        cycle.setNextRefreshTime(overdue);
    }
    // A tick that may refresh shows the countdown first; a refresh sets the next refresh time anew.
    connect(&cycle, &RefreshCycle::countdownChanged, this, [this] {
        m_inTick = true;
        // The next refresh time is noted at the start of the tick so afterTick can tell whether a
        // refresh replaced it.
        m_nextRefreshAtTickStart = m_cycle->nextRefreshTime();
    });
    // Connected after the cycle's own tick, so this runs when the tick is over.
    connect(timer, &QTimer::timeout, this, &BenchmarkMarks::afterTick);
}

void BenchmarkMarks::afterTick()
{
    // A tick counts as a refresh only if the countdown fired during it and the next refresh time
    // changed afterwards.
    if (m_inTick && m_cycle->nextRefreshTime() != m_nextRefreshAtTickStart) {
        ++m_refreshTicks;
        // For example, 250000000 ns since the last probe prints as "250.0".
        const double stallMs = double(m_clock() - m_lastProbe) / 1e6;
        mark("refresh-tick", QByteArray::number(m_refreshTicks) + " stall-ms " + QByteArray::number(stallMs, 'f', 1));
    }
    if (m_everyTick)
        m_cycle->setNextRefreshTime(overdue);
    m_inTick = false;
}
