#pragma once
#include "platform/Clipboard.h"

// The desktop clipboard.
class SystemClipboard : public Clipboard
{
public:
    void setText(const QString &text) override;
};
