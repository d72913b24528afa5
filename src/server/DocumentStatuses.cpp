#include "DocumentStatuses.h"

namespace {
QString findText(const QList<TDocumentStatusInfo> &items, int id, QString TDocumentStatusInfo::*text)
{
    for (const TDocumentStatusInfo &i : items)
        if (i.statusId == id && !(i.*text).isEmpty())
            return i.*text;
    return QString();
}
} // namespace

QString TDocumentStatuses::findMessageTypeById(int id) const
{
    return findText(m_items, id, &TDocumentStatusInfo::messageType);
}

QString TDocumentStatuses::findStatusNameById(int id) const
{
    return findText(m_items, id, &TDocumentStatusInfo::statusName);
}

QString TDocumentStatuses::findFileTypeById(int id) const
{
    return findText(m_items, id, &TDocumentStatusInfo::fileType);
}
