/*
 * Keeps the one process-wide busy indicator that each BusyCursor reads when it is constructed.
 */
#include "BusyCursor.h"

namespace {
BusyIndicator *current = nullptr;
}

void BusyIndicator::install(BusyIndicator *b)
{
    current = b;
}

BusyIndicator *BusyIndicator::installed()
{
    return current;
}
