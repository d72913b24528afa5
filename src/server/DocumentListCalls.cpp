/*
 * Reads the session user's document lists from the transport server. currentPage and archivePage
 * share page, which calls the named procedure with the session's login and password, the search
 * text and the skip count, then turns each result row into a DocumentRow. latestChange reads one
 * row of the newest change.
 */
#include "DocumentListCalls.h"

#include "ResultSet.h"
#include "Session.h"
#include "platform/Log.h"

#include <QLocale>

QList<DocumentRow> DocumentListCalls::page(const QString &procedure, const QString &search, int skip)
{
    // The search is upper-cased in the system locale and wrapped in % on both sides, so "ab" is
    // sent as "%AB%" and an empty search as "%%".
    const ResultSet r = m_session.connection.open(
        QStringLiteral("call %1(:csLogin, :csPass, :csSearch, :csSkip);").arg(procedure),
        m_session.credentials(QStringLiteral("csLogin"), QStringLiteral("csPass"))
            << ZotraParams {{QStringLiteral("csSearch"),
                             fieldText(QStringLiteral("%") + QLocale::system().toUpper(search) + QStringLiteral("%"),
                                       SessionFields::listSearch)},
                            {QStringLiteral("csSkip"), skip}});
    QList<DocumentRow> rows;
    rows.reserve(r.rowCount());
    for (int row = 0; row < r.rowCount(); ++row)
        rows.append(DocumentRow::fromResult(r, row));
    return rows;
}

QList<DocumentRow> DocumentListCalls::currentPage(const QString &search, int skip)
{
    QList<DocumentRow> rows = page(QStringLiteral("en3_getrqlist"), search, skip);
    writeLog(QStringLiteral("refreshDocumentList: complete: ") + QString::number(rows.size()));
    return rows;
}

QList<DocumentRow> DocumentListCalls::archivePage(const QString &search, int skip)
{
    return page(QStringLiteral("en2_getarchive"), search, skip);
}

LatestChange DocumentListCalls::latestChange()
{
    const ResultSet r = m_session.connection.open(
        QStringLiteral("call en_updmax(:param1, :param2);"), m_session.credentials());
    LatestChange doc;
    // With no row, the zero id and empty texts of a default LatestChange are returned.
    if (r.isEmpty())
        return doc;
    // Columns are read by position: change date, id, status, execution number and document type,
    // in the order en_updmax returns them.
    doc.updated = r.asDateTime(0);
    doc.id = r.asInt(1);
    doc.status = r.asInt(2);
    doc.execNumber = r.asString(3);
    doc.docType = r.asString(4);
    return doc;
}
