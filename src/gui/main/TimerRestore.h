#pragma once

#include <QTimer>

// Puts the refresh timer back on every exit, errors included, when it ran before.
struct TimerRestore
{
    QTimer *timer;
    bool running;
    ~TimerRestore()
    {
        if (running)
            timer->start();
    }
};
