#pragma once
#include "platform/UserPrompts.h"

#include <QSet>

// The real message boxes, parented to the active window.
class MessageBoxPrompts : public UserPrompts
{
public:
    void message(const QString &caption, const QString &text, Icon icon) override;
    bool question(const QString &caption, const QString &text) override;
    bool isShowing(const QString &caption) const override { return m_open.contains(caption); }

private:
    QSet<QString> m_open;
};
