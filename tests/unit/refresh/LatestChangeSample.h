#pragma once
#include "server/DocumentListCalls.h"

// The latest change the refresh tests start from: document 17, an "ЭГТД" numbered "ИСХ-0017".
inline LatestChange latestChangeAt(const QDateTime &updated, int status = 5)
{
    LatestChange c;
    c.id = 17;
    c.docType = QStringLiteral("ЭГТД");
    c.execNumber = QStringLiteral("ИСХ-0017");
    c.updated = updated;
    c.status = status;
    return c;
}
