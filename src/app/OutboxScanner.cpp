/*
 * Lists the `*.xml` files of a folder as full paths, sorted by name without regard to case, and
 * leaves out paths named in a semicolon-separated rejected list. The parsed rejected set is kept
 * between calls and rebuilt only when the list text changes.
 */
#include "OutboxScanner.h"

#include "FolderPath.h"

#include <QDir>

void TOutboxScanner::updateRejected(const QString &rejectedFiles)
{
    // An unchanged list text keeps the parsed set, so repeated scans with the same list do not
    // split it again.
    if (rejectedFiles == m_rejectedText)
        return;
    m_rejectedText = rejectedFiles;
    m_rejected.clear();
    // Whole entries are compared: a path that merely ends another rejected path
    // ("/out/a.xml" inside ";/old/out/a.xml") is still offered.
    for (const QStringView entry : QStringView(rejectedFiles).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_rejected.insert(entry.toString());
}

QStringList TOutboxScanner::candidates(const QString &folder, const QString &rejectedFiles)
{
    updateRejected(rejectedFiles);
    const QString base = withTrailingSeparator(folder);
    // Hidden and system files are listed too, so a matching file is never skipped because of its
    // attributes.
    const QDir dir(base, QStringLiteral("*.xml"), QDir::Name | QDir::IgnoreCase,
                   QDir::Files | QDir::Hidden | QDir::System);
    QStringList result;
    const QStringList names = dir.entryList();
    for (const QString &name : names) {
        // The path is built the same way as the rejected entries must be written (base plus name),
        // since the set compares whole strings.
        const QString path = base + name;
        if (!m_rejected.contains(path))
            result.append(path);
    }
    return result;
}
