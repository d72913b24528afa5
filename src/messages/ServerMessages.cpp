/*
 * Gathers the messages for one filter. A user whose message mode is none gets nothing. Otherwise
 * the server's list is read under a busy cursor, and for filters below serverOnly the local
 * permission warnings are appended.
 */
#include "ServerMessages.h"

#include "PermissionWarnings.h"
#include "platform/BusyCursor.h"
#include "server/MessageCalls.h"
#include "server/Session.h"

ServerMessageList collectMessages(Session &session, int typeFilter, const QDateTime &now)
{
    if (session.user.msgMode == MessageMode::none)
        return {};
    ServerMessageList list;
    {
        BusyCursor busy;
        list = MessageCalls(session).getMessages(typeFilter, now);
    }
    if (typeFilter < MessageFilter::serverOnly)
        list += permissionWarnings(session.permissionList.permissions, session.setup.warningPeriod, session.templates, now);
    return list;
}
