#pragma once
#include "refresh/RefreshCycle.h"
#include "refresh/RefreshView.h"
#include "refresh/SessionRefreshServer.h"

class DocumentListPanel;
class OutboxSender;
class QTabWidget;
class Session;

// The refresh cycle as the main window runs it: over the session's server, the tab in front
// and the current list, handing the outbox files to the window's sending.
class WindowRefresh : public RefreshView
{
public:
    WindowRefresh(QTabWidget &tabs, DocumentListPanel &documents, DocumentListPanel &archive, Session &session,
                  OutboxSender &outbox, TickTimer &timer);

    RefreshCycle &cycle() { return m_cycle; }

    bool documentsTabActive() override;
    bool archiveShown() override;
    void reloadDocumentList() override;
    void updatePaging() override;
    void log(const QString &message) override;

private:
    QTabWidget &m_tabs;
    DocumentListPanel &m_documents;
    DocumentListPanel &m_archive;
    Session &m_session;
    SessionRefreshServer m_server;
    RefreshCycle m_cycle;
};
