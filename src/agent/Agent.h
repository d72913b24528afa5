#pragma once
#include "AgentOptions.h"
#include "AgentOutput.h"
#include "AgentPrompts.h"
#include "settings/AppSettings.h"
#include "server/Session.h"
#include "submission/SendingWorkflow.h"

#include <QTextStream>

struct DocumentRow;

// vorlent-agent: the client's automatic work without a display, over the same core as the
// window. run works the outbox and inbox folders with the refresh cycle until it is told to
// stop; send, list and files do one thing and end. Exit codes: 0 success, 1 refused or
// failed, 2 usage error.
class Agent
{
public:
    enum ExitCode { Success = 0,
                    Failure = 1,
                    UsageError = 2 };

    // credentials: where --stdin reads the login and password.
    Agent(const AgentOptions &options, AgentOutput &output, QTextStream &credentials);

    int exec();

private:
    bool logIn();
    int run();
    int send();
    int list();
    int files();
    // The rows of a list: one page, or every page.
    QList<DocumentRow> listRows(bool archive, const QString &search, int page, bool all);

    AgentOptions m_options;
    AgentOutput &m_output;
    QTextStream &m_credentials;
    AgentPrompts m_prompts;
    AppSettings m_settings;
    Session m_session;
    SendingState m_sending;
};
