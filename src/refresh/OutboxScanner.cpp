#include "OutboxScanner.h"

#include "platform/FolderPath.h"
#include "submission/OutboxLedger.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

// "*.xml", letter case ignored. Names are UTF-8, whose bytes below 0x80 are ASCII characters
// only, so the last four bytes decide as the decoded name would.
bool hasXmlSuffix(QByteArrayView name)
{
    const qsizetype n = name.size();
    return n >= 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'x' && (name[n - 2] | 0x20) == 'm'
           && (name[n - 1] | 0x20) == 'l';
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A folder, or a link to one, is no file; anything else (a link to a file, a broken link, a
// special file) is, as QDir::Files | QDir::System count them. Only links and entries of a
// file system that does not tell the kind are looked at more closely.
bool isFolder(DIR *dir, const dirent &e)
{
    if (e.d_type == DT_DIR)
        return true;
    if (e.d_type != DT_LNK && e.d_type != DT_UNKNOWN)
        return false;
    struct stat st;
    return fstatat(dirfd(dir), e.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

QStringList OutboxScanner::candidates(const QString &folder, const OutboxLedger &ledger)
{
    const QString base = withTrailingSeparator(folder);
    const QByteArray encodedBase = QFile::encodeName(base);
    if (encodedBase != m_watchedBase) {
        m_watchedBase = encodedBase;
        m_changed.clear();
    }
    m_changes.watch(encodedBase);
    const bool changesKnown = m_changes.take(m_changed);
    const QHash<QByteArray, OutboxEntry::Outcome> *outcomes = ledger.folderOutcomes(base);
    m_entriesFound = 0;
    // A file with an outcome stays aside unless it changed; only the few the notifications
    // named (all of them when those are not known) are looked at. A changed name is looked at
    // until its outcome is new, even when the cycle handed it over only at a later scan.
    const auto leftAlone = [&](QByteArrayView bytes) {
        if (!outcomes)
            return false;
        const QByteArray name = QByteArray::fromRawData(bytes.data(), bytes.size());
        const auto outcome = outcomes->constFind(name);
        if (outcome == outcomes->constEnd())
            return false;
        ++m_entriesFound;
        if (*outcome == OutboxEntry::Outcome::SentKept)
            return true;
        if (*outcome == OutboxEntry::Outcome::TransportFailure)
            return false; // the cycle's back-off decides for every such file
        if (changesKnown && !m_changed.contains(name))
            return true;
        const bool unchanged = ledger.leavesAlone(ledger.folderEntries(base)->value(name));
        if (unchanged)
            m_changed.remove(name);
        else if (!changesKnown)
            m_changed.insert(QByteArray(bytes.data(), bytes.size())); // a copy of the folder's bytes
        return unchanged;
    };
    QStringList result;
    // The names are read as they are (no file information per entry, which the folder's
    // thousands of set-aside files would pay for at every tick); only the few left are sorted.
    DIR *dir = opendir(encodedBase.constData());
    if (!dir)
        return result;
    while (const dirent *e = readdir(dir)) {
        const QByteArrayView bytes(e->d_name, qsizetype(std::strlen(e->d_name)));
        if (!hasXmlSuffix(bytes) || leftAlone(bytes))
            continue;
        // An ASCII name is its bytes; any other is decoded as the folder's names are.
        const QString name = isAscii(bytes) ? QString::fromLatin1(bytes) : QFile::decodeName(bytes.toByteArray());
        if (!isFolder(dir, *e))
            result.append(base + name);
    }
    closedir(dir);
    // Names without an outcome (new files, files gone) need no remembering.
    m_changed.removeIf([&](const QByteArray &name) { return !outcomes || !outcomes->contains(name); });
    std::sort(result.begin(), result.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return result;
}
