#pragma once
#include "DocumentRow.h"

#include <QList>

class Session;

// The user's most recently changed document (en_updmax); zero and empty when there is none.
struct LatestChange {
    int id = 0;
    QString docType;
    QDateTime updated;
    QString execNumber;
    int status = 0;
};

// The document lists of the session's user: pages of 50 rows ordered by the latest change.
// The search text matches outgoing, registration and permission numbers. Server errors are
// thrown as ZotraError.
class DocumentListCalls
{
public:
    explicit DocumentListCalls(Session &session) : m_session(session) {}

    QList<DocumentRow> currentPage(const QString &search, int skip);
    QList<DocumentRow> archivePage(const QString &search, int skip);
    LatestChange latestChange();

private:
    QList<DocumentRow> page(const QString &procedure, const QString &search, int skip);

    Session &m_session;
};
