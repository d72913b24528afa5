/*
 * Keeps a record for the run of what became of each outgoing file, keyed by its folder and the
 * encoded bytes of its name, so the scan can look up names as its folder lists them. Each folder
 * keeps two hashes under the same names: the full entries, and their outcomes alone. record and
 * forget update both hashes, and a folder is dropped once it is empty. leavesAlone compares a
 * file's current stamp with the one taken when it was sent. waiting and waitingCount leave out
 * files that were sent and kept.
 */
#include "OutboxLedger.h"

#include "platform/FolderPath.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

struct Key {
    QString folder;
    QByteArray name;
};

// Split at the last separator, as the scan joins its folder and a name.
Key keyOf(const QString &path)
{
    // A path without '/' gives -1, so the folder is empty and the whole path is the name;
    // "/out/a.xml" gives "/out/" and "a.xml".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return {path.left(slash + 1), QFile::encodeName(path.mid(slash + 1))};
}

} // namespace

FileStamp FileStamp::of(const QString &path)
{
    const QFileInfo info(path);
    // A missing file gets the default stamp, size -1 and a null time, which differs from the stamp
    // of any file that exists.
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified()};
}

QString outcomeName(OutboxEntry::Outcome outcome)
{
    switch (outcome) {
    case OutboxEntry::Outcome::Sent: return QStringLiteral("sent");
    case OutboxEntry::Outcome::SentKept: return QStringLiteral("sent-kept");
    case OutboxEntry::Outcome::Refused: return QStringLiteral("refused");
    case OutboxEntry::Outcome::Cancelled: return QStringLiteral("cancelled");
    case OutboxEntry::Outcome::Unreadable: return QStringLiteral("unreadable");
    case OutboxEntry::Outcome::TransportFailure: return QStringLiteral("transport-failure");
    }
    return QString();
}

void OutboxLedger::record(const OutboxEntry &entry)
{
    // A sent and deleted file leaves no trace, so a later file of the same name counts as new.
    if (entry.outcome == OutboxEntry::Outcome::Sent) {
        forget(entry.path);
        return;
    }
    const Key key = keyOf(entry.path);
    Folder &folder = m_folders[key.folder];
    // insert replaces an earlier entry of the same name; both hashes are written so they keep the
    // same names.
    folder.entries.insert(key.name, entry);
    folder.outcomes.insert(key.name, entry.outcome);
}

void OutboxLedger::forget(const QString &path)
{
    const Key key = keyOf(path);
    const auto folder = m_folders.find(key.folder);
    if (folder == m_folders.end())
        return;
    folder->entries.remove(key.name);
    folder->outcomes.remove(key.name);
    // An emptied folder is dropped, so folderEntries then returns null rather than an empty table.
    if (folder->entries.isEmpty())
        m_folders.erase(folder);
}

const OutboxEntry *OutboxLedger::find(const QString &path) const
{
    const Key key = keyOf(path);
    const auto folder = m_folders.constFind(key.folder);
    if (folder == m_folders.constEnd())
        return nullptr;
    const auto entry = folder->entries.constFind(key.name);
    return entry == folder->entries.constEnd() ? nullptr : &*entry;
}

bool OutboxLedger::leavesAlone(const OutboxEntry &entry) const
{
    switch (entry.outcome) {
    case OutboxEntry::Outcome::Sent: return false;
    case OutboxEntry::Outcome::SentKept: return true;          // never twice in a run
    case OutboxEntry::Outcome::TransportFailure: return false; // the back-off decides for all files
    // Refused, cancelled and unreadable files stay alone while their size and modification time
    // match the stamp taken when they were sent; any change hands them over again.
    default: return FileStamp::of(entry.path) == entry.stamp;
    }
}

QList<OutboxEntry> OutboxLedger::waiting(const QString &folder) const
{
    QList<OutboxEntry> result;
    if (const auto *entries = folderEntries(folder))
        for (const OutboxEntry &entry : *entries)
            if (entry.outcome != OutboxEntry::Outcome::SentKept)
                result << entry;
    // Full paths are compared without regard to case; within one folder this gives name order.
    std::sort(result.begin(), result.end(), [](const OutboxEntry &a, const OutboxEntry &b) {
        return a.path.compare(b.path, Qt::CaseInsensitive) < 0;
    });
    return result;
}

qsizetype OutboxLedger::waitingCount(const QString &folder) const
{
    const auto *entries = folderEntries(folder);
    if (!entries)
        return 0;
    return std::count_if(entries->begin(), entries->end(),
                         [](const OutboxEntry &entry) { return entry.outcome != OutboxEntry::Outcome::SentKept; });
}

void OutboxLedger::forgetMissing(const QString &folder)
{
    const auto found = m_folders.find(withTrailingSeparator(folder));
    if (found == m_folders.end())
        return;
    found->entries.removeIf([&](const auto &item) {
        if (QFileInfo::exists(item.value().path))
            return false;
        // Each removed entry's outcome goes too, so the two hashes keep the same names.
        found->outcomes.remove(item.key());
        return true;
    });
    if (found->entries.isEmpty())
        m_folders.erase(found);
}

const QHash<QByteArray, OutboxEntry> *OutboxLedger::folderEntries(const QString &folder) const
{
    const auto found = m_folders.constFind(withTrailingSeparator(folder));
    return found == m_folders.constEnd() ? nullptr : &found->entries;
}

const QHash<QByteArray, OutboxEntry::Outcome> *OutboxLedger::folderOutcomes(const QString &folder) const
{
    const auto found = m_folders.constFind(withTrailingSeparator(folder));
    return found == m_folders.constEnd() ? nullptr : &found->outcomes;
}

bool OutboxLedger::isRejected(const QString &path) const
{
    const OutboxEntry *entry = find(path);
    return entry && entry->rejected;
}
