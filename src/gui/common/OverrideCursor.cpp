/*
 * begin shows the wait cursor and end restores the cursor before it. Qt stacks override cursors,
 * so each begin needs a matching end.
 */
#include "OverrideCursor.h"

#include <QCursor>
#include <QGuiApplication>

void OverrideCursor::begin()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void OverrideCursor::end()
{
    QGuiApplication::restoreOverrideCursor();
}
