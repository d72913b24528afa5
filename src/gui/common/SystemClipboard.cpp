#include "SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void SystemClipboard::setText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void copyToClipboard(const QString &text)
{
    // The clipboard carries Unicode; no keyboard layout needs switching for it.
    if (Clipboard *clipboard = Clipboard::installed())
        clipboard->setText(text);
}
