#include "Permissions.h"

const TPermission *TPermissionList::findPermission(const QString &docType, const QDateTime &now) const
{
    if (docType.isEmpty())
        return nullptr;
    const TPermission *candidate = nullptr;
    for (const TPermission &p : permissions) {
        if (!p.docType.contains(docType))
            continue;
        if (!p.isBlocked && p.dateOff >= now)
            return &p;
        candidate = &p;
    }
    return candidate;
}

const TCustomerAgent *TCustomerAgentList::findCustomerAgent(const QString &unp) const
{
    const TCustomerAgent *found = nullptr;
    for (const TCustomerAgent &a : custom_agent)
        if (a.unp == unp)
            found = &a;
    return found;
}
