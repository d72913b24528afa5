#pragma once
#include <functional>

class UserPrompts;

// An interactive handler: an error ends the action with an error box of its text, told to
// prompts, and is never thrown on into the event loop. The one place where an error of the core
// becomes a message box. False when the action failed.
bool runInteractive(UserPrompts &prompts, const std::function<void()> &action);
