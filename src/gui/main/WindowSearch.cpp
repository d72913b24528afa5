/*
 * Runs the preliminary-information search. run builds a SearchService on the session and hands it
 * to EpiSearch. This object acts as host, supplying the number dialog, the save dialog, the
 * messages and the refresh timer.
 */
#include "WindowSearch.h"

#include "gui/search/EpiSearchDialog.h"
#include "search/SearchService.h"

#include <QFileDialog>

WindowSearch::WindowSearch(QWidget &owner, Session &session, TickTimer &refreshTimer, DisplayMessage display)
    : m_owner(owner), m_session(session), m_refreshTimer(refreshTimer), m_display(std::move(display))
{
}

void WindowSearch::run()
{
    SearchService calls(m_session);
    EpiSearch(calls, *this).run();
}

std::optional<QString> WindowSearch::askNumber()
{
    return EpiSearchDialog::ask(&m_owner);
}

QString WindowSearch::askSavePath(const QString &proposedName)
{
    QFileDialog dialog(&m_owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Файлы XML (*.xml)"));
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    // The proposed name is preselected; the default suffix adds ".xml" when the user types none.
    dialog.selectFile(proposedName);
    // An empty string means the dialog was cancelled or returned no file.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

void WindowSearch::displayMessage(const QString &msg, UserPrompts::Icon icon)
{
    // Search messages are shown but never written to the log.
    m_display(msg, icon, false);
}
