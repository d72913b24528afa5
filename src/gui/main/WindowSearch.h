#pragma once
#include "gui/main/DisplayMessage.h"
#include "search/EpiSearch.h"

class QWidget;
class Session;

// The preliminary-information search of the button "Поиск ЭПИ" as the main window runs it.
// The decisions are the search's; this shows its dialogs and messages.
class WindowSearch : public EpiSearchHost
{
public:
    WindowSearch(QWidget &owner, Session &session, TickTimer &refreshTimer, DisplayMessage display);

    void run();

    std::optional<QString> askNumber() override;
    QString askSavePath(const QString &proposedName) override;
    void displayMessage(const QString &msg, UserPrompts::Icon icon) override;
    TickTimer &refreshTimer() override { return m_refreshTimer; }

private:
    QWidget &m_owner;
    Session &m_session;
    TickTimer &m_refreshTimer;
    DisplayMessage m_display;
};
