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
    // At most half full, so that a probe ends soon.
    size_t size = 16;
    while (size < size_t(count) * 2)
        size *= 2;
    m_slots.assign(size, Slot());
    m_bytes.clear();
    m_bytes.reserve(bytes);
    m_count = 0;
}

const OutboxScanner::ByteNames::Slot &OutboxScanner::ByteNames::find(QByteArrayView name, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &s = m_slots[i];
        if (s.size < 0
            || (s.hash == hash && s.size == name.size()
                && std::memcmp(m_bytes.constData() + s.offset, name.data(), size_t(name.size())) == 0))
            return s;
    }
}

OutboxScanner::ByteNames::Slot &OutboxScanner::ByteNames::find(QByteArrayView name, size_t hash)
{
    return const_cast<Slot &>(std::as_const(*this).find(name, hash));
}

void OutboxScanner::ByteNames::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot &s : old) {
        if (s.size < 0)
            continue;
        size_t i = s.hash & mask;
        while (m_slots[i].size >= 0)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

void OutboxScanner::ByteNames::insert(QStringView asciiName)
{
    if (m_slots.empty())
        reset(1, asciiName.size());
    if (size_t(m_count + 1) * 2 > m_slots.size())
        grow();
    // Written straight after the names before it; taken back if it is there already.
    const qsizetype offset = m_bytes.size();
    m_bytes.resize(offset + asciiName.size());
    std::transform(asciiName.begin(), asciiName.end(), m_bytes.data() + offset,
                   [](QChar c) { return char(c.unicode()); });
    const QByteArrayView name(m_bytes.constData() + offset, asciiName.size());
    const size_t hash = qHashBits(name.data(), size_t(name.size()));
    Slot &slot = find(name, hash);
    if (slot.size >= 0) {
        m_bytes.truncate(offset);
        return;
    }
    slot = {hash, offset, name.size()};
    ++m_count;
}

bool OutboxScanner::ByteNames::contains(QByteArrayView name) const
{
    return m_count > 0 && find(name, qHashBits(name.data(), size_t(name.size()))).size >= 0;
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
