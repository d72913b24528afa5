/*
 * Forwards start, stop and activity queries to the borrowed QTimer unchanged.
 */
#include "TickTimer.h"

#include <QTimer>

void QTimerTickTimer::start()
{
    m_timer->start();
}

void QTimerTickTimer::stop()
{
    m_timer->stop();
}

bool QTimerTickTimer::isActive() const
{
    return m_timer->isActive();
}
