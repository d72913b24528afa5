#pragma once
#include "platform/BusyCursor.h"

// The hourglass over the whole application while the core runs a blocking call.
class OverrideCursor : public BusyIndicator
{
public:
    void begin() override;
    void end() override;
};
