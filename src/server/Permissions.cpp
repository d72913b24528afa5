/*
 * Searches the permission and representative lists; the results point into the lists themselves.
 */
#include "Permissions.h"

const Permission *PermissionList::findPermission(const QString &docType, const QDateTime &now) const
{
    if (docType.isEmpty())
        return nullptr;
    const Permission *candidate = nullptr;
    for (const Permission &p : permissions) {
        if (!p.docType.contains(docType))
            continue;
        if (!p.isBlocked && p.dateOff >= now)
            return &p;
        // Each later match overwrites this, so the last lapsed or blocked match is the one kept.
        candidate = &p;
    }
    return candidate;
}

const CustomerAgent *CustomerAgentList::findCustomerAgent(const QString &unp) const
{
    const CustomerAgent *found = nullptr;
    for (const CustomerAgent &a : agents)
        if (a.unp == unp)
            found = &a;
    return found;
}
