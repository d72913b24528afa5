#pragma once
#include "submission/SendingWorkflow.h"

#include <functional>

class AgentOutput;
class Session;

// The sending's side of the window, for the agent: no dialog. The choice goes only when the
// customs office is settled (given with --office, or preselected by the usual rules) and nothing
// else is missing; otherwise the document is refused with the reason. Messages and templates are
// written out, never waited on.
class AgentSending : public SendingHost
{
public:
    AgentSending(Session &session, AgentOutput &output, QString office, std::function<void()> refresh = {});

    bool chooseSending(SendingChoice &choice) override;
    void displayMessage(const QString &msg, UserPrompts::Icon icon, bool withLog) override;
    void displayErrorMessage(const QString &msg) override;
    void refreshData(bool enforceRefresh) override;
    void showSimpleMessage(int msgCode) override;

private:
    void refuse(const QString &reason);

    Session &m_session;
    AgentOutput &m_output;
    QString m_office;
    std::function<void()> m_refresh;
};
