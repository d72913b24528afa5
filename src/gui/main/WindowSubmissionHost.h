#pragma once
#include "gui/main/DisplayMessage.h"

#include <functional>
#include <utility>

// What the upload workflows of the window (sending, revocation) share: the window's message
// boxes and its refresh. Host is the workflow's host interface.
template <class Host>
class WindowSubmissionHost : public Host
{
public:
    using Refresh = std::function<void(bool enforceRefresh)>;

    WindowSubmissionHost(DisplayMessage display, Refresh refresh)
        : m_display(std::move(display)), m_refresh(std::move(refresh))
    {
    }

    void displayMessage(const QString &msg, UserPrompts::Icon icon, bool withLog) override
    {
        m_display(msg, icon, withLog);
    }
    void displayErrorMessage(const QString &msg) override { m_display(msg, UserPrompts::Icon::Error, false); }
    void refreshData(bool enforceRefresh) override { m_refresh(enforceRefresh); }

private:
    DisplayMessage m_display;
    Refresh m_refresh;
};
