#include "OutboxScanner.h"

#include "platform/FolderPath.h"

#include <QFile>
#include <QHashFunctions>
#include <QStringTokenizer>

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

size_t nameHash(const char *bytes, size_t size)
{
    return qHashBits(bytes, size, qGlobalQHashSeed());
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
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

void OutboxScanner::ByteNames::reset(qsizetype count, qsizetype bytes)
{
    // At most three quarters full, so that a probe ends soon.
    size_t size = 16;
    while (size * 3 < size_t(count) * 4)
        size *= 2;
    m_slots.assign(size, Slot());
    m_bytes.clear();
    m_bytes.reserve(bytes);
    m_count = 0;
}

quint32 OutboxScanner::ByteNames::find(QByteArrayView name, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &s = m_slots[i];
        if (s.offset == 0)
            return quint32(i);
        if (s.hash == quint32(hash >> 32)) {
            const char *stored = m_bytes.constData() + s.offset - 1;
            if (static_cast<unsigned char>(*stored) == name.size()
                && std::memcmp(stored + 1, name.data(), size_t(name.size())) == 0)
                return quint32(i);
        }
    }
}

void OutboxScanner::ByteNames::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot &s : old) {
        if (s.offset == 0)
            continue;
        const char *stored = m_bytes.constData() + s.offset - 1;
        size_t i = nameHash(stored + 1, static_cast<unsigned char>(*stored)) & mask;
        while (m_slots[i].offset != 0)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

void OutboxScanner::ByteNames::insert(QStringView asciiName)
{
    // No entry of a folder has a longer name.
    if (asciiName.size() > 255)
        return;
    if (m_slots.empty())
        reset(1, asciiName.size() + 1);
    if (size_t(m_count + 1) * 4 > m_slots.size() * 3)
        grow();
    // Written straight after the names before it; taken back if it is there already.
    const qsizetype offset = m_bytes.size();
    m_bytes.resize(offset + 1 + asciiName.size());
    char *out = m_bytes.data() + offset;
    *out = char(asciiName.size());
    std::transform(asciiName.begin(), asciiName.end(), out + 1, [](QChar c) { return char(c.unicode()); });
    const QByteArrayView name(out + 1, asciiName.size());
    const size_t hash = nameHash(name.data(), size_t(name.size()));
    Slot &slot = m_slots[find(name, hash)];
    if (slot.offset != 0) {
        m_bytes.truncate(offset);
        return;
    }
    slot = {quint32(hash >> 32), quint32(offset + 1)};
    ++m_count;
}

bool OutboxScanner::ByteNames::contains(QByteArrayView name) const
{
    return m_count > 0 && m_slots[find(name, nameHash(name.data(), size_t(name.size())))].offset != 0;
}

void OutboxScanner::updateRejected(const QString &base, const QString &rejectedFiles)
{
    // The host hands the same shared text from tick to tick until it changes: the same data
    // is the same list, without comparing its thousands of paths at every tick.
    const bool sameText = (rejectedFiles.constData() == m_rejectedText.constData()
                           && rejectedFiles.size() == m_rejectedText.size())
        || rejectedFiles == m_rejectedText;
    if (sameText && base == m_rejectedBase)
        return;
    m_rejectedText = rejectedFiles;
    m_rejectedBase = base;
    m_rejectedAscii.reset(rejectedFiles.count(QLatin1Char(';')), rejectedFiles.size());
    m_rejectedOthers.clear();
    // Whole entries are compared: a path that merely ends another rejected path
    // ("/out/a.xml" inside ";/old/out/a.xml") is still offered. Entries of other folders
    // can hide nothing here.
    for (const QStringView entry : qTokenize(rejectedFiles, QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!entry.startsWith(base))
            continue;
        const QStringView name = entry.mid(base.size());
        if (name.contains(QLatin1Char('/')))
            continue;
        if (isAscii(name))
            m_rejectedAscii.insert(name);
        else
            m_rejectedOthers.insert(name.toString());
    }
}

QStringList OutboxScanner::candidates(const QString &folder, const QString &rejectedFiles)
{
    const QString base = withTrailingSeparator(folder);
    updateRejected(base, rejectedFiles);
    QStringList result;
    // The names are read as they are (no file information per entry, which the folder's
    // thousands of rejected files would pay for at every tick); only the few left are sorted.
    DIR *dir = opendir(QFile::encodeName(base).constData());
    if (!dir)
        return result;
    while (const dirent *e = readdir(dir)) {
        const QByteArrayView bytes(e->d_name, qsizetype(std::strlen(e->d_name)));
        if (!hasXmlSuffix(bytes))
            continue;
        // An ASCII name is its bytes; any other is compared as the folder's name decodes.
        QString name;
        if (isAscii(bytes)) {
            if (m_rejectedAscii.contains(bytes))
                continue;
            name = QString::fromLatin1(bytes);
        } else {
            name = QFile::decodeName(bytes.toByteArray());
            if (m_rejectedOthers.contains(name))
                continue;
        }
        if (!isFolder(dir, *e))
            result.append(base + name);
    }
    closedir(dir);
    std::sort(result.begin(), result.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return result;
}
