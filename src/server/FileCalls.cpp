/*
 * Calls the transport server's file procedures for the session. Single files come through
 * fetchFile, which unpacks the first entry of the stored archive. getLastFile first asks for the
 * id of the newest matching file and then fetches it. The list and inbox calls turn result rows
 * into FileRow and InboxFile values. setUVfiles acknowledges delivered notices up to a file id.
 */
#include "FileCalls.h"

#include "Session.h"
#include "document/ZipArchive.h"
#include "document/DocumentError.h"

std::optional<QByteArray> FileCalls::fetchFile(const QString &sql, const ZotraParams &params)
{
    const ResultSet r = m_session.connection.open(sql, params);
    if (r.isEmpty())
        return std::nullopt;
    // Only DocumentError from unpacking becomes no file; errors from open above are not caught and
    // reach the caller.
    try {
        // The first column holds an archive; its first entry is unpacked, and the setup's
        // maxDocumentSize is passed along.
        return unzipFirst(r.asBytes(0), m_session.setup.maxDocumentSize);
    } catch (const DocumentError &) {
        return std::nullopt; // no archive: asking again gives the same
    }
}

std::optional<QByteArray> FileCalls::getFile(int fileId, bool fromArchive)
{
    ZotraParams params = m_session.credentials();
    params.append({QStringLiteral("param3"), fileId});
    return fetchFile(fromArchive ? QStringLiteral("call e_getArchiveFile(:param1, :param2, :param3);")
                                 : QStringLiteral("call e_getfile(:param1, :param2, :param3);"),
                     params);
}

std::optional<QByteArray> FileCalls::getFileCSTM(int fileId)
{
    // This procedure takes only the file id, with no login or password.
    return fetchFile(QStringLiteral("call e_getArchiveFileALLUser_v2(:p1);"), {{QStringLiteral("p1"), fileId}});
}

std::optional<QByteArray> FileCalls::getLastFile(int rqId, const QString &fTypes, int &fType)
{
    const ResultSet r = m_session.connection.open(QStringLiteral("call en_getMaxFileId(:rqId, :fileType);"),
                                                  {{QStringLiteral("rqId"), rqId}, {QStringLiteral("fileType"), fTypes}});
    // An empty answer gives file id 0 and type 0. A file id of 0 or below returns no file, but
    // fType has already been set.
    const int fileId = r.isEmpty() ? 0 : r.asInt(0);
    fType = r.isEmpty() ? 0 : r.asInt(1);
    if (fileId <= 0)
        return std::nullopt;
    // The newest file is fetched from the current store, never from the archive.
    return getFile(fileId, false);
}

QList<FileRow> FileCalls::getFilesList(int rqId, bool isArchive)
{
    ZotraParams params = m_session.credentials();
    params.append({QStringLiteral("param3"), rqId});
    ResultSet r = m_session.connection.open(isArchive ? QStringLiteral("call e_getArchiveFileList(:param1, :param2, :param3);")
                                                      : QStringLiteral("call e_getFilesList(:param1, :param2, :param3);"),
                                            params);
    QList<FileRow> files;
    // Rows are walked from first to eof and their columns are read by name, so the order of
    // columns in the answer does not matter here.
    for (r.first(); !r.eof(); r.next())
        files.append({r.asInt(QStringLiteral("f_id")), r.asInt(QStringLiteral("f_type")),
                      r.asDateTime(QStringLiteral("f_dateof")), r.asString(QStringLiteral("dcl_postfix"))});
    return files;
}

QList<InboxFile> FileCalls::getUVfiles()
{
    ResultSet r = m_session.connection.open(QStringLiteral("call e1_getUVfiles(:param1, :param2);"), m_session.credentials());
    QList<InboxFile> files;
    for (r.first(); !r.eof(); r.next())
        files.append({r.asInt(QStringLiteral("F_ID")), r.asString(QStringLiteral("RQ_FILEGUID"))});
    return files;
}

void FileCalls::setUVfiles(int lastFileId)
{
    ZotraParams params = m_session.credentials();
    params.append({QStringLiteral("param3"), lastFileId});
    m_session.connection.execute(QStringLiteral("call e1_setUVfiles(:param1, :param2, :param3);"), params);
}
