#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// One permission of the user for document kinds.
struct Permission {
    QString docType; // kind code(s) covered, matched by containment
    QString subType;
    QString contractNum; // a first character that is a digit marks a contract-based permission
    QDateTime dateOff;
    bool isBlocked = false;
    bool warningOff = false;
    bool isActive = false; // when read: not blocked and today not after dateOff

    bool hasNumericContract() const { return !contractNum.isEmpty() && contractNum.front().isDigit(); }
};

class PermissionList
{
public:
    QList<Permission> permissions;

    // The first valid permission whose docType contains the kind (not blocked, dateOff not
    // before now), else the last one that contains it, else none. An empty kind matches nothing.
    const Permission *findPermission(const QString &docType,
                                     const QDateTime &now = QDateTime::currentDateTime()) const;
};

struct CustomerAgent {
    int id = 0;
    QString country, docNumber, orgName, orgInfo, customerAgent, extraInfo, unp;
    QDateTime dateOn;
    bool goodsRestriction = false;
    bool operationsRestriction = false;
    bool transportRestriction = false;
    bool regionRestriction = false;
};

class CustomerAgentList
{
public:
    QList<CustomerAgent> agents;

    // The last representative whose unp equals the number exactly; none when there is none.
    const CustomerAgent *findCustomerAgent(const QString &unp) const;
};
