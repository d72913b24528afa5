/*
 * Adapts the main window to RefreshView. The cycle, built over the session server with a
 * current-time clock, asks this object which tab is in front. It also has it reload the current
 * documents list and log messages.
 */
#include "WindowRefresh.h"

#include "gui/main/DocumentListPanel.h"
#include "platform/Log.h"
#include "server/DocumentListCalls.h"

#include <QTabWidget>

// m_cycle receives m_server, so m_server must stay declared before m_cycle in the class.
WindowRefresh::WindowRefresh(QTabWidget &tabs, DocumentListPanel &documents, DocumentListPanel &archive,
                             Session &session, OutboxSender &outbox, TickTimer &timer)
    : m_tabs(tabs), m_documents(documents), m_archive(archive), m_session(session), m_server(session), m_cycle(m_server, *this, outbox, timer, [] { return QDateTime::currentDateTime(); })
{
}

bool WindowRefresh::documentsTabActive()
{
    return m_tabs.currentWidget() == &m_documents;
}

bool WindowRefresh::archiveShown()
{
    return m_tabs.currentWidget() == &m_archive;
}

void WindowRefresh::reloadDocumentList()
{
    // Each page request makes a new DocumentListCalls on the session for the search text and skip
    // offset.
    m_documents.reload(
        [this](const QString &search, int skip) { return DocumentListCalls(m_session).currentPage(search, skip); });
}

void WindowRefresh::updatePaging()
{
    m_documents.updatePaging();
}

void WindowRefresh::log(const QString &message)
{
    writeLog(message);
}
