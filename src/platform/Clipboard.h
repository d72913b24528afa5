#pragma once
#include <QString>

// The desktop's clipboard as the core sees it. The windows install the real one; without
// it (tools, core tests) copying does nothing.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString &text) = 0;

    // The installed clipboard; nullptr when there is none.
    static Clipboard *installed();
    // Installs c (not owned); nullptr removes it.
    static void install(Clipboard *c);
};
