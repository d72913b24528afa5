/*
 * Runs an action, and when it throws a std::exception, reports the exception's UTF-8 text through
 * prompts as an error; the result is true only when the action returned normally.
 */
#include "InteractiveAction.h"

#include "platform/UserPrompts.h"

#include <QString>
#include <exception>

bool runInteractive(UserPrompts &prompts, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const std::exception &e) {
        prompts.tell(QString::fromUtf8(e.what()), UserPrompts::Icon::Error);
        return false;
    }
}
