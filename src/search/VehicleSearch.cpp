/*
 * Gates the vehicle search and keeps its last rows. A search replaces the rows and turns any
 * std::exception into a message.
 */
#include "VehicleSearch.h"

#include "SearchService.h"
#include "platform/UserPrompts.h"

#include <exception>

bool VehicleSearch::canSearch(const QString &text)
{
    return text.trimmed().size() >= 3;
}

bool VehicleSearch::search(const QString &numberCar)
{
    // Cleared first, so a throw leaves no rows from the previous search.
    m_rows.clear();
    try {
        m_rows = m_calls.searchCar(numberCar);
        return true;
    } catch (const std::exception &e) {
        m_prompts.tell(QStringLiteral("Во время поиска возникла ошибка: ") + QString::fromUtf8(e.what()),
                       UserPrompts::Icon::None);
        return false;
    }
}
