#pragma once

// What the user sees while a blocking call runs. The windows install the hourglass; without
// one (tools, core tests) nothing is shown.
class BusyIndicator
{
public:
    virtual ~BusyIndicator() = default;
    virtual void begin() = 0;
    virtual void end() = 0;

    // Installs b (not owned); nullptr restores the silent default.
    static void install(BusyIndicator *b);
    static BusyIndicator *installed();
};

// The busy indicator for the span of a blocking call; ends it on every exit path.
class BusyCursor
{
public:
    BusyCursor()
        : m_indicator(BusyIndicator::installed())
    {
        if (m_indicator)
            m_indicator->begin();
    }
    ~BusyCursor()
    {
        if (m_indicator)
            m_indicator->end();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    BusyIndicator *m_indicator;
};
