#include "RefreshPause.h"

#include "platform/TickTimer.h"

// Records whether the timer ran, so that the destructor restarts only a timer that was running.
RefreshPause::RefreshPause(TickTimer &timer) : m_timer(timer), m_resume(timer.isActive())
{
    m_timer.stop();
}

RefreshPause::~RefreshPause()
{
    if (m_resume)
        m_timer.start();
}
