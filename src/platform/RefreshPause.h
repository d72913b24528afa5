#pragma once

class TickTimer;

// Stops the refresh timer for a piece of modal work and starts it again however the scope
// ends, an exception included, but only when it ran before: a pause inside another pause,
// or over a cycle the archive holds stopped, leaves the timer stopped.
class RefreshPause
{
public:
    explicit RefreshPause(TickTimer &timer);
    ~RefreshPause();

    RefreshPause(const RefreshPause &) = delete;
    RefreshPause &operator=(const RefreshPause &) = delete;

    // The timer stays stopped when the scope ends (the archive tab was shown meanwhile).
    void keepStopped() { m_resume = false; }

private:
    TickTimer &m_timer;
    bool m_resume;
};
