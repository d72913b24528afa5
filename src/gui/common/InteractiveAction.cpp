#include "InteractiveAction.h"

#include "platform/UserPrompts.h"

#include <QString>
#include <exception>

void runInteractive(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        UserPrompts::instance().message(QStringLiteral("Vorlent"), QString::fromUtf8(e.what()), UserPrompts::Icon::Error);
    }
}
