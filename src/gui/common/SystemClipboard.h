#pragma once
#include "platform/Clipboard.h"

// The desktop clipboard.
class SystemClipboard : public Clipboard
{
public:
    void setText(const QString &text) override;
};

// Copies text to the installed clipboard (the desktop's in the program); nothing without one.
void copyToClipboard(const QString &text);
