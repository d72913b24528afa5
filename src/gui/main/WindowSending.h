#pragma once
#include "gui/main/WindowSubmissionHost.h"
#include "refresh/OutboxSender.h"
#include "submission/SendingWorkflow.h"

class QWidget;
class Session;
class TickTimer;

// The sending as the main window runs it: the button "Передача документов", the files the
// outbox hands over, and the state kept between files (the folder offered first, the delete
// choice, the ledger of outcomes).
class WindowSending : public WindowSubmissionHost<SendingHost>, public OutboxSender
{
public:
    WindowSending(QWidget &owner, Session &session, UserPrompts &prompts, TickTimer &refreshTimer, DisplayMessage display,
                  Refresh refresh);

    // The button: the server messages, the file dialog and the sending of the file picked, the
    // refresh paused throughout.
    void pickAndSend();
    // A file the user picked (the button, or again from the outbox window).
    void sendPicked(const QString &path);

    SendingState &state() { return m_state; }

    bool chooseSending(SendingChoice &choice) override;
    void showSimpleMessage(int msgCode) override;

    OutboxLedger &outboxLedger() override { return m_state.ledger; }
    void sendDocumentFile(const QString &path, bool automatic) override;

private:
    void send(const QString &path, bool autoMode, SendingWorkflow::Origin origin);

    QWidget &m_owner;
    Session &m_session;
    UserPrompts &m_prompts;
    TickTimer &m_refreshTimer;
    SendingState m_state;
};
