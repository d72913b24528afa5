#pragma once
#include "platform/TickTimer.h"

#include <QStringList>

// A refresh timer that runs from the start and writes down its stops and starts, in order.
class RecordingTimer : public TickTimer
{
public:
    explicit RecordingTimer(QStringList &calls, bool active = true) : m_calls(calls), m_active(active) {}

    void start() override
    {
        m_active = true;
        m_calls << QStringLiteral("start");
    }
    void stop() override
    {
        m_active = false;
        m_calls << QStringLiteral("stop");
    }
    bool isActive() const override { return m_active; }

private:
    QStringList &m_calls;
    bool m_active;
};
