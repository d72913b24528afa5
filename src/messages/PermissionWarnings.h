#pragma once
#include "server/MessageTemplates.h"
#include "server/Permissions.h"

// Warnings that a permission to submit a kind of document is about to end or has ended,
// built from the server's templates (1, 2 for plain permissions, 5, 6 for contracts).
// A permission still in force silences the warnings of later permissions for its kinds.
ServerMessageList permissionWarnings(const QList<Permission> &permissions, int warningPeriodDays,
                                     const MessageTemplates &templates, const QDateTime &now);

// The template number of one warning: numeric contract 5/6, else 1/2 (the second when expired).
int permissionWarningTemplate(const Permission &permission, const QDateTime &now);
