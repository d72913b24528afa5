#pragma once
#include "server/MessageTemplates.h"

#include <QDateTime>

class Session;

// The messages a user sees for a type filter: the server's (with the certificate warning
// for filter 0) followed, for filters below 2, by the permission warnings. Message mode 2
// fetches nothing. A failing certificate check is thrown to the caller.
ServerMessageList collectMessages(Session &session, int typeFilter, const QDateTime &now = QDateTime::currentDateTime());
