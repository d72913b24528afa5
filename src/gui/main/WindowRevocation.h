#pragma once
#include "gui/main/WindowSubmissionHost.h"
#include "submission/RevocationWorkflow.h"

#include <optional>

class DocumentListPanel;
class QWidget;
class Session;

// Revocation and rerouting of the selected current document as the main window runs them.
// The decisions are the revocation workflow's; this shows its office selection.
class WindowRevocation : public WindowSubmissionHost<RevocationHost>
{
public:
    WindowRevocation(QWidget &owner, Session &session, UserPrompts &prompts, DocumentListPanel &documents, TickTimer &refreshTimer,
                     DisplayMessage display, Refresh refresh);

    void revokeSelected();
    void changeRouteOfSelected();

    bool chooseRoute(RouteChoice &choice) override;
    TickTimer &refreshTimer() override { return m_refreshTimer; }

private:
    // The record id of the selected document; none when nothing is selected.
    std::optional<int> selectedRqId() const;

    QWidget &m_owner;
    Session &m_session;
    UserPrompts &m_prompts;
    DocumentListPanel &m_documents;
    TickTimer &m_refreshTimer;
};
