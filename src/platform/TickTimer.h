#pragma once

class QTimer;

// The timer that drives the refresh cycle. The program uses a QTimer; a test ticks by hand.
class TickTimer
{
public:
    virtual ~TickTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// A QTimer owned elsewhere (the window's, which other workflows stop and start too).
class QTimerTickTimer : public TickTimer
{
public:
    explicit QTimerTickTimer(QTimer *timer) : m_timer(timer) {}

    void start() override;
    void stop() override;
    bool isActive() const override;

private:
    QTimer *m_timer;
};
