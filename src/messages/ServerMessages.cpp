#include "ServerMessages.h"

#include "PermissionWarnings.h"
#include "platform/BusyCursor.h"
#include "server/MessageCalls.h"
#include "server/Session.h"

namespace {
constexpr int noMessagesMode = 2;
}

ServerMessageList collectMessages(Session &session, int typeFilter, const QDateTime &now)
{
    if (session.user.msgMode == noMessagesMode)
        return {};
    ServerMessageList list;
    {
        BusyCursor busy;
        list = MessageCalls(session).getMessages(typeFilter, now);
    }
    if (typeFilter < 2)
        list += permissionWarnings(session.permissionList.permissions, session.setup.warningPeriod, session.templates, now);
    return list;
}
