#pragma once
#include "ZotraConnection.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Session;

// A notice waiting for the inbox: its file id and the file identifier of its document.
struct InboxFile {
    int fileId = 0;
    QString fileGuid;
};

// One file of a document (f_id, f_type, f_dateof, dcl_postfix).
struct FileRow {
    int fileId = 0;
    int fileType = 0;
    QDateTime dateOf;
    QString postfix;
};

// The stored files of the session's documents and the inbox delivery of notices.
class FileCalls
{
public:
    explicit FileCalls(Session &session) : m_session(session) {}

    // The first entry of a stored file's archive. No row, or a field that holds no readable
    // archive, gives no file; server and transport errors are thrown, so that the caller can
    // tell a lost connection from a missing file.
    std::optional<QByteArray> getFile(int fileId, bool fromArchive);
    std::optional<QByteArray> getFileCSTM(int fileId);
    // The newest file of the document whose type is one of fTypes ("-3-27-"); fType receives
    // its type code (0 when there is none). Server errors are thrown.
    std::optional<QByteArray> getLastFile(int rqId, const QString &fTypes, int &fType);
    QList<FileRow> getFilesList(int rqId, bool isArchive);

    // Notices not yet delivered, and their acknowledgement up to a file id.
    QList<InboxFile> getUVfiles();
    void setUVfiles(int lastFileId);

private:
    std::optional<QByteArray> fetchFile(const QString &sql, const ZotraParams &params);

    Session &m_session;
};
