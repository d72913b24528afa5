/*
 * Reads the two step names from the environment once, on first use. Each reached call then counts
 * matching arrivals and raises SIGKILL or SIGSTOP at the named one.
 */
#include "FaultStep.h"

#include <csignal>

namespace FaultStep {

namespace {

// A step named as "step" or "step#n" (its n-th arrival, counting from 1).
struct Named {
    QByteArray step;
    int arrival = 1;
    int seen = 0;

    // "upload#3" gives step "upload" and arrival 3; the split is at the last '#'. A count that is
    // not a number reads as 0, which no arrival ever equals.
    explicit Named(const char *variable)
    {
        const QByteArray value = qgetenv(variable);
        const qsizetype hash = value.lastIndexOf('#');
        step = hash < 0 ? value : value.left(hash);
        if (hash >= 0)
            arrival = value.mid(hash + 1).toInt();
    }

    // Only matching steps advance seen, so the signal fires once, at exactly the n-th arrival.
    bool arrived(const QByteArray &at) { return !step.isEmpty() && at == step && ++seen == arrival; }
};

Named &killAt()
{
    static Named named("VORLENT_KILL_AT");
    return named;
}

Named &stopAt()
{
    static Named named("VORLENT_STOP_AT");
    return named;
}

} // namespace

bool armed()
{
    return !killAt().step.isEmpty() || !stopAt().step.isEmpty();
}

void reached(const QByteArray &step)
{
    if (killAt().arrived(step))
        std::raise(SIGKILL);
    if (stopAt().arrived(step))
        std::raise(SIGSTOP);
}

} // namespace FaultStep
