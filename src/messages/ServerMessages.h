#pragma once
#include "server/MessageTemplates.h"

#include <QDateTime>

class QWidget;
class TDM;

// The messages a user sees for a type filter: the server's (with the certificate warning
// for filter 0) followed, for filters below 2, by the permission warnings. Message mode 2
// fetches nothing. A failing certificate check is thrown to the caller.
TMessageList collectMessages(TDM &dm, int typeFilter, const QDateTime &now = QDateTime::currentDateTime());

// Collects the messages and, when there are any, shows them modally over owner.
void ShowMessages(TDM &dm, QWidget *owner, int typeFilter);
