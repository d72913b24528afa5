/*
 * Connects the main window to the revocation workflow. Each action reads the selected row's record
 * id and builds a SubmissionService on the session and prompts. It then runs a new
 * RevocationWorkflow with this object as host for messages, refresh, the timer and the route
 * choice.
 */
#include "WindowRevocation.h"

#include "gui/main/DocumentListPanel.h"
#include "gui/submission/SelectRouteDialog.h"
#include "server/DocumentRow.h"
#include "submission/SubmissionService.h"

WindowRevocation::WindowRevocation(QWidget &owner, Session &session, UserPrompts &prompts,
                                   DocumentListPanel &documents, TickTimer &refreshTimer, DisplayMessage display,
                                   Refresh refresh)
    : WindowSubmissionHost(std::move(display), std::move(refresh)), m_owner(owner), m_session(session), m_prompts(prompts), m_documents(documents), m_refreshTimer(refreshTimer)
{
}

std::optional<int> WindowRevocation::selectedRqId() const
{
    // Without a selected row the result is nullopt, and both actions then do nothing.
    if (const DocumentRow *row = m_documents.selectedRow())
        return row->rqId;
    return std::nullopt;
}

void WindowRevocation::revokeSelected()
{
    // The id, not the row: the list may be read again while the question is open.
    if (const std::optional<int> rqId = selectedRqId()) {
        SubmissionService calls(m_session, m_prompts);
        RevocationWorkflow(calls, *this).revokeDocument(*rqId);
    }
}

void WindowRevocation::changeRouteOfSelected()
{
    if (const std::optional<int> rqId = selectedRqId()) {
        // Uses the same guard as revokeSelected: nothing selected, no workflow.
        SubmissionService calls(m_session, m_prompts);
        RevocationWorkflow(calls, *this).changeEpiRoute(*rqId);
    }
}

bool WindowRevocation::chooseRoute(RouteChoice &choice)
{
    // Returns the dialog's answer; the dialog is parented to the owner window and given choice by
    // reference.
    return SelectRouteDialog::choose(&m_owner, choice);
}
