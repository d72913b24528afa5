#pragma once
#include "ZotraTestServer.h"

#include <QDateTime>

// A user of its own on the private server, whose documents and notices a test puts in place
// through the administrator's session.
class ListsTestUser
{
public:
    ListsTestUser(const QString &login, const QString &pass);

    struct Document {
        QString fileGuid;
        QString type = QStringLiteral("ЭГТД");
        QString shownType = QStringLiteral("ЭГТД");
        int status = 1;
        QString regNo;
        QString appNo;
        QString remark;
        int secondsAgo = 0;
    };
    // Returns the document's rq_id.
    int addDocument(const Document &doc);
    int addDocument(const QString &fileGuid)
    {
        Document doc;
        doc.fileGuid = fileGuid;
        return addDocument(doc);
    }
    // A notice of the document waiting for the inbox; raw: stored as is, not as an archive.
    int addNotice(int rqId, const QByteArray &content, bool raw = false, int fileType = 5);
    // The document changes status at the given time.
    void changeStatus(int rqId, int status, const QDateTime &when);

    ZotraConnection admin;
    QString login;
    QString pass;
    int csId = 0;
};
