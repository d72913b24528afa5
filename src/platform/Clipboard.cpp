/*
 * Keeps the one process-wide clipboard, set by install and read by installed.
 */
#include "Clipboard.h"

namespace {
Clipboard *current = nullptr;
}

Clipboard *Clipboard::installed()
{
    return current;
}

void Clipboard::install(Clipboard *c)
{
    current = c;
}
