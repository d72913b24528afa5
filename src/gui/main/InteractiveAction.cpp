/*
 * Runs an action and shows any std::exception it throws as an error message under the main
 * window's caption.
 */
#include "InteractiveAction.h"

#include "gui/main/MainWindowText.h"
#include "platform/UserPrompts.h"

void runInteractive(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        UserPrompts::instance().message(MainWindowText::caption, MainWindowText::errorText(e), UserPrompts::Icon::Error);
    }
}
