/*
 * Shows the server messages of one type filter, for the current session, over the given owner
 * window.
 */
#include "gui/main/MainWindow.h"

#include "gui/messages/MessageListViewer.h"

void MainWindow::showServerMessages(QWidget *owner, int typeFilter)
{
    ::showServerMessages(session(), owner, typeFilter);
}
