#include "ServerMessages.h"

#include "PermissionWarnings.h"
#include "TMessageListViewer.h"
#include "platform/BusyCursor.h"
#include "server/DMUnit.h"

namespace {
constexpr int noMessagesMode = 2;
}

TMessageList collectMessages(TDM &dm, int typeFilter, const QDateTime &now)
{
    if (dm.UI.msgMode == noMessagesMode)
        return {};
    TMessageList list;
    {
        BusyCursor busy;
        list = dm.getMessages(typeFilter, now);
    }
    if (typeFilter < 2)
        list += permissionWarnings(dm.permissionList.permissions, dm.SI.warningPeriod, dm.templateList, now);
    return list;
}

void ShowMessages(TDM &dm, QWidget *owner, int typeFilter)
{
    const TMessageList list = collectMessages(dm, typeFilter);
    if (list.isEmpty())
        return;
    TMessageListViewer viewer(owner, dm.UI.msgMode);
    viewer.prepareMessages(list);
    viewer.exec();
}
