#pragma once
#include <QDateTime>
#include <QList>

// When the server may be tried again after it could not be reached: the first attempt after a
// failure waits the first step, each further failure the next one, the last step repeating.
// The first server call that succeeds ends the outage. Times come from the caller's clock.
class RetryBackoff
{
public:
    static QList<int> defaultSteps() { return {30, 60, 120, 300}; }

    explicit RetryBackoff(QList<int> stepSeconds = defaultSteps());

    // A server call failed at now. True for the first failure of an outage (the one to report).
    // Failures before the next attempt is due (other files of the same attempt) do not move on.
    bool failed(const QDateTime &now);
    // A server call succeeded: the outage is over.
    void succeeded();

    bool inOutage() const { return m_failures > 0; }
    // Whether the server may be called now: no outage, or its next attempt is due.
    bool due(const QDateTime &now) const { return !inOutage() || now >= m_nextAttempt; }
    // The next attempt of the outage; null without one.
    QDateTime nextAttempt() const { return m_nextAttempt; }
    QList<int> steps() const { return m_steps; }

private:
    QList<int> m_steps;
    int m_failures = 0;
    QDateTime m_nextAttempt;
};
