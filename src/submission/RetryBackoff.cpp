/*
 * Counts consecutive server failures and moves the next allowed attempt along the step list.
 */
#include "RetryBackoff.h"

RetryBackoff::RetryBackoff(QList<int> stepSeconds) : m_steps(std::move(stepSeconds))
{
    if (m_steps.isEmpty())
        m_steps = defaultSteps();
}

bool RetryBackoff::failed(const QDateTime &now)
{
    if (inOutage() && now < m_nextAttempt)
        return false;
    // With steps 30 and 60, failures at t, t+30 and t+90 wait 30, 60 and 60 seconds.
    const int step = m_steps[qMin(m_failures, int(m_steps.size()) - 1)];
    ++m_failures;
    m_nextAttempt = now.addSecs(step);
    return m_failures == 1;
}

void RetryBackoff::succeeded()
{
    m_failures = 0;
    m_nextAttempt = QDateTime();
}
