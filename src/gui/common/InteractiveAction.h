#pragma once
#include <functional>

// An interactive handler: an error ends the action with a message box of its text.
void runInteractive(const std::function<void()> &action);
