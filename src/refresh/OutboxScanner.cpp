#include "OutboxScanner.h"

#include "platform/FolderPath.h"

#include <QDirIterator>

#include <algorithm>

void OutboxScanner::updateRejected(const QString &rejectedFiles)
{
    if (rejectedFiles == m_rejectedText)
        return;
    m_rejectedText = rejectedFiles;
    m_rejected.clear();
    // Whole entries are compared: a path that merely ends another rejected path
    // ("/out/a.xml" inside ";/old/out/a.xml") is still offered.
    for (const QStringView entry : QStringView(rejectedFiles).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_rejected.insert(entry.toString());
}

QStringList OutboxScanner::candidates(const QString &folder, const QString &rejectedFiles)
{
    updateRejected(rejectedFiles);
    const QString base = withTrailingSeparator(folder);
    QStringList result;
    // Names are checked against the rejected ones as they come; only the few left are sorted.
    // "*.xml" as a plain suffix test: the wildcard filter would run a regular expression per name.
    QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString name = it.nextFileInfo().fileName();
        if (!name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            continue;
        const QString path = base + name;
        if (!m_rejected.contains(path))
            result.append(path);
    }
    std::sort(result.begin(), result.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return result;
}
