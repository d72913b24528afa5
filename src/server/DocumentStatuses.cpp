/*
 * The three look-ups share findText and differ only in which text member of an entry they read.
 */
#include "DocumentStatuses.h"

namespace {
QString findText(const QList<DocumentStatusInfo> &items, int id, QString DocumentStatusInfo::*text)
{
    // Matches with an empty text are skipped, so a later entry with the same id can still answer.
    for (const DocumentStatusInfo &i : items)
        if (i.statusId == id && !(i.*text).isEmpty())
            return i.*text;
    return QString();
}
} // namespace

QString DocumentStatuses::findMessageTypeById(int id) const
{
    return findText(m_items, id, &DocumentStatusInfo::messageType);
}

QString DocumentStatuses::findStatusNameById(int id) const
{
    return findText(m_items, id, &DocumentStatusInfo::statusName);
}

QString DocumentStatuses::findFileTypeById(int id) const
{
    return findText(m_items, id, &DocumentStatusInfo::fileType);
}
