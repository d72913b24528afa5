#pragma once
#include <QByteArray>

// Named steps of the work at which a test run can stop the process (SIGSTOP, once
// at the step, so that the test can change the world around it and let it go on) or
// kill it outright (SIGKILL), to show that a crash or a failing server at any step loses
// nothing and sends nothing twice. The steps are named in the environment variables
// VORLENT_STOP_AT and VORLENT_KILL_AT, as "step" (its first arrival) or "step#n" (its n-th);
// without them nothing happens.
namespace FaultStep {

// True when a step is named at all (the callers skip working out their step's name otherwise).
bool armed();
void reached(const QByteArray &step);

} // namespace FaultStep
