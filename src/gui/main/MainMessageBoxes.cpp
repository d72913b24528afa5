// The main window's message boxes: the messages of the workflows it drives, quiet where the
// automatic mode says so, and the errors of its interactive handlers.
#include "gui/main/MainWindow.h"

#include "gui/common/InteractiveAction.h"
#include "submission/AutoModeRules.h"

void MainWindow::displayMessage(const QString &msg, UserPrompts::Icon icon, bool withLog)
{
    if (AutoModeRules::showsWindowMessage(m_settings.autoMode, msg))
        m_prompts.tell(msg, icon);
    if (withLog)
        addStatusMessage(msg);
}

DisplayMessage MainWindow::messageDisplay()
{
    return [this](const QString &msg, UserPrompts::Icon icon, bool withLog) { displayMessage(msg, icon, withLog); };
}

void MainWindow::runInteractive(const std::function<void()> &action)
{
    ::runInteractive(m_prompts, action);
}
