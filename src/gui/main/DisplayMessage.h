#pragma once
#include "platform/UserPrompts.h"

#include <QString>
#include <functional>

// The main window's message boxes as its hosts reach them (MainWindow::displayMessage): the
// text, its icon, and whether the text goes to the log too.
using DisplayMessage = std::function<void(const QString &msg, UserPrompts::Icon icon, bool withLog)>;
