#pragma once
#include "platform/UserPrompts.h"

#include <QString>
#include <optional>

class SearchService;
class TickTimer;
struct EpiRow;

// What the preliminary-information search shows, decided without widgets.
namespace EpiSearchRules {

// The last characters of the unique number (УИНП) the user types; any characters count.
constexpr int typedLength = 7;
// Whether "Поиск" is enabled.
bool canSearch(const QString &typed);
// " (" + the branch + ")" for the six regional senders, else empty.
QString branchLabel(const QString &senderCode);
// The sender's name followed by its branch label.
QString senderText(const EpiRow &row);
// The file name the save dialog proposes: the server's name without its folders.
QString proposedFileName(const EpiRow &row);
// The message once the file is saved.
QString foundMessage(const EpiRow &row);
inline const QString notFoundText = QStringLiteral("Не найдено ЭПИ по заданным критериям поиска");

} // namespace EpiSearchRules

// What the search needs of the main window.
class EpiSearchHost
{
public:
    virtual ~EpiSearchHost() = default;
    // The search dialog; the seven characters typed, none when cancelled.
    virtual std::optional<QString> askNumber() = 0;
    // The save dialog (filter "Файлы XML|*.xml", asking before overwriting); empty when cancelled.
    virtual QString askSavePath(const QString &proposedName) = 0;
    virtual void displayMessage(const QString &msg, UserPrompts::Icon icon) = 0;
    // The refresh timer, paused for the whole search, dialogs included.
    virtual TickTimer &refreshTimer() = 0;
};

// Finds a preliminary information by the last seven characters of its unique number, saves
// the first one found as XML and names its sender. Server errors and a file that cannot be
// written are thrown to the caller (the window's error report); the timer restarts however
// the search ends, when it ran before.
class EpiSearch
{
public:
    EpiSearch(SearchService &calls, EpiSearchHost &host) : m_calls(calls), m_host(host) {}

    void run();

private:
    void search();

    SearchService &m_calls;
    EpiSearchHost &m_host;
};
